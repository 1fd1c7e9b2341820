/*
 * Keeps one media page's state in step with the chosen sidebar item, the USB manager and the
 * storage coordinator. Device signals meet in deviceChanged(), which picks the screen and then the
 * listing folder, while the setters change the page's own state. Where such a change can affect a
 * derived value, publish() compares a fresh snapshot with the last one and signals the
 * differences. Results that must hold the page go to the dashboard through publishHold(), and file
 * imports first pass an awaited capacity check.
 */
#include "media/library/MediaBrowserModel.h"

#include "core/Blocking.h"
#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "device/gate/DeviceFileNames.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/USBDeviceManager.h"
#include "media/edit/CropStateStore.h"
#include "media/image/PictureDecoder.h"
#include "media/library/FirstFrame.h"
#include "media/library/MediaPageLimits.h"
#include "media/write/DeviceMediaWriter.h"
#include "media/write/FileBookmark.h"
#include "media/write/ImportHistoryStore.h"
#include "net/URLOpener.h"
#include "ui/AppErrorPresenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <limits>

namespace korvel {

namespace {

// The context must equal the one in the QT_TRANSLATE_NOOP marks at the call sites. Those marks let
// the translation tools collect the texts, as a variable passed to translate() cannot be
// collected.
QString pageText(const char* source)
{
    return QCoreApplication::translate("MediaBrowserView", source);
}

} // namespace

// m_published starts as a real snapshot, so the first publish() signals only true changes.
// derived() reads the screen, the page state, the device pointers and the pending work, so those
// members have to be declared before m_published.
MediaBrowserModel::MediaBrowserModel(QObject* parent)
    : QObject(parent)
    , m_syncBanner(new SyncBanner(this))
    , m_preview(new MediaPreviewOverlay(this))
    , m_published(derived())
{
    connect(&m_listing, &MediaFolderListing::entriesChanged, this, &MediaBrowserModel::listingChanged);
    // An empty folder shows a state screen of its own.
    connect(&m_listing, &MediaFolderListing::entriesChanged, this, &MediaBrowserModel::screenChanged);
}

MediaBrowserModel::~MediaBrowserModel()
{
    // A page that goes (the user chose another) holds nothing any more.
    if (m_dashboard)
        m_dashboard->setShowingFailure(false);
}

// The old host is released before the pointer moves, or it would go on holding for a page it no
// longer shows. The new host then gets the current hold at once. Null only detaches.
void MediaBrowserModel::setDashboard(PageHost* dashboard)
{
    if (dashboard == m_dashboard)
        return;
    if (m_dashboard)
        m_dashboard->setShowingFailure(false);
    m_dashboard = dashboard;
    publishHold();
    Q_EMIT devicesChanged();
}

// Nothing watches holdsResult() for changes, so code that alters its outcome has to call this
// afterwards, as setImportError() and both ends of a batch do.
void MediaBrowserModel::publishHold()
{
    if (m_dashboard)
        m_dashboard->setShowingFailure(holdsResult());
}

// Everything is computed afresh except m_screen, which is the value deviceChanged() last chose.
MediaBrowserModel::Derived MediaBrowserModel::derived() const
{
    return { m_screen, importReady(), importButtonsEnabled(), showsDropZone(), isBusy() };
}

// The new snapshot is stored before the first signal goes out. A slot that leads back into
// publish() therefore compares with the new values and does not repeat the same change.
void MediaBrowserModel::publish()
{
    // Compared with what was last published: the device objects have already changed when their
    // signals arrive, so a value read before the change would be the new one.
    const Derived before = std::exchange(m_published, derived());
    const Derived& now = m_published;
    if (now.screen != before.screen)
        Q_EMIT screenChanged();
    // The two values share a signal but can move apart: opening a crop edit makes importReady
    // false while the buttons stay enabled, and that alone is signalled.
    if (now.importReady != before.importReady || now.importButtonsEnabled != before.importButtonsEnabled)
        Q_EMIT readinessChanged();
    if (now.showsDropZone != before.showsDropZone)
        Q_EMIT dropTargetedChanged();
    if (now.isBusy != before.isBusy)
        Q_EMIT isBusyChanged();
}

void MediaBrowserModel::setItem(SidebarItem item)
{
    // Without m_itemSet, a first item equal to m_item's initial value would be taken for no
    // change, and the listing would get no folder.
    if (m_itemSet && item == m_item)
        return;
    const bool pageChange = m_itemSet;
    m_itemSet = true;
    m_item = item;
    if (pageChange) {
        // Read before the reset, like the job below, because the signals further down depend on
        // what the old page held.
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
    // Follows the assignment of m_item, since the folder name comes from it. The screen needs no
    // new choice, as it depends on the devices alone.
    updateListingFolder();
    Q_EMIT itemChanged();
    Q_EMIT listingChanged();
    publish();
}

// The old manager is cut off from this page first, so its late signals cannot reach
// deviceChanged(). The closing call reads the new manager's state directly, without waiting for
// its first signal. Null is allowed and reads as no mount.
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

// The defaults are created once, at the first call, even if this page has services of its own.
// They are shared by the pages without any and are not deleted.
MediaPageServices& MediaBrowserModel::services() const
{
    // A page without the shell's services (a test, a view of its own): the run's defaults, which
    // outlive the page as the shell's do.
    static MediaPageServices* const defaults = new MediaPageServices();
    return m_services ? *m_services : *defaults;
}

void MediaBrowserModel::setServices(MediaPageServices* services)
{
    if (services == m_services)
        return;
    m_services = services;
    Q_EMIT devicesChanged();
}

// Works as setUsbManager() does. Without a coordinator, both import checks are false and
// writeGate() is null.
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

// Gathers the inputs for the screen choice in one plain value. A missing manager or coordinator
// leaves its fields at their defaults.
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

// All device signals end here and the whole status is read again, so the order in which they
// arrive does not matter. The screen has to be chosen before updateListingFolder(), which gives
// the listing a folder only on the listing screen.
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

// Empty both without a manager and without a mounted volume; callers treat the two alike.
std::optional<QString> MediaBrowserModel::mountPath() const
{
    return m_usb ? m_usb->mountPath() : std::nullopt;
}

// Clears the folder unless the listing screen is up, a volume is mounted and the item is a media
// page. For example, a mount at /mnt/dev and a folder name of photo would give /mnt/dev/photo.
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

// Uses at least, not equal, so a folder already over its limit still counts as full: with a
// capacity of 20, both 20 and 25 entries give true and 19 gives false. A page without a capacity
// is never full.
bool MediaBrowserModel::counterAtCapacity() const
{
    const auto capacity = MediaPageLimits::capacity(m_item);
    return capacity && entries().size() >= *capacity;
}

QString MediaBrowserModel::deleteButtonText() const
{
    return pageText(QT_TRANSLATE_NOOP("MediaBrowserView", "Delete (%1)")).arg(m_state.selectedPaths.size());
}

// Looks at the device only, so the buttons stay enabled while a job, preview or rename is open.
// importReady() adds those conditions.
bool MediaBrowserModel::importButtonsEnabled() const
{
    return mountPath().has_value() && m_storage && m_storage->isStorageReady();
}

// The stricter test, which dropItems() applies before it takes anything: the device must be
// writable and the page idle. Code that changes one of these conditions has to call publish()
// afterwards, or the view is not told.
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
    // The last published value is compared with a fresh one so that one change gives one signal.
    // If the zone's visibility stays the same, the signal comes from here; if it changes,
    // publish() sends it.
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

// An open preview makes importReady() false, hence the publish(). The same holds for the rename
// target below.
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

// Only replaces the job. A temporary source of the old one is not removed here; that takes
// endJobWithoutOutput(), called with the old job.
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

// This is a flag, not a count: one false ends the busy state however many jobs set it. That is why
// batchTask() clears it only while its generation is still the newest.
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
    publishHold();
}

// The counter gives observers a new value each time, even if the folder's entries turn out the
// same. rereadListing() reads the folder without that signal.
void MediaBrowserModel::bumpRefreshID()
{
    ++m_state.refreshID;
    Q_EMIT refreshIDChanged();
    m_listing.refresh();
}

// The item and mount are those at the time of the call. The page may change while the check is
// awaited, so handleDrop() compares the item again when it resumes.
QCoro::Task<bool> MediaBrowserModel::checkStorageLimit(int adding)
{
    return services().checkCapacity(m_item, mountPath(), adding, services().presenter());
}

void MediaBrowserModel::pressDelete()
{
    if (m_state.selectedPaths.isEmpty())
        return;
    requestDelete(m_state.selectedPaths);
}

// Deletes nothing: it stores the paths and asks for the dialog. They are kept apart from the
// selection, so a later change of selection does not alter what is being confirmed.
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
    // The pending paths stay in place; only the dialog's flag is cleared.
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

// The page can be destroyed during the wait, so it is held by a QPointer and tested before it is
// touched again. The check asks for room for one file, as nothing has been picked yet.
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
    // A QCoro task starts at once and runs on when its task object is dropped, so nothing needs to
    // await it here.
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
    // The action is looked up at the moment of the press, so it belongs to the screen the page has
    // now.
    switch (screenContent().action) {
    case MediaScreenAction::tryAgain:
        if (m_storage)
            m_storage->retryAfterFailure();
        break;
    case MediaScreenAction::showInFileManager:
        // The path of a refused volume is passed along as well, since such a volume may have no
        // mount path. Nothing opens without a valid folder and an opener.
        if (const QUrl folder
            = MediaStateScreen::folderHoldingVolume(mountPath(), m_usb ? m_usb->refusedVolumePath() : std::nullopt);
            folder.isValid() && services().urlOpener())
            services().urlOpener()->open(folder);
        break;
    case MediaScreenAction::none:
        break;
    }
}

void MediaBrowserModel::closeImportError()
{
    setImportError(std::nullopt);
}

DeviceWriteGate* MediaBrowserModel::writeGate() const
{
    return m_storage ? &m_storage->writeGate() : nullptr;
}

ImportHistoryStore& MediaBrowserModel::history() const
{
    return services().history();
}

DeviceMediaWriter& MediaBrowserModel::writer() const
{
    return services().writer();
}

CropStateStore& MediaBrowserModel::cropStates() const
{
    return services().cropStates();
}

// Decides what may be deleted: only a local file held by the private work folder counts, so a file
// the user picked elsewhere is left alone. Without a work folder nothing is temporary.
bool MediaBrowserModel::isTemporarySource(const QUrl& source) const
{
    PrivateWorkFolder* workFolder = services().workFolder();
    return workFolder && source.isLocalFile() && workFolder->holds(source.toLocalFile());
}

// Builds the same path as the listing's folder but does not require the listing screen.
std::optional<QString> MediaBrowserModel::destinationFolder() const
{
    const auto mount = mountPath();
    if (!mount || !isMediaPage(m_item))
        return std::nullopt;
    return *mount + QLatin1Char('/') + folderName();
}

// Calls have to balance, because importReady() needs exactly zero. Two overlapping reads take the
// count through 1, 2, 1 and 0, and only the last step makes the page ready again.
void MediaBrowserModel::addPendingWork(int delta)
{
    m_pendingWork += delta;
    Q_EMIT pendingWorkChanged();
    publish();
}

// Looser than importReady(): pending work, an open preview or a rename does not reject the result.
bool MediaBrowserModel::takesIntakeResult(SidebarItem startedOn) const
{
    // A page change or another job while the file was read: the result belongs to nothing shown.
    return m_item == startedOn && !m_state.cropEdit && !m_state.isConverting;
}

// Both callbacks capture a guarded pointer to the services and not the page, so they can still run
// after the page has gone and do nothing once the services have gone too.
void MediaBrowserModel::showSyncBanner(int count)
{
    Q_EMIT syncBannerRequested(count);
    const bool dualMode = m_storage && m_storage->isDualMode();
    // The fly-out ends after the user may have left the page: the shell hears of it still.
    auto done = [services = QPointer(&services())] {
        if (services)
            Q_EMIT services->syncAnimationDone();
    };
    auto mediaAdded = [services = QPointer(&services())] {
        if (services)
            Q_EMIT services->mediaAdded();
    };
    m_syncBanner->show(count, dualMode, std::move(mediaAdded), std::move(done));
}

// The test also proves that the work folder exists, so it can be used here without another null
// check.
void MediaBrowserModel::removeTemporarySource(const QUrl& source) const
{
    if (isTemporarySource(source))
        services().workFolder()->remove(source.toLocalFile());
}

// Only a video job names a source to remove; other outputs need nothing. It works on the job
// passed in, not on m_state, because setItem() has already reset the state by then.
void MediaBrowserModel::endJobWithoutOutput(const MediaCropEdit& job) const
{
    // Access to a file needs no ending on Linux: reading it was all that `accessed` started.
    if (const auto* video = std::get_if<MediaCropEdit::Video>(&job.output))
        removeTemporarySource(video->source);
}

} // namespace korvel
