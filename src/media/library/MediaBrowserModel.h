#pragma once

#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/USBDeviceManager.h"
#include "media/library/DropIntake.h"
#include "media/library/MediaFolderListing.h"
#include "media/library/MediaPageServices.h"
#include "media/library/MediaPageState.h"
#include "media/library/MediaPreviewOverlay.h"
#include "media/library/MediaStateScreen.h"
#include "media/library/PhotoLibraryPicker.h"
#include "media/library/SyncBanner.h"
#include "media/write/BatchPhotoImport.h"
#include "media/write/ImportHistoryError.h"
#include "media/write/MediaOutputError.h"
#include "pagekit/PageHost.h"
#include "pagekit/SidebarItem.h"
#include "ui/AppErrorPresenter.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace korvel {

class CropStateStore;
class DeviceMediaWriter;
class DeviceWriteGate;
class ImportHistoryStore;
struct MediaOrigin;

// The Photos, Videos and Background page: one instance serves the three while the user moves
// among them. It chooses the state screen or the listing from the volume tracker and the storage
// coordinator, lists the page's folder, and holds the header's rules, the capacity check, the
// import readiness, the drop hand-off and the page's state. The view lays it out.
class MediaBrowserModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvel::sidebar::SidebarItem item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(korvel::USBDeviceManager* usbManager READ usbManager WRITE setUsbManager NOTIFY devicesChanged)
    Q_PROPERTY(
        korvel::StorageAccessCoordinator* storageAccess READ storageAccess WRITE setStorageAccess NOTIFY devicesChanged)

    Q_PROPERTY(QString pageTitle READ pageTitle NOTIFY itemChanged)
    Q_PROPERTY(QString folderName READ folderName NOTIFY itemChanged)
    Q_PROPERTY(bool showsHelpButton READ showsHelpButton NOTIFY itemChanged)
    Q_PROPERTY(QString helpTooltip READ helpTooltip CONSTANT)

    Q_PROPERTY(korvel::mediascreen::MediaScreen screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(bool showsListing READ showsListing NOTIFY screenChanged)
    Q_PROPERTY(QString screenSymbol READ screenSymbol NOTIFY screenChanged)
    Q_PROPERTY(QString screenTitle READ screenTitle NOTIFY screenChanged)
    Q_PROPERTY(QString screenMessage READ screenMessage NOTIFY screenChanged)
    Q_PROPERTY(QString screenButtonTitle READ screenButtonTitle NOTIFY screenChanged)
    // "Access Needed" tells the user what to do: its message stands out.
    Q_PROPERTY(bool screenEmphasised READ screenEmphasised NOTIFY screenChanged)

    Q_PROPERTY(QStringList fileNames READ fileNames NOTIFY listingChanged)
    Q_PROPERTY(bool isFolderEmpty READ isFolderEmpty NOTIFY listingChanged)
    Q_PROPERTY(bool counterVisible READ counterVisible NOTIFY listingChanged)
    Q_PROPERTY(QString counterText READ counterText NOTIFY listingChanged)
    Q_PROPERTY(bool counterAtCapacity READ counterAtCapacity NOTIFY listingChanged)

    Q_PROPERTY(bool deleteButtonVisible READ deleteButtonVisible NOTIFY selectionChanged)
    Q_PROPERTY(QString deleteButtonText READ deleteButtonText NOTIFY selectionChanged)
    Q_PROPERTY(bool importButtonsEnabled READ importButtonsEnabled NOTIFY readinessChanged)
    Q_PROPERTY(bool importReady READ importReady NOTIFY readinessChanged)
    Q_PROPERTY(bool isDropTargeted READ isDropTargeted WRITE setDropTargeted NOTIFY dropTargetedChanged)
    Q_PROPERTY(bool showsDropZone READ showsDropZone NOTIFY dropTargetedChanged)

    Q_PROPERTY(bool hasImportError READ hasImportError NOTIFY importErrorChanged)
    Q_PROPERTY(QString importError READ importErrorText NOTIFY importErrorChanged)
    Q_PROPERTY(bool isImporting READ isImporting NOTIFY presentationChanged)
    Q_PROPERTY(bool isPhotoPickerPresented READ isPhotoPickerPresented NOTIFY presentationChanged)
    Q_PROPERTY(bool showDeleteConfirmation READ showDeleteConfirmation NOTIFY presentationChanged)
    Q_PROPERTY(int refreshID READ refreshID NOTIFY refreshIDChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)

    // The file importer: what it offers on this page, and whether it takes several files.
    Q_PROPERTY(QStringList importerNameFilters READ importerNameFilters NOTIFY itemChanged)
    Q_PROPERTY(bool importerAllowsMany READ importerAllowsMany NOTIFY itemChanged)
    Q_PROPERTY(QUrl importerFolder READ importerFolder NOTIFY itemChanged)
    // The crop editor, shown while a crop job is open, and what it starts from.
    Q_PROPERTY(bool hasCropEdit READ hasCropEdit NOTIFY cropEditChanged)
    Q_PROPERTY(QImage cropImage READ cropImage NOTIFY cropEditChanged)
    Q_PROPERTY(QString cropTitle READ cropTitle NOTIFY cropEditChanged)
    Q_PROPERTY(QUrl cropVideoURL READ cropVideoURL NOTIFY cropEditChanged)
    Q_PROPERTY(QVariant cropInitialRect READ cropInitialRect NOTIFY cropEditChanged)
    Q_PROPERTY(QVariant cropInitialTrimStart READ cropInitialTrimStart NOTIFY cropEditChanged)
    Q_PROPERTY(QVariant cropInitialTrimEnd READ cropInitialTrimEnd NOTIFY cropEditChanged)
    // The busy overlay.
    Q_PROPERTY(bool isConverting READ isConverting NOTIFY convertingChanged)
    Q_PROPERTY(QString convertingMessage READ convertingMessage NOTIFY convertingChanged)
    // The batch import's card in the busy overlay, shown while a batch runs.
    Q_PROPERTY(bool hasBatchProgress READ hasBatchProgress NOTIFY batchProgressChanged)
    Q_PROPERTY(int batchDone READ batchDone NOTIFY batchProgressChanged)
    Q_PROPERTY(int batchTotal READ batchTotal NOTIFY batchProgressChanged)
    Q_PROPERTY(bool batchCancelling READ batchCancelling NOTIFY batchProgressChanged)
    Q_PROPERTY(QString batchProgressText READ batchProgressText NOTIFY batchProgressChanged)
    // What the page works with beyond the two device objects, and where it reports to the shell;
    // the page's own defaults (no work folder, no URL opener) until the shell hands its in.
    Q_PROPERTY(korvel::MediaPageServices* services READ servicesObject WRITE setServices NOTIFY devicesChanged)
    // The dashboard showing the page: told while the page holds a result the user has yet to read
    // (a batch still running, an "Import Failed" still open), so that the device's going leaves the
    // page and the window alone until then.
    Q_PROPERTY(korvel::PageHost* dashboard READ dashboard WRITE setDashboard NOTIFY devicesChanged)
    // The photo library picker: what it offers on this page, how many items it takes, where it
    // opens.
    Q_PROPERTY(QStringList pickerNameFilters READ pickerNameFilters NOTIFY itemChanged)
    Q_PROPERTY(bool pickerAllowsMany READ pickerAllowsMany NOTIFY itemChanged)
    Q_PROPERTY(QUrl pickerFolder READ pickerFolder NOTIFY itemChanged)
    // The sync-complete banner and the preview overlay.
    Q_PROPERTY(korvel::SyncBanner* syncBanner READ syncBanner CONSTANT)
    Q_PROPERTY(korvel::MediaPreviewOverlay* preview READ preview CONSTANT)

public:
    explicit MediaBrowserModel(QObject* parent = nullptr);
    ~MediaBrowserModel() override;

    SidebarItem item() const { return m_item; }
    // A change of page after the first runs the page-change reset.
    void setItem(SidebarItem item);
    USBDeviceManager* usbManager() const { return m_usb; }
    void setUsbManager(USBDeviceManager* usb);
    StorageAccessCoordinator* storageAccess() const { return m_storage; }
    void setStorageAccess(StorageAccessCoordinator* storage);
    MediaPageServices& services() const;
    MediaPageServices* servicesObject() const { return m_services; }
    void setServices(MediaPageServices* services);
    PageHost* dashboard() const { return m_dashboard; }
    void setDashboard(PageHost* dashboard);
    // Whether the page holds a result the user has yet to read.
    bool holdsResult() const { return hasImportError() || isBatchRunning(); }

    QString pageTitle() const;
    QString folderName() const;
    bool showsHelpButton() const { return m_item == SidebarItem::videos; }
    static QString helpTooltip();

    MediaDeviceStatus deviceStatus() const;
    MediaScreen screen() const { return m_screen; }
    bool showsListing() const { return m_screen == MediaScreen::listing; }
    QString screenSymbol() const { return screenContent().symbol; }
    QString screenTitle() const { return screenContent().title; }
    QString screenMessage() const { return screenContent().message; }
    QString screenButtonTitle() const { return screenContent().buttonTitle; }
    bool screenEmphasised() const { return m_screen == MediaScreen::accessNeeded; }
    StateScreenContent screenContent() const;

    const QList<MediaFileEntry>& entries() const { return m_listing.entries(); }
    const MediaFolderListing& listing() const { return m_listing; }
    QStringList fileNames() const;
    bool isFolderEmpty() const { return entries().isEmpty(); }
    bool counterVisible() const;
    QString counterText() const;
    bool counterAtCapacity() const;

    bool deleteButtonVisible() const { return !m_state.selectedPaths.isEmpty(); }
    QString deleteButtonText() const;
    bool importButtonsEnabled() const;
    bool importReady() const;
    bool isDropTargeted() const { return m_state.isDropTargeted; }
    void setDropTargeted(bool targeted);
    bool showsDropZone() const { return m_state.isDropTargeted && importReady(); }

    bool hasImportError() const { return m_state.importError.has_value(); }
    QString importErrorText() const { return m_state.importError.value_or(QString()); }
    bool isImporting() const { return m_state.isImporting; }
    bool isPhotoPickerPresented() const { return m_state.isPhotoPickerPresented; }
    bool showDeleteConfirmation() const { return m_state.showDeleteConfirmation; }
    int refreshID() const { return m_state.refreshID; }
    bool isBusy() const { return m_state.isBusy(); }

    const MediaPageState& state() const { return m_state; }

    QStringList importerNameFilters() const;
    bool importerAllowsMany() const { return m_item == SidebarItem::photos; }
    // Where the importer opens: the user's Pictures folder, or Videos on the Videos page, else
    // the home folder when that folder does not exist.
    QUrl importerFolder() const;
    bool hasCropEdit() const { return m_state.cropEdit.has_value(); }
    QImage cropImage() const { return m_state.cropEdit ? m_state.cropEdit->image : QImage(); }
    QString cropTitle() const { return m_state.cropEdit ? m_state.cropEdit->title : QString(); }
    QUrl cropVideoURL() const;
    QVariant cropInitialRect() const;
    QVariant cropInitialTrimStart() const;
    QVariant cropInitialTrimEnd() const;
    bool isConverting() const { return m_state.isConverting; }
    QString convertingMessage() const { return m_state.convertingMessage; }
    bool hasBatchProgress() const { return m_state.batchProgress.has_value(); }
    int batchDone() const { return m_state.batchProgress ? m_state.batchProgress->done : 0; }
    int batchTotal() const { return m_state.batchProgress ? m_state.batchProgress->total : 0; }
    bool batchCancelling() const { return m_state.batchProgress && m_state.batchProgress->cancelling; }
    // "Adding photos… done / total"
    QString batchProgressText() const;
    bool isBatchRunning() const { return m_state.batchTask.has_value(); }
    QStringList pickerNameFilters() const { return PhotoLibraryPicker::nameFilters(m_item); }
    bool pickerAllowsMany() const { return PhotoLibraryPicker::allowsMany(m_item); }
    QUrl pickerFolder() const { return PhotoLibraryPicker::folder(m_item); }
    SyncBanner* syncBanner() const { return m_syncBanner; }
    MediaPreviewOverlay* preview() const { return m_preview; }
    // An intake is reading a file or a commit is writing one; the page takes no other import
    // meanwhile.
    bool hasPendingWork() const { return m_pendingWork > 0; }
    // The page's device folder, none without a mount point or on another page.
    std::optional<QString> destinationFolder() const;

    // --- the page's state as the import, grid, preview and crop flows change it
    void setSelectedPaths(QSet<QString> paths);
    void setHighlightedPath(std::optional<QString> path);
    void setPreviewURL(std::optional<QUrl> url);
    void setRenameTarget(std::optional<QUrl> url);
    void setCropEdit(std::optional<MediaCropEdit> edit);
    void setConverting(bool converting);
    void setConvertingMessage(const QString& message);
    void setImportError(std::optional<QString> message);
    // A write or rename in the folder: the grid is rebuilt from a fresh listing.
    void bumpRefreshID();
    // The delete confirmation for `paths` (the header's button asks for the selection).
    void requestDelete(QSet<QString> paths);
    void closeDeleteConfirmation();
    void setPendingDeletePaths(QSet<QString> paths);
    // The folder is read again, the grid kept (after a delete).
    void rereadListing();
    // The gate every change of the volume passes; none without a storage coordinator.
    DeviceWriteGate* writeGate() const;
    ImportHistoryStore& history() const;
    DeviceMediaWriter& writer() const;

    // Whether adding `adding` items keeps the folder within the page's capacity; a refusal has
    // been shown to the user already.
    QCoro::Task<bool> checkStorageLimit(int adding);

    // "<name or nil>=<kind>" per dropped item, as many as the shorter list has.
    static QStringList dropLogEntries(const QList<std::optional<QUrl>>& urls, const QList<DroppedKind>& kinds);

    // --- the view's actions
    Q_INVOKABLE void pressDelete();
    Q_INVOKABLE void pressFromFiles();
    Q_INVOKABLE void pressFromPhotos();
    Q_INVOKABLE void pressHelp();
    Q_INVOKABLE void pressScreenButton();
    // However the "Import Failed" alert closes.
    Q_INVOKABLE void closeImportError();
    // A drop on the content area: refused while the page cannot take an import, else handed to
    // the drop handling. `urls` are the dragged URLs; `dataType` and `data` the picture or movie
    // the drag carries as data, if any (a drag from a web browser).
    Q_INVOKABLE bool dropItems(
        const QList<QUrl>& urls, const QString& dataType = QString(), const QByteArray& data = QByteArray());
    // The drag's format whose data a drop of `urls` takes along, empty for none (DropIntake).
    Q_INVOKABLE static QString dropDataFormat(const QList<QUrl>& urls, const QStringList& formats)
    {
        return DropIntake::dataFormat(urls, formats);
    }
    // Deletes the copies of earlier drops.
    void clearDroppedMedia() const;

    // Starts the batch import of several photos into `destFolder` and returns at once; the page
    // shows the progress card until it ends.
    void startBatchImport(QList<BatchPhotoSource> sources, QString destFolder);
    // The same, for a caller that waits for the batch's end (the photo library picker). A batch
    // started while another runs takes over the progress card; only the last one can be cancelled.
    QCoro::Task<BatchImportSummary> runBatchImport(QList<BatchPhotoSource> sources, QString destFolder);
    // The card's "Cancel": the batch stops before its next item.
    Q_INVOKABLE void cancelBatchImport();

    // The file importer's choice: several photos go to the batch import, one picture or video
    // becomes a crop job. An empty list (the importer was cancelled) does nothing.
    Q_INVOKABLE void importFiles(const QList<QUrl>& urls);
    // However the file importer closes.
    Q_INVOKABLE void importerClosed();
    // The crop editor's two ends. A commit saves the crop state, closes the editor and writes
    // the job's output; the outcome shows in the listing, or in the "Import Failed" alert.
    Q_INVOKABLE void cancelCropEdit();
    Q_INVOKABLE void commitCropEdit(const QRectF& cropRect, double trimStart, double trimEnd);
    // Removes `source` when it is one of the application's own temporary copies, never otherwise.
    void removeTemporarySource(const QUrl& source) const;

    // The photo library picker's choice (the files picked in its dialog), and however it closes.
    Q_INVOKABLE void pickFiles(const QList<QUrl>& urls);
    Q_INVOKABLE void pickerClosed();
    // A new selection: taken at once, then imported in a task of its own.
    void handlePickerSelection(PhotoLibraryItems items);
    // Two or more photos go to the batch import, one picture or video becomes a crop job.
    QCoro::Task<> importPickerItems(PhotoLibraryItems items);

    // Crops a file of the page's device folder again, from the best source the import history
    // still knows of, else from the device file itself.
    Q_INVOKABLE void reEditDeviceFile(const QUrl& deviceFile);
    void openInEditor(const QUrl& source, const QUrl& deviceFile, bool accessed);

    // The full-size viewers: `url` shown among the page's `files`.
    Q_INVOKABLE void openPreview(const QUrl& url, const QList<QUrl>& files);
    Q_INVOKABLE void closePreview();
    // Edit in a viewer: the viewer closes, then the file is cropped again.
    Q_INVOKABLE void editFromPreview(const QUrl& url);
    // A write reached the device: the banner for `count` items.
    void showSyncBanner(int count);

Q_SIGNALS:
    void itemChanged();
    void devicesChanged();
    void screenChanged();
    void listingChanged();
    void selectionChanged();
    void readinessChanged();
    void dropTargetedChanged();
    void importErrorChanged();
    void presentationChanged();
    void refreshIDChanged();
    // The busy report: the dashboard keeps the page while it is true. Not sent for the first
    // value, only for changes.
    void isBusyChanged();
    // The dashboard's callbacks.
    void showSystemLibraryTip();
    // Accepted drops, for the drop handler.
    void itemsDropped(const QList<QUrl>& urls);
    void cropEditChanged();
    void convertingChanged();
    void pendingWorkChanged();
    void batchProgressChanged();
    // A batch import ended, however it ended.
    void batchImportFinished(int written, int failed, int skipped);
    // A file landed on the device: the sync-complete banner for `count` items.
    void syncBannerRequested(int count);

private:
    static QCoro::Task<> importAfterCheck(QPointer<MediaBrowserModel> self, bool photos);
    static QCoro::Task<> importSeveral(QPointer<MediaBrowserModel> self, QList<QUrl> urls, QString destFolder);
    struct DroppedItem {
        std::optional<QUrl> url;
        QByteArray data;
        QString dataType;
    };
    static QCoro::Task<> handleDrop(QPointer<MediaBrowserModel> self, QList<DroppedItem> items);
    QCoro::Task<std::optional<QUrl>> loadDroppedURL(DroppedItem item);
    static QCoro::Task<BatchImportSummary> batchTask(QPointer<MediaBrowserModel> self, QList<BatchPhotoSource> sources,
        QString destFolder, CancelToken cancel, std::uint64_t generation);
    void setBatchProgress(std::optional<MediaBatchProgress> progress);
    // Why a batch cannot go on to its next item (the device went, the storage went back to it);
    // none while it can.
    struct BatchStop {
        QString reason; // for the log
        QString message; // what the page says
    };
    static std::optional<BatchStop> batchStopReason(
        const MediaBrowserModel& page, const DeviceWriteGate* gate, const QString& destFolder);
    static QCoro::Task<> openPicture(QPointer<MediaBrowserModel> self, QString path, MediaCropEdit::Output output);
    static QCoro::Task<> openVideo(QPointer<MediaBrowserModel> self, QString path, std::optional<QByteArray> bookmark,
        MediaCropEdit::Video output);
    static QCoro::Task<> writePhoto(QPointer<MediaBrowserModel> self, MediaCropEdit job, QRectF cropRect);
    static QCoro::Task<> writeBackground(QPointer<MediaBrowserModel> self, MediaCropEdit job, QRectF cropRect);
    static QCoro::Task<> writeVideo(
        QPointer<MediaBrowserModel> self, MediaCropEdit job, QRectF cropRect, double trimStart, double trimEnd);
    // The steps that end a job without an output: access stopped, a temporary source removed.
    void endJobWithoutOutput(const MediaCropEdit& job) const;
    // A written device file: recorded in the history, the listing read again, the banner.
    QCoro::Task<> recordOutput(const MediaCropEdit& job, QString writtenPath, std::optional<QString> keptSource);
    // The history or a kept copy could not be written: the user hears of it once a run.
    void tellHistoryFailure(const ImportHistoryError& error);
    static QCoro::Task<> reEditFromHistory(QPointer<MediaBrowserModel> self, QUrl deviceFile);
    struct ReEditOrigin;
    void openReEdit(const QUrl& source, const QUrl& deviceFile, bool accessed, const ReEditOrigin& origin);
    static QCoro::Task<> openReEditPicture(QPointer<MediaBrowserModel> self, MediaCropEdit job, QString path);
    static QCoro::Task<> openReEditVideo(QPointer<MediaBrowserModel> self, MediaCropEdit job, QString path);
    static QCoro::Task<> pickerImport(QPointer<MediaBrowserModel> self, PhotoLibraryItems items);
    static QCoro::Task<> importPickedVideo(
        QPointer<MediaBrowserModel> self, std::shared_ptr<const PhotoLibraryItem> item, MediaCropEdit::Video output);
    void setConvertingState(bool converting);
    // Tells the dashboard whether the page holds a result.
    void publishHold();
    void addPendingWork(int delta);
    bool takesIntakeResult(SidebarItem startedOn) const;
    CropStateStore& cropStates() const;
    bool isTemporarySource(const QUrl& source) const;
    // The derived values whose signals a change of state may have to send.
    struct Derived {
        MediaScreen screen;
        bool importReady;
        bool importButtonsEnabled;
        bool showsDropZone;
        bool isBusy;
    };
    Derived derived() const;
    void publish();
    void deviceChanged();
    void updateListingFolder();
    std::optional<QString> mountPath() const;

    SidebarItem m_item = SidebarItem::photos;
    bool m_itemSet = false;
    QPointer<USBDeviceManager> m_usb;
    QPointer<StorageAccessCoordinator> m_storage;
    QPointer<MediaPageServices> m_services;
    QPointer<PageHost> m_dashboard;
    std::uint64_t m_dropGeneration = 0;
    std::uint64_t m_batchGeneration = 0;
    SyncBanner* m_syncBanner;
    MediaPreviewOverlay* m_preview;
    int m_pendingWork = 0;
    MediaScreen m_screen = MediaScreen::noDevice;
    MediaPageState m_state;
    MediaFolderListing m_listing;
    Derived m_published;
};

} // namespace korvel
