// The media page's import from the photo library picker.

#include "core/Blocking.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "device/storage/DeviceWriteGate.h"
#include "media/image/PictureDecoder.h"
#include "media/library/FirstFrame.h"
#include "media/library/MediaBrowserModel.h"
#include "media/library/MovieFile.h"
#include "media/write/DeviceMediaWriter.h"
#include "media/write/MediaOutputError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace korvel {

namespace {

// Looks texts up under the context "MediaBrowserView", the one the QT_TRANSLATE_NOOP marks below
// use; under a different context the lookup would miss and the source text would show
// untranslated.
QString pickerText(const char* source)
{
    return QCoreApplication::translate("MediaBrowserView", source);
}

// For the log only: 1.234 seconds elapsed gives "1.23".
QString seconds(Nanos elapsed)
{
    return QString::number(toSeconds(elapsed), 'f', 2);
}

// Whole seconds since 1970 on the application's clock: picked items are named after them.
QString secondsSince1970()
{
    return QString::number(Clock::instance().wallNow().toSecsSinceEpoch());
}

} // namespace

void MediaBrowserModel::pickerClosed()
{
    // pickFiles() has already cleared the flag when the dialog's own closing arrives, so the
    // second call must emit nothing.
    if (!m_state.isPhotoPickerPresented)
        return;
    m_state.isPhotoPickerPresented = false;
    Q_EMIT presentationChanged();
}

void MediaBrowserModel::pickFiles(const QList<QUrl>& urls)
{
    pickerClosed();
    handlePickerSelection(PhotoLibraryPicker::itemsFor(urls));
}

void MediaBrowserModel::handlePickerSelection(PhotoLibraryItems items)
{
    if (items.isEmpty())
        return;
    // The returned task is dropped on purpose: the coroutine owns its arguments and runs on
    // without it.
    importPickerItems(std::move(items));
}

QCoro::Task<> MediaBrowserModel::importPickerItems(PhotoLibraryItems items)
{
    // `this` becomes a QPointer here, which lets the coroutine notice after each wait that the
    // page was destroyed.
    return pickerImport(this, std::move(items));
}

void MediaBrowserModel::setConvertingMessage(const QString& message)
{
    if (message == m_state.convertingMessage)
        return;
    m_state.convertingMessage = message;
    Q_EMIT convertingChanged();
}

// Sends a selection one of three ways: several photos to the batch, a movie to
// importPickedVideo(), a single picture through decoding to the crop editor. `self` must be alive
// at the call, since it is used unchecked until the first wait.
QCoro::Task<> MediaBrowserModel::pickerImport(QPointer<MediaBrowserModel> self, PhotoLibraryItems items)
{
    const auto destFolder = self->destinationFolder();
    if (!destFolder)
        co_return;
    // The user can move to another page during a wait; the page noted here is what the result is
    // later checked against.
    const SidebarItem startedOn = self->m_item;
    // Two photos on the Photos page make a batch, one goes to the crop editor. On the other pages
    // only the first item is taken, however many arrive.
    if (startedOn == SidebarItem::photos && items.size() >= 2) {
        const bool fits = co_await self->checkStorageLimit(int(items.size()));
        if (!self || !fits)
            co_return;
        // The batch runs to its end even when the page goes; the picker's task waits for it.
        QList<BatchPhotoSource> sources;
        // Each source keeps a shared pointer to its item and loads the bytes only when called, so
        // building the list reads no photo.
        for (const auto& picked : items)
            sources.append(
                BatchPhotoSource::picker([picked] { return picked->loadData(); }, picked->preferredExtension()));
        auto running = self->runBatchImport(std::move(sources), *destFolder);
        co_await std::move(running);
        co_return;
    }
    if (items.isEmpty())
        co_return;
    const std::shared_ptr<const PhotoLibraryItem> item = items.first();

    // The item's kind decides here, not the page. Source and name stay empty until the movie has
    // been copied.
    if (item->isVideo()) {
        auto video = importPickedVideo(self, item, MediaCropEdit::Video { {}, *destFolder, {}, false });
        co_await std::move(video);
        co_return;
    }

    // Captures the item alone, never the page, which may go while this runs. Missing, empty and
    // undecodable data all end as nullopt and share one error message.
    auto load = [item]() -> std::optional<std::pair<QByteArray, QImage>> {
        std::optional<QByteArray> bytes = item->loadData();
        if (!bytes || bytes->isEmpty())
            return std::nullopt;
        auto decoded = decodePicture(*bytes);
        if (!decoded || decoded->bitmap.isNull())
            return std::nullopt;
        return std::pair { std::move(*bytes), decoded->bitmap };
    };
    auto loaded = co_await runBlocking(std::move(load));
    // Comes before the failure check, so a page that no longer takes the result shows no error
    // either.
    if (!self || !self->takesIntakeResult(startedOn))
        co_return;
    if (!loaded) {
        self->setImportError(
            pickerText(QT_TRANSLATE_NOOP("MediaBrowserView", "Could not load the image from Photos.")));
        co_return;
    }
    const QString name = QStringLiteral("IMG_") + secondsSince1970();
    MediaCropEdit job;
    job.image = std::move(loaded->second);
    job.title = QStringLiteral("PHOTO EDIT");
    // The undecoded bytes travel with the job beside the bitmap, together with their extension.
    job.originalData = std::move(loaded->first);
    job.originalExtension = item->preferredExtension();
    if (startedOn == SidebarItem::background)
        job.output = MediaCropEdit::BackgroundPhoto { *destFolder, name };
    else
        job.output = MediaCropEdit::Photo { *destFolder, name };
    self->setCropEdit(std::move(job));
}

// Copies the movie into the work folder, grabs its first frame and opens a crop job on the copy.
// After both waits the page must still exist, be on the same item and have no crop job open;
// otherwise the copy is discarded.
QCoro::Task<> MediaBrowserModel::importPickedVideo(
    QPointer<MediaBrowserModel> self, std::shared_ptr<const PhotoLibraryItem> item, MediaCropEdit::Video output)
{
    const SidebarItem startedOn = self->m_item;
    const QString busyMessage = self->m_state.convertingMessage;
    PrivateWorkFolder* workFolder = self->services().workFolder();
    // Set before the converting state, so the overlay never appears with the previous message.
    self->setConvertingMessage(pickerText(QT_TRANSLATE_NOOP("MediaBrowserView", "Loading video from Photos…")));
    self->setConvertingState(true);
    DeviceMediaWriter::ImportingMark importing(self->writeGate());
    // Every way out puts the page's busy state back as it was.
    auto endBusy = [&] {
        // Released ahead of the page check, because the mark must be lifted even when the page is
        // gone.
        importing.release();
        if (!self)
            return;
        self->setConvertingState(false);
        self->setConvertingMessage(busyMessage);
    };

    log::tagged("PhotoPicker", QStringLiteral("loadTransferable start"));
    const Nanos t0 = Clock::instance().now();
    std::optional<QString> folder;
    // Without a work folder nothing is copied, and the import ends in the same error as a failed
    // copy.
    if (workFolder) {
        if (auto made = workFolder->folder(QStringLiteral("PhotoPicker")))
            folder = *made;
    }
    const std::optional<QString> received = item->movieFile();
    MovieFile::Received copied;
    if (folder && received) {
        auto copy = [from = *received, to = *folder] { return MovieFile::receive(from, to); };
        copied = co_await runBlocking(std::move(copy));
        log::tagged("MovieFile",
            QStringLiteral("received from Photos: %1, ext=%2, size=%3KB")
                .arg(log::outside(copied.receivedName), copied.extension)
                .arg(copied.sizeKB));
        if (copied.copy)
            log::tagged("MovieFile", QStringLiteral("copyItem done — %1s").arg(seconds(Clock::instance().now() - t0)));
    }
    auto removeCopy = [&] {
        if (copied.copy && workFolder)
            workFolder->remove(*copied.copy);
    };
    // The page changed, or another job opened meanwhile: the copy belongs to nothing shown.
    if (!self || self->m_item != startedOn || self->m_state.cropEdit) {
        removeCopy();
        endBusy();
        co_return;
    }
    // Covers three cases: no folder, no movie file from the item, or a copy that failed.
    if (!copied.copy) {
        endBusy();
        self->setImportError(
            pickerText(QT_TRANSLATE_NOOP("MediaBrowserView", "Could not load the video from Photos.")));
        co_return;
    }
    log::tagged("PhotoPicker",
        QStringLiteral("loadTransferable done — %1s, url: %2")
            .arg(seconds(Clock::instance().now() - t0), log::outside(QFileInfo(*copied.copy).fileName())));
    const QString name = QStringLiteral("VID_") + secondsSince1970();

    const Nanos t1 = Clock::instance().now();
    log::tagged("PhotoPicker", QStringLiteral("firstFrame start"));
    auto grab = firstFrame(*copied.copy);
    std::optional<QImage> frame = co_await std::move(grab);
    // The same test again: the page may have changed while the frame was being read.
    if (!self || self->m_item != startedOn || self->m_state.cropEdit) {
        removeCopy();
        endBusy();
        co_return;
    }
    if (!frame) {
        endBusy();
        // No job will take the copy over, so it is removed here.
        removeCopy();
        self->setImportError(MediaOutputError::noVideoFrame().description());
        co_return;
    }
    log::tagged("PhotoPicker", QStringLiteral("firstFrame done — %1s").arg(seconds(Clock::instance().now() - t1)));
    // The busy state ends before the editor opens, restoring the earlier message.
    endBusy();
    MediaCropEdit job;
    job.image = std::move(*frame);
    job.title = QStringLiteral("VIDEO EDIT");
    // From here the copy belongs to the job, and this function no longer removes it.
    job.sourcePath = *copied.copy;
    output.source = QUrl::fromLocalFile(*copied.copy);
    output.name = name;
    output.accessed = false;
    job.output = std::move(output);
    self->setCropEdit(std::move(job));
}

} // namespace korvel
