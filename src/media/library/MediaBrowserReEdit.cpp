// The media page's re-edit of device files and its full-size viewers.

#include "core/Blocking.h"
#include "media/image/PictureDecoder.h"
#include "media/library/DropIntake.h"
#include "media/library/FirstFrame.h"
#include "media/library/MediaBrowserModel.h"
#include "media/library/ReEditSource.h"
#include "media/write/FileBookmark.h"
#include "media/write/ImportHistoryStore.h"
#include "media/write/MediaOutputError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace korvel {

// What the new history record says the re-edited file was made from, when that is not the file
// opened (the history's kept copy stands in for the user's original).
struct MediaBrowserModel::ReEditOrigin {
    // Empty when the file being opened is itself the source; openReEdit() then records the opened
    // path instead.
    std::optional<QString> sourcePath;
    std::optional<QByteArray> sourceBookmark;
};

namespace {

// The context here must equal the one in the QT_TRANSLATE_NOOP marks below, or the lookup misses
// and the untranslated source text is shown.
QString reEditText(const char* source)
{
    return QCoreApplication::translate("MediaBrowserView", source);
}

} // namespace

void MediaBrowserModel::reEditDeviceFile(const QUrl& deviceFile)
{
    if (!deviceFile.isLocalFile() || !isMediaPage(m_item))
        return;
    reEditFromHistory(this, deviceFile);
}

QCoro::Task<> MediaBrowserModel::reEditFromHistory(QPointer<MediaBrowserModel> self, QUrl deviceFile)
{
    // Page and folder name are taken before the wait for the history, so the choice is made for
    // the page the user started from. If the page has changed by the time the records arrive, the
    // request is dropped without a message.
    const SidebarItem startedOn = self->m_item;
    const QString folder = self->folderName();
    QList<ImportRecord> records = co_await self->history().records();
    if (!self || self->m_item != startedOn)
        co_return;
    const ReEditSource chosen = ReEditSource::choose(records, deviceFile, folder, &FileBookmark::startAccessing);
    ReEditOrigin origin;
    // A kept copy is only what gets opened: the new record goes on naming the source of the old
    // record, so repeated re-edits do not end up pointing at the copy.
    if (chosen.isKeptCopy) {
        origin.sourcePath = chosen.recordSourcePath;
        origin.sourceBookmark = chosen.recordSourceBookmark;
    }
    self->openReEdit(chosen.source, deviceFile, chosen.accessed, origin);
}

void MediaBrowserModel::openInEditor(const QUrl& source, const QUrl& deviceFile, bool accessed)
{
    // The empty origin makes openReEdit() record `source` itself and make a new bookmark for it.
    openReEdit(source, deviceFile, accessed, {});
}

void MediaBrowserModel::openReEdit(
    const QUrl& source, const QUrl& deviceFile, bool accessed, const ReEditOrigin& origin)
{
    // Access to a file needs no ending on Linux: reading it was all that starting it did.
    const auto destFolder = destinationFolder();
    // Without a destination folder the edit would have nowhere to write, so no job is built.
    if (!destFolder)
        return;
    // The output is named after the device file, not after the source, which may be called
    // something else. Only the last extension goes: "trip.day1.mp4" gives "trip.day1".
    const QString name = QFileInfo(deviceFile.path()).completeBaseName();
    const QString path = source.toLocalFile();

    MediaCropEdit job;
    job.isReEdit = true;
    job.sourcePath = origin.sourcePath.value_or(path);
    // The bookmark has to belong to the path recorded above. With a recorded origin its bookmark
    // is taken as it is, even when there is none, because one made from `path` would lead to the
    // kept copy.
    job.sourceBookmark = origin.sourcePath ? origin.sourceBookmark : FileBookmark::make(path);
    // The kind is decided by the file that is opened, since that is the one to be decoded.
    if (DropIntake::isVideoFile(path)) {
        job.title = QStringLiteral("VIDEO EDIT");
        job.output = MediaCropEdit::Video { source, *destFolder, name, accessed };
        openReEditVideo(this, std::move(job), path);
        return;
    }
    job.title = QStringLiteral("PHOTO EDIT");
    if (m_item == SidebarItem::background)
        job.output = MediaCropEdit::BackgroundPhoto { *destFolder, name };
    else
        job.output = MediaCropEdit::Photo { *destFolder, name };
    openReEditPicture(this, std::move(job), path);
}

QCoro::Task<> MediaBrowserModel::openReEditPicture(QPointer<MediaBrowserModel> self, MediaCropEdit job, QString path)
{
    const SidebarItem startedOn = self->m_item;
    // Counted up before the wait and down as soon as the result is back, ahead of the checks that
    // may drop it. An early return placed between the two would leave the page busy for good.
    self->addPendingWork(1);
    // The reader holds its own copy of the path and nothing of the model, which may be destroyed
    // while the file is being read.
    auto read = [path]() -> std::optional<QImage> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        auto decoded = decodePicture(file.readAll());
        // A picture that decodes to a null bitmap counts as a failure too, so the crop editor is
        // not opened on nothing.
        if (!decoded || decoded->bitmap.isNull())
            return std::nullopt;
        return decoded->bitmap;
    };
    std::optional<QImage> picture = co_await runBlocking(std::move(read));
    if (!self)
        co_return;
    self->addPendingWork(-1);
    // A result that the page no longer takes is dropped before the error check, so a late failure
    // is not reported there either.
    if (!self->takesIntakeResult(startedOn))
        co_return;
    if (!picture) {
        self->setImportError(reEditText(QT_TRANSLATE_NOOP("MediaBrowserView", "Could not open the source file.")));
        co_return;
    }
    job.image = std::move(*picture);
    self->setCropEdit(std::move(job));
}

QCoro::Task<> MediaBrowserModel::openReEditVideo(QPointer<MediaBrowserModel> self, MediaCropEdit job, QString path)
{
    const SidebarItem startedOn = self->m_item;
    self->addPendingWork(1);
    auto grab = firstFrame(path);
    std::optional<QImage> frame = co_await std::move(grab);
    if (!self)
        co_return;
    self->addPendingWork(-1);
    if (!self->takesIntakeResult(startedOn))
        co_return;
    if (!frame) {
        self->setImportError(MediaOutputError::noVideoFrame().description());
        co_return;
    }
    // The still frame takes the place a photo has in the job; the video itself is reached through
    // the source in job.output.
    job.image = std::move(*frame);
    self->setCropEdit(std::move(job));
}

void MediaBrowserModel::openPreview(const QUrl& url, const QList<QUrl>& files)
{
    if (!url.isLocalFile())
        return;
    m_state.previewFiles = files;
    setPreviewURL(url);
    m_preview->open(url, files, destinationFolder());
}

void MediaBrowserModel::closePreview()
{
    m_preview->close();
    m_state.previewFiles.clear();
    setPreviewURL(std::nullopt);
}

void MediaBrowserModel::editFromPreview(const QUrl& url)
{
    // The viewer is closed first, so its file list and URL are cleared before the crop editor can
    // open.
    closePreview();
    reEditDeviceFile(url);
}

} // namespace korvel
