#pragma once

#include "core/Cancellation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <variant>

namespace korvel {

// A pending crop of one picture or video; the crop editor shows while one is set, and committing
// it writes the device's file.
struct MediaCropEdit {
    // A 360×360 JPEG named name.jpg in destFolder.
    struct Photo {
        QString destFolder;
        QString name;
    };
    // The cropped picture as a three-second AVI, name.avi in destFolder.
    struct BackgroundPhoto {
        QString destFolder;
        QString name;
    };
    // The trimmed, cropped video converted to name.avi in destFolder. `accessed`: the job's
    // creator started access to the source, and the job's end must stop it.
    struct Video {
        QUrl source;
        QString destFolder;
        QString name;
        bool accessed = false;
    };
    using Output = std::variant<Photo, BackgroundPhoto, Video>;

    QUuid id = QUuid::createUuid();
    // Upright, at its full size: the crop rectangle is in its pixels. The picture itself, or the
    // first frame of a video.
    QImage image;
    QString title; // a key of the string tables: "PHOTO EDIT", "VIDEO EDIT"
    // Where the source is; keys the saved crop state. Empty for a source received as bytes.
    QString sourcePath;
    std::optional<QByteArray> sourceBookmark;
    // The job edits a device file again: the output keeps that file's name and date.
    bool isReEdit = false;
    std::optional<QByteArray> originalData;
    std::optional<QString> originalExtension;
    Output output;

    // One job is one job, whatever its content.
    friend bool operator==(const MediaCropEdit& a, const MediaCropEdit& b) { return a.id == b.id; }
};

// How far a batch import of several photos has come.
struct MediaBatchProgress {
    int done = 0;
    int total = 0;
    bool cancelling = false;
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
    QString convertingMessage = QCoreApplication::translate("MediaBrowserView", "Converting to 360×360 AVI…");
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
