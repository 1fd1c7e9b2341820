#pragma once

#include "core/Cancellation.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>

namespace korvel {

// A pending crop of one picture or video; the crop editor shows while one is set. The crop
// commit gives it its content.
struct MediaCropEdit {
    QUrl source;
    friend bool operator==(const MediaCropEdit&, const MediaCropEdit&) = default;
};

// How far a batch import of several photos has come.
struct MediaBatchProgress {
    int done = 0;
    int total = 0;
    friend bool operator==(const MediaBatchProgress&, const MediaBatchProgress&) = default;
};

// What a dropped item was taken for.
enum class DroppedKind { image, video, unsupported };

// The state of one media page instance, shared by Photos, Videos and Background while the user
// moves among them. Every field starts as below whenever the page is made; the GUI thread alone
// changes them.
struct MediaPageState {
    QSet<QString> selectedPaths;
    std::optional<QUrl> previewURL;
    QList<QUrl> previewFiles;
    bool showDeleteConfirmation = false;
    QSet<QString> pendingDeletePaths;
    double gridWidth = 0;
    bool isImporting = false;
    bool isPhotoPickerPresented = false;
    QList<QUrl> photoPickerItems;
    int refreshID = 0;
    std::optional<QString> importError;
    std::optional<MediaCropEdit> cropEdit;
    bool isConverting = false;
    QString convertingMessage = QCoreApplication::translate(
        "MediaBrowserView", QT_TRANSLATE_NOOP("MediaBrowserView", "Converting to 360×360 AVI…"));
    std::optional<MediaBatchProgress> batchProgress;
    std::optional<CancellationSource> batchTask;
    std::optional<QString> highlightedPath;
    std::optional<QString> anchorPath;
    QHash<QString, QRectF> cellFrames;
    std::optional<QRectF> dragRect;
    QSet<QString> preSelectionPaths;
    std::optional<QUrl> renameTarget;
    QString renameText;
    bool isDropTargeted = false;
    bool syncBannerVisible = false;
    double syncBannerScale = 0.3;
    double syncBannerOpacity = 0;
    QSizeF syncBannerOffset { 0, 0 };
    int syncBannerCount = 1;
    bool syncBannerDualMode = false;
    QRectF browserGlobalFrame;

    // Switching to another media page forgets what belonged to the folder shown: the selection,
    // the preview, the crop job, the highlight, the rename and the rubber band.
    void resetForPageChange();
    // The crop editor is open or a long operation runs: the dashboard keeps the page.
    bool isBusy() const { return cropEdit.has_value() || isConverting; }
};

} // namespace korvel
