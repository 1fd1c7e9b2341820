#include "media/library/MediaBrowserModel.h"

#include "core/Blocking.h"
#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "device/gate/DeviceFileNames.h"
#include "device/gate/FilePlacement.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/USBDeviceManager.h"
#include "media/edit/CropStateStore.h"
#include "media/edit/FFmpegFrameGrabber.h"
#include "media/image/PictureDecoder.h"
#include "media/image/PictureRenderer.h"
#include "media/library/DeviceFileWriter.h"
#include "media/library/FileBookmark.h"
#include "media/library/FirstFrame.h"
#include "media/library/ImportHistoryStore.h"
#include "media/library/MediaPageLimits.h"
#include "media/library/StorageLimitCheck.h"
#include "media/video/AVIWriter.h"
#include "media/video/VideoConverter.h"
#include "pagekit/DashboardEnvironment.h"
#include "pagekit/DesktopURLOpener.h"
#include "pagekit/PageHost.h"
#include "ui/AppErrorPresenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <limits>

namespace korvel {

namespace {

QString pageText(const char* source)
{
    return QCoreApplication::translate("MediaBrowserView", source);
}

const char* kindName(DroppedKind kind)
{
    switch (kind) {
    case DroppedKind::image:
        return "image";
    case DroppedKind::video:
        return "video";
    case DroppedKind::unsupported:
        return "unsupported";
    }
    return "unsupported";
}

} // namespace

MediaBrowserModel::MediaBrowserModel(QObject* parent)
    : QObject(parent)
    , m_presenter(&AppErrorPresenter::shared())
    , m_opener(&DesktopURLOpener::shared())
    , m_syncBanner(new SyncBanner(this))
    , m_preview(new MediaPreviewOverlay(this))
    , m_published(derived())
{
    connect(&m_listing, &MediaFolderListing::entriesChanged, this, &MediaBrowserModel::listingChanged);
    // An empty folder shows a state screen of its own.
    connect(&m_listing, &MediaFolderListing::entriesChanged, this, &MediaBrowserModel::screenChanged);
}

MediaBrowserModel::~MediaBrowserModel() = default;

MediaBrowserModel::Derived MediaBrowserModel::derived() const
{
    return { m_screen, importReady(), importButtonsEnabled(), showsDropZone(), isBusy() };
}

void MediaBrowserModel::publish()
{
    // Compared with what was last published: the device objects have already changed when their
    // signals arrive, so a value read before the change would be the new one.
    const Derived before = std::exchange(m_published, derived());
    const Derived& now = m_published;
    if (now.screen != before.screen)
        Q_EMIT screenChanged();
    if (now.importReady != before.importReady || now.importButtonsEnabled != before.importButtonsEnabled)
        Q_EMIT readinessChanged();
    if (now.showsDropZone != before.showsDropZone)
        Q_EMIT dropTargetedChanged();
    if (now.isBusy != before.isBusy)
        Q_EMIT isBusyChanged();
}

void MediaBrowserModel::setItem(SidebarItem item)
{
    if (m_itemSet && item == m_item)
        return;
    const bool pageChange = m_itemSet;
    m_itemSet = true;
    m_item = item;
    if (pageChange) {
        const bool hadSelection = !m_state.selectedPaths.isEmpty();
        // A job left open by the change ends as a cancel does: its temporary source must not
        // outlive it.
        const std::optional<MediaCropEdit> job = m_state.cropEdit;
        m_state.resetForPageChange();
        m_preview->close();
        if (job) {
            endJobWithoutOutput(*job);
            Q_EMIT cropEditChanged();
        }
        if (hadSelection)
            Q_EMIT selectionChanged();
    }
    updateListingFolder();
    Q_EMIT itemChanged();
    Q_EMIT listingChanged();
    publish();
}

void MediaBrowserModel::setUsbManager(USBDeviceManager* usb)
{
    if (usb == m_usb)
        return;
    if (m_usb)
        disconnect(m_usb, nullptr, this, nullptr);
    m_usb = usb;
    if (usb) {
        connect(usb, &USBDeviceManager::isConnectedChanged, this, &MediaBrowserModel::deviceChanged);
        connect(usb, &USBDeviceManager::accessDeniedChanged, this, &MediaBrowserModel::deviceChanged);
        connect(usb, &USBDeviceManager::mountPointChanged, this, &MediaBrowserModel::deviceChanged);
    }
    Q_EMIT devicesChanged();
    deviceChanged();
}

void MediaBrowserModel::setEnvironment(DashboardEnvironment* environment)
{
    if (environment == m_environment)
        return;
    m_environment = environment;
    if (environment)
        m_workFolder = environment->workFolder();
    Q_EMIT devicesChanged();
}

DashboardEnvironment* MediaBrowserModel::environment() const
{
    return m_environment;
}

void MediaBrowserModel::setStorageAccess(StorageAccessCoordinator* storage)
{
    if (storage == m_storage)
        return;
    if (m_storage)
        disconnect(m_storage, nullptr, this, nullptr);
    m_storage = storage;
    if (storage) {
        connect(storage, &StorageAccessCoordinator::stateChanged, this, &MediaBrowserModel::deviceChanged);
        connect(storage, &StorageAccessCoordinator::isDualModeChanged, this, &MediaBrowserModel::deviceChanged);
        connect(storage, &StorageAccessCoordinator::isStorageReadyChanged, this, &MediaBrowserModel::deviceChanged);
    }
    Q_EMIT devicesChanged();
    deviceChanged();
}

MediaDeviceStatus MediaBrowserModel::deviceStatus() const
{
    MediaDeviceStatus s;
    if (m_usb) {
        s.isConnected = m_usb->isConnected();
        s.accessDenied = m_usb->accessDenied();
        s.hasMountPoint = m_usb->mountPath().has_value();
    }
    if (m_storage) {
        s.storageState = m_storage->state();
        s.isDualMode = m_storage->isDualMode();
        s.isStorageReady = m_storage->isStorageReady();
    }
    return s;
}

void MediaBrowserModel::deviceChanged()
{
    const MediaScreen shown = m_screen;
    m_screen = MediaStateScreen::choose(deviceStatus());
    updateListingFolder();
    publish();
    // The coordinator's state moves on within a screen (acquiring → granted): the listing is read
    // again each time, as the state may have changed what the volume shows.
    if (m_screen == MediaScreen::listing && shown == MediaScreen::listing)
        m_listing.refresh();
}

std::optional<QString> MediaBrowserModel::mountPath() const
{
    return m_usb ? m_usb->mountPath() : std::nullopt;
}

void MediaBrowserModel::updateListingFolder()
{
    const auto mount = mountPath();
    if (m_screen != MediaScreen::listing || !mount || !isMediaPage(m_item)) {
        m_listing.setFolder(std::nullopt);
        return;
    }
    m_listing.setFolder(*mount + QLatin1Char('/') + folderName());
}

QString MediaBrowserModel::pageTitle() const
{
    return sidebarPageTitle(m_item);
}

QString MediaBrowserModel::folderName() const
{
    return MediaPageLimits::folderName(m_item);
}

QString MediaBrowserModel::helpTooltip()
{
    return pageText(QT_TRANSLATE_NOOP("MediaBrowserView", "Why don't my videos appear in the Photos picker?"));
}

StateScreenContent MediaBrowserModel::screenContent() const
{
    if (m_screen == MediaScreen::listing)
        return isFolderEmpty() ? MediaStateScreen::emptyFolder() : StateScreenContent {};
    return MediaStateScreen::content(m_screen);
}

QStringList MediaBrowserModel::fileNames() const
{
    QStringList names;
    for (const MediaFileEntry& e : entries())
        names.append(e.name);
    return names;
}

bool MediaBrowserModel::counterVisible() const
{
    return showsListing() && MediaPageLimits::capacity(m_item).has_value();
}

QString MediaBrowserModel::counterText() const
{
    const auto capacity = MediaPageLimits::capacity(m_item);
    return capacity ? MediaPageLimits::counterText(int(entries().size()), *capacity) : QString();
}

bool MediaBrowserModel::counterAtCapacity() const
{
    const auto capacity = MediaPageLimits::capacity(m_item);
    return capacity && entries().size() >= *capacity;
}

QString MediaBrowserModel::deleteButtonText() const
{
    return pageText(QT_TRANSLATE_NOOP("MediaBrowserView", "Delete (%1)")).arg(m_state.selectedPaths.size());
}

bool MediaBrowserModel::importButtonsEnabled() const
{
    return mountPath().has_value() && m_storage && m_storage->isStorageReady();
}

bool MediaBrowserModel::importReady() const
{
    return mountPath().has_value() && m_storage && m_storage->isStorageReady() && isMediaPage(m_item)
        && !m_state.cropEdit && !m_state.isConverting && !m_state.previewURL && !m_state.renameTarget
        && m_pendingWork == 0;
}

void MediaBrowserModel::setDropTargeted(bool targeted)
{
    if (targeted == m_state.isDropTargeted)
        return;
    const bool dropZone = m_published.showsDropZone;
    m_state.isDropTargeted = targeted;
    // The property itself changed even when the drop zone stays hidden.
    if (dropZone == showsDropZone())
        Q_EMIT dropTargetedChanged();
    publish();
}

void MediaBrowserModel::setSelectedPaths(QSet<QString> paths)
{
    if (paths == m_state.selectedPaths)
        return;
    m_state.selectedPaths = std::move(paths);
    Q_EMIT selectionChanged();
}

void MediaBrowserModel::setHighlightedPath(std::optional<QString> path)
{
    m_state.highlightedPath = std::move(path);
}

void MediaBrowserModel::setPreviewURL(std::optional<QUrl> url)
{
    m_state.previewURL = std::move(url);
    publish();
}

void MediaBrowserModel::setRenameTarget(std::optional<QUrl> url)
{
    m_state.renameTarget = std::move(url);
    publish();
}

void MediaBrowserModel::setCropEdit(std::optional<MediaCropEdit> edit)
{
    m_state.cropEdit = std::move(edit);
    Q_EMIT cropEditChanged();
    publish();
}

void MediaBrowserModel::setConverting(bool converting)
{
    setConvertingState(converting);
}

void MediaBrowserModel::setConvertingState(bool converting)
{
    if (converting == m_state.isConverting)
        return;
    m_state.isConverting = converting;
    Q_EMIT convertingChanged();
    publish();
}

void MediaBrowserModel::setImportError(std::optional<QString> message)
{
    if (message == m_state.importError)
        return;
    m_state.importError = std::move(message);
    Q_EMIT importErrorChanged();
}

void MediaBrowserModel::bumpRefreshID()
{
    ++m_state.refreshID;
    Q_EMIT refreshIDChanged();
    m_listing.refresh();
}

QCoro::Task<bool> MediaBrowserModel::checkStorageLimit(int adding)
{
    if (m_storageCheckHook)
        m_storageCheckHook(adding);
    return StorageLimitCheck::check(m_item, mountPath(), adding, m_presenter);
}

QStringList MediaBrowserModel::dropLogEntries(const QList<std::optional<QUrl>>& urls, const QList<DroppedKind>& kinds)
{
    QStringList entries;
    const qsizetype n = std::min(urls.size(), kinds.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString name = urls[i] ? QFileInfo(urls[i]->path()).fileName() : QStringLiteral("nil");
        entries.append(name + QLatin1Char('=') + QLatin1StringView(kindName(kinds[i])));
    }
    return entries;
}

void MediaBrowserModel::pressDelete()
{
    if (m_state.selectedPaths.isEmpty())
        return;
    requestDelete(m_state.selectedPaths);
}

void MediaBrowserModel::requestDelete(QSet<QString> paths)
{
    m_state.pendingDeletePaths = std::move(paths);
    m_state.showDeleteConfirmation = true;
    Q_EMIT presentationChanged();
}

void MediaBrowserModel::closeDeleteConfirmation()
{
    if (!m_state.showDeleteConfirmation)
        return;
    m_state.showDeleteConfirmation = false;
    Q_EMIT presentationChanged();
}

void MediaBrowserModel::setPendingDeletePaths(QSet<QString> paths)
{
    m_state.pendingDeletePaths = std::move(paths);
}

void MediaBrowserModel::rereadListing()
{
    m_listing.refresh();
}

QCoro::Task<> MediaBrowserModel::importAfterCheck(QPointer<MediaBrowserModel> self, bool photos)
{
    const bool fits = co_await self->checkStorageLimit(1);
    if (!self || !fits)
        co_return;
    if (photos)
        self->m_state.isPhotoPickerPresented = true;
    else
        self->m_state.isImporting = true;
    Q_EMIT self->presentationChanged();
}

void MediaBrowserModel::pressFromFiles()
{
    if (importButtonsEnabled())
        importAfterCheck(this, false);
}

void MediaBrowserModel::pressFromPhotos()
{
    if (importButtonsEnabled())
        importAfterCheck(this, true);
}

void MediaBrowserModel::pressHelp()
{
    Q_EMIT showSystemLibraryTip();
}

void MediaBrowserModel::pressScreenButton()
{
    switch (screenContent().action) {
    case MediaScreenAction::tryAgain:
        if (m_storage)
            m_storage->retryAfterFailure();
        break;
    case MediaScreenAction::showInFileManager:
        if (const QUrl folder
            = MediaStateScreen::folderHoldingVolume(mountPath(), m_usb ? m_usb->refusedVolumePath() : std::nullopt);
            folder.isValid() && m_opener)
            m_opener->open(folder);
        break;
    case MediaScreenAction::none:
        break;
    }
}

void MediaBrowserModel::closeImportError()
{
    setImportError(std::nullopt);
}

namespace {

// A background made from a picture: the same frame for three seconds.
constexpr int backgroundFrameCount = 30;
constexpr int backgroundFrameRate = 10;

// Turns the importing mark of the gate off however the output ends, even when the page has gone
// meanwhile: the storage coordinator waits for it before it hands the storage back.
struct ImportingMark {
    explicit ImportingMark(DeviceWriteGate* gate)
        : gate(gate)
    {
        if (gate)
            gate->setImporting(true);
    }
    ~ImportingMark()
    {
        if (gate)
            gate->setImporting(false);
    }
    ImportingMark(const ImportingMark&) = delete;
    ImportingMark& operator=(const ImportingMark&) = delete;
    DeviceWriteGate* gate;
};

QString destinationPath(const QString& folder, const QString& base, const char* extension)
{
    return folder + QLatin1Char('/') + base + QLatin1Char('.') + QLatin1StringView(extension);
}

// A re-edit replaces its own file and keeps its date; anything else is a new file under a free
// name.
FilePlacement placementFor(const MediaCropEdit& job, const QString& destination)
{
    return job.isReEdit ? FilePlacement::replacing(existingModificationDate(destination)) : FilePlacement::asNewFile();
}

QString baseNameFor(const MediaCropEdit& job, const QString& name, const char* extension, const QString& folder)
{
    return job.isReEdit ? name : DeviceFileNames::uniqueDestinationName(name, QLatin1StringView(extension), folder);
}

} // namespace

DeviceWriteGate* MediaBrowserModel::writeGate() const
{
    return m_storage ? &m_storage->writeGate() : nullptr;
}

ImportHistoryStore& MediaBrowserModel::history() const
{
    return m_history ? *m_history : ImportHistoryStore::shared();
}

CropStateStore& MediaBrowserModel::cropStates() const
{
    return m_cropStates ? *m_cropStates : CropStateStore::shared();
}

bool MediaBrowserModel::isTemporarySource(const QUrl& source) const
{
    return m_workFolder && source.isLocalFile() && m_workFolder->holds(source.toLocalFile());
}

std::optional<QString> MediaBrowserModel::destinationFolder() const
{
    const auto mount = mountPath();
    if (!mount || !isMediaPage(m_item))
        return std::nullopt;
    return *mount + QLatin1Char('/') + folderName();
}

QStringList MediaBrowserModel::importerNameFilters() const
{
    const QString images = pageText(QT_TRANSLATE_NOOP("MediaBrowserView", "Images"))
        + QStringLiteral(" (*.jpg *.jpeg *.png *.heic *.heif *.gif *.bmp *.tif *.tiff *.webp)");
    QStringList videoPatterns;
    for (const QString& extension : DropIntake::videoExtensions())
        videoPatterns.append(QStringLiteral("*.") + extension);
    const QString videos = pageText(QT_TRANSLATE_NOOP("MediaBrowserView", "Videos")) + QStringLiteral(" (")
        + videoPatterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    switch (m_item) {
    case SidebarItem::photos:
        return { images };
    case SidebarItem::videos:
        return { videos };
    case SidebarItem::background:
        return { images, videos };
    default:
        return {};
    }
}

QUrl MediaBrowserModel::importerFolder() const
{
    const auto where
        = m_item == SidebarItem::videos ? QStandardPaths::MoviesLocation : QStandardPaths::PicturesLocation;
    const QString folder = QStandardPaths::writableLocation(where);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return QUrl::fromLocalFile(folder);
    return QUrl::fromLocalFile(QDir::homePath());
}

QUrl MediaBrowserModel::cropVideoURL() const
{
    if (!m_state.cropEdit)
        return {};
    if (const auto* video = std::get_if<MediaCropEdit::Video>(&m_state.cropEdit->output))
        return video->source;
    return {};
}

QVariant MediaBrowserModel::cropInitialRect() const
{
    if (!m_state.cropEdit || !m_state.cropEdit->isReEdit)
        return {};
    const auto rect = cropStates().savedCropRect(m_state.cropEdit->sourcePath);
    return rect ? QVariant(*rect) : QVariant();
}

QVariant MediaBrowserModel::cropInitialTrimStart() const
{
    if (!m_state.cropEdit || !m_state.cropEdit->isReEdit
        || !std::holds_alternative<MediaCropEdit::Video>(m_state.cropEdit->output))
        return {};
    const auto trim = cropStates().savedTrim(m_state.cropEdit->sourcePath);
    return trim ? QVariant(trim->first) : QVariant();
}

QVariant MediaBrowserModel::cropInitialTrimEnd() const
{
    if (!m_state.cropEdit || !m_state.cropEdit->isReEdit
        || !std::holds_alternative<MediaCropEdit::Video>(m_state.cropEdit->output))
        return {};
    const auto trim = cropStates().savedTrim(m_state.cropEdit->sourcePath);
    return trim ? QVariant(trim->second) : QVariant();
}

void MediaBrowserModel::addPendingWork(int delta)
{
    m_pendingWork += delta;
    Q_EMIT pendingWorkChanged();
    publish();
}

bool MediaBrowserModel::takesIntakeResult(SidebarItem startedOn) const
{
    // A page change or another job while the file was read: the result belongs to nothing shown.
    return m_item == startedOn && !m_state.cropEdit && !m_state.isConverting;
}

void MediaBrowserModel::showSyncBanner(int count)
{
    Q_EMIT syncBannerRequested(count);
    const bool dualMode = m_storage && m_storage->isDualMode();
    // The fly-out ends after the user may have left the page: the dashboard hears of it still.
    auto done = [page = QPointer(this), dashboard = m_dashboard] {
        if (dashboard)
            dashboard->reportSyncAnimationDone();
        else if (page)
            Q_EMIT page->syncAnimationDone();
    };
    auto mediaAdded = [this] {
        if (m_dashboard)
            m_dashboard->reportMediaAdded();
        else
            Q_EMIT this->mediaAdded();
    };
    m_syncBanner->show(count, dualMode, mediaAdded, std::move(done));
}

PageHost* MediaBrowserModel::dashboard() const
{
    return m_dashboard;
}

void MediaBrowserModel::setDashboard(PageHost* dashboard)
{
    if (dashboard == m_dashboard)
        return;
    m_dashboard = dashboard;
    Q_EMIT devicesChanged();
}

void MediaBrowserModel::removeTemporarySource(const QUrl& source) const
{
    if (isTemporarySource(source))
        m_workFolder->remove(source.toLocalFile());
}

void MediaBrowserModel::endJobWithoutOutput(const MediaCropEdit& job) const
{
    // Access to a file needs no ending on Linux: reading it was all that `accessed` started.
    if (const auto* video = std::get_if<MediaCropEdit::Video>(&job.output))
        removeTemporarySource(video->source);
}

void MediaBrowserModel::importerClosed()
{
    if (!m_state.isImporting)
        return;
    m_state.isImporting = false;
    Q_EMIT presentationChanged();
}

void MediaBrowserModel::importFiles(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return;
    const auto destFolder = destinationFolder();
    if (!destFolder)
        return;
    if (m_item == SidebarItem::photos && urls.size() >= 2) {
        importSeveral(this, urls, *destFolder);
        return;
    }
    const QUrl& url = urls.first();
    if (!url.isLocalFile())
        return;
    const QString path = url.toLocalFile();
    const QString name = DeviceFileNames::fatSafeBaseName(QFileInfo(path).completeBaseName());
    if (m_item == SidebarItem::photos) {
        openPicture(this, path, MediaCropEdit::Photo { *destFolder, name });
    } else if (m_item == SidebarItem::background && !DropIntake::isVideoFile(path)) {
        openPicture(this, path, MediaCropEdit::BackgroundPhoto { *destFolder, name });
    } else {
        const bool accessed = FileBookmark::startAccessing(path);
        openVideo(this, path, FileBookmark::make(path), MediaCropEdit::Video { url, *destFolder, name, accessed });
    }
}

QCoro::Task<> MediaBrowserModel::importSeveral(QPointer<MediaBrowserModel> self, QList<QUrl> urls, QString destFolder)
{
    const bool fits = co_await self->checkStorageLimit(int(urls.size()));
    if (!self || !fits)
        co_return;
    QList<BatchPhotoSource> sources;
    for (const QUrl& url : urls)
        sources.append(BatchPhotoSource::file(url));
    self->startBatchImport(std::move(sources), std::move(destFolder));
}

QCoro::Task<> MediaBrowserModel::openPicture(
    QPointer<MediaBrowserModel> self, QString path, MediaCropEdit::Output output)
{
    const SidebarItem startedOn = self->m_item;
    self->addPendingWork(1);
    // Access to the file lasts as long as it is read; nothing to end afterwards on Linux.
    FileBookmark::startAccessing(path);
    std::optional<QByteArray> bookmark = FileBookmark::make(path);
    // The bytes stay with the job: the history keeps them as the copy a later re-edit starts from,
    // whatever becomes of the file meanwhile.
    struct Read {
        QByteArray bytes;
        DecodedPictureResult decoded = std::unexpected(PictureDecodeError::unreadable());
    };
    auto readFile = [path] {
        Read result;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            result.bytes = file.readAll();
            result.decoded = decodePicture(result.bytes);
        }
        return result;
    };
    Read read = co_await runBlocking(std::move(readFile));
    DecodedPictureResult& decoded = read.decoded;
    if (!self)
        co_return;
    self->addPendingWork(-1);
    if (!self->takesIntakeResult(startedOn)) {
        self->removeTemporarySource(QUrl::fromLocalFile(path));
        co_return;
    }
    if (!decoded) {
        log::tagged(
            "Import", QStringLiteral("could not open %1: %2").arg(log::outside(path), decoded.error().description()));
        self->setImportError(MediaOutputError::openFailed().description());
        co_return;
    }
    MediaCropEdit job;
    job.image = decoded->bitmap;
    job.title = QStringLiteral("PHOTO EDIT");
    job.sourcePath = path;
    job.sourceBookmark = std::move(bookmark);
    job.originalData = std::move(read.bytes);
    if (const QString extension = QFileInfo(path).suffix(); !extension.isEmpty())
        job.originalExtension = extension;
    job.output = std::move(output);
    self->setCropEdit(std::move(job));
}

QCoro::Task<> MediaBrowserModel::openVideo(
    QPointer<MediaBrowserModel> self, QString path, std::optional<QByteArray> bookmark, MediaCropEdit::Video output)
{
    const SidebarItem startedOn = self->m_item;
    self->addPendingWork(1);
    // A page gone meanwhile takes nothing, and its temporary copy goes with it.
    PrivateWorkFolder* workFolder = self->m_workFolder;
    auto grab = firstFrame(path, self->m_videoOpener);
    std::optional<QImage> frame = co_await std::move(grab);
    if (!self) {
        if (workFolder && output.source.isLocalFile() && workFolder->holds(output.source.toLocalFile()))
            workFolder->remove(output.source.toLocalFile());
        co_return;
    }
    self->addPendingWork(-1);
    if (!self->takesIntakeResult(startedOn)) {
        self->removeTemporarySource(output.source);
        co_return;
    }
    if (!frame || frame->isNull()) {
        self->setImportError(MediaOutputError::noVideoFrame().description());
        co_return;
    }
    MediaCropEdit job;
    job.image = std::move(*frame);
    job.title = QStringLiteral("VIDEO EDIT");
    job.sourcePath = path;
    job.sourceBookmark = std::move(bookmark);
    job.output = std::move(output);
    self->setCropEdit(std::move(job));
}

void MediaBrowserModel::cancelCropEdit()
{
    if (!m_state.cropEdit)
        return;
    const MediaCropEdit job = *m_state.cropEdit;
    endJobWithoutOutput(job);
    setCropEdit(std::nullopt);
}

void MediaBrowserModel::commitCropEdit(const QRectF& cropRect, double trimStart, double trimEnd)
{
    if (!m_state.cropEdit)
        return;
    const MediaCropEdit job = *m_state.cropEdit;
    // The crop state first, so that a re-edit starts from this crop even when the output fails.
    cropStates().save(cropRect, trimStart, trimEnd, job.sourcePath);
    setCropEdit(std::nullopt);
    if (std::holds_alternative<MediaCropEdit::Photo>(job.output))
        writePhoto(this, job, cropRect);
    else if (std::holds_alternative<MediaCropEdit::BackgroundPhoto>(job.output))
        writeBackground(this, job, cropRect);
    else
        writeVideo(this, job, cropRect, trimStart, trimEnd);
}

QCoro::Task<> MediaBrowserModel::recordOutput(MediaCropEdit job, QString writtenPath, std::optional<QString> keptSource)
{
    ImportHistoryStore::Import import;
    import.sourcePath = job.sourcePath;
    import.sourceBookmark = job.sourceBookmark;
    const QFileInfo written(writtenPath);
    import.destinationName = written.fileName();
    // The folder the file went to: a photo is written while the user may already be on another
    // page.
    import.folder = QFileInfo(written.path()).fileName();
    import.originalData = job.originalData;
    import.originalExtension = job.originalExtension;
    import.originalFile = std::move(keptSource);
    ImportHistoryStore* store = &history();
    bumpRefreshID();
    showSyncBanner(1);
    co_await store->recordImport(std::move(import));
}

QCoro::Task<> MediaBrowserModel::writePhoto(QPointer<MediaBrowserModel> self, MediaCropEdit job, QRectF cropRect)
{
    const auto& out = std::get<MediaCropEdit::Photo>(job.output);
    DeviceWriteGate* gate = self->writeGate();
    self->addPendingWork(1);
    DecodedPicture picture = DecodedPicture::whole(job.image);
    std::optional<QByteArray> jpeg = co_await renderCroppedJPEGAsync(std::move(picture), cropRect);
    std::expected<QString, MediaOutputError> written = std::unexpected(MediaOutputError::renderFailed());
    if (jpeg && gate) {
        const QString base = baseNameFor(job, out.name, "jpg", out.destFolder);
        const QString destination = destinationPath(out.destFolder, base, "jpg");
        const FilePlacement placement = placementFor(job, destination);
        auto write = [bytes = *jpeg, destination, placement, gate] {
            return DeviceFileWriter::write(bytes, destination, placement, *gate);
        };
        written = co_await runBlocking(std::move(write));
    } else if (jpeg) {
        written = std::unexpected(MediaOutputError::storageClosed());
    }
    if (!self)
        co_return;
    if (!written)
        self->setImportError(written.error().description());
    else {
        const std::optional<QString> noKeptSource;
        co_await self->recordOutput(std::move(job), *written, noKeptSource);
    }
    if (self)
        self->addPendingWork(-1);
}

QCoro::Task<> MediaBrowserModel::writeBackground(QPointer<MediaBrowserModel> self, MediaCropEdit job, QRectF cropRect)
{
    const auto& out = std::get<MediaCropEdit::BackgroundPhoto>(job.output);
    DeviceWriteGate* gate = self->writeGate();
    self->addPendingWork(1);
    DecodedPicture picture = DecodedPicture::whole(job.image);
    std::optional<QByteArray> jpeg = co_await renderCroppedJPEGAsync(std::move(picture), cropRect);
    if (!self)
        co_return;
    self->addPendingWork(-1);
    if (!jpeg) {
        self->setImportError(MediaOutputError::renderFailed().description());
        co_return;
    }
    ImportingMark importing(gate);
    self->setConvertingState(true);
    std::expected<QString, MediaOutputError> written = std::unexpected(MediaOutputError::storageClosed());
    if (gate) {
        const QString base = baseNameFor(job, out.name, "avi", out.destFolder);
        const QString destination = destinationPath(out.destFolder, base, "avi");
        const FilePlacement placement = placementFor(job, destination);
        auto write = [frame = *jpeg, destination, placement, gate]() -> std::expected<QString, MediaOutputError> {
            const std::vector<QByteArray> frames(backgroundFrameCount, frame);
            const AVIMemoryChunks chunks(frames);
            const AVIContent content { chunks, backgroundFrameRate, devicePictureSide, devicePictureSide };
            auto result = writeAVI(content, destination, placement, *gate);
            if (!result) {
                if (result.error().isGateClosed())
                    return std::unexpected(MediaOutputError::storageClosed());
                return std::unexpected(MediaOutputError::writeFailed(result.error().description()));
            }
            return *result;
        };
        written = co_await runBlocking(std::move(write));
    }
    if (!self)
        co_return;
    const std::optional<QString> noKeptSource;
    if (!written)
        self->setImportError(written.error().description());
    else
        co_await self->recordOutput(job, *written, noKeptSource);
    if (self)
        self->setConvertingState(false);
}

QCoro::Task<> MediaBrowserModel::writeVideo(
    QPointer<MediaBrowserModel> self, MediaCropEdit job, QRectF cropRect, double trimStart, double trimEnd)
{
    const auto out = std::get<MediaCropEdit::Video>(job.output);
    DeviceWriteGate* gate = self->writeGate();
    ImportingMark importing(gate);
    self->setConvertingState(true);
    const QString base = baseNameFor(job, out.name, "avi", out.destFolder);
    const QString destination = destinationPath(out.destFolder, base, "avi");
    const FilePlacement placement = placementFor(job, destination);
    // Only a copy the application made itself is temporary, whatever the path looks like.
    const bool temporary = self->isTemporarySource(out.source);

    std::expected<QString, MediaOutputError> written = std::unexpected(MediaOutputError::storageClosed());
    if (gate) {
        const QUrl folder = QUrl::fromLocalFile(out.destFolder);
        auto conversion = convert(out.source, folder, base, cropRect, trimStart, trimEnd, *gate, placement);
        auto converted = co_await std::move(conversion);
        if (converted)
            written = converted->toLocalFile();
        else if (converted.error().isGateClosed())
            written = std::unexpected(MediaOutputError::storageClosed());
        else
            written = std::unexpected(MediaOutputError::writeFailed(converted.error().description()));
    }
    if (!self)
        co_return;
    if (!written) {
        self->setImportError(written.error().description());
        if (temporary)
            self->removeTemporarySource(out.source);
    } else {
        const std::optional<QString> keptSource = temporary ? std::optional(out.source.toLocalFile()) : std::nullopt;
        co_await self->recordOutput(job, *written, keptSource);
    }
    if (self)
        self->setConvertingState(false);
}

} // namespace korvel
