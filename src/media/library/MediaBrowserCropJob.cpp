// The media page's crop jobs: opened from a chosen file, cancelled, or committed and written
// through the device media writer.
#include "core/Blocking.h"
#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "device/gate/DeviceFileNames.h"
#include "device/storage/DeviceWriteGate.h"
#include "media/edit/CropStateStore.h"
#include "media/image/PictureDecoder.h"
#include "media/library/FirstFrame.h"
#include "media/library/MediaBrowserModel.h"
#include "media/write/DeviceMediaWriter.h"
#include "media/write/FileBookmark.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace korvel {

namespace {

QString cropJobText(const char* source)
{
    return QCoreApplication::translate("MediaBrowserView", source);
}

} // namespace

// The video patterns come from the list that the drop rules use, so dialog and drop agree on
// extensions. A page without import gets an empty list.
QStringList MediaBrowserModel::importerNameFilters() const
{
    const QString images = cropJobText(QT_TRANSLATE_NOOP("MediaBrowserView", "Images"))
        + QStringLiteral(" (*.jpg *.jpeg *.png *.heic *.heif *.gif *.bmp *.tif *.tiff *.webp)");
    QStringList videoPatterns;
    for (const QString& extension : DropIntake::videoExtensions())
        videoPatterns.append(QStringLiteral("*.") + extension);
    const QString videos = cropJobText(QT_TRANSLATE_NOOP("MediaBrowserView", "Videos")) + QStringLiteral(" (")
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
    // A configured folder need not exist, so the home folder steps in when it is missing.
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

// An invalid variant means that there is no saved crop to start from. Only a re-edit looks one up,
// under the source's path, which is also the key commitCropEdit() saves with.
QVariant MediaBrowserModel::cropInitialRect() const
{
    if (!m_state.cropEdit || !m_state.cropEdit->isReEdit)
        return {};
    const auto rect = cropStates().savedCropRect(m_state.cropEdit->sourcePath);
    return rect ? QVariant(*rect) : QVariant();
}

QVariant MediaBrowserModel::cropInitialTrimStart() const
{
    // A re-edited picture has no trim, so the kind of output is checked before the store is asked.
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

void MediaBrowserModel::importerClosed()
{
    // A second call changes nothing and sends no signal.
    if (!m_state.isImporting)
        return;
    m_state.isImporting = false;
    Q_EMIT presentationChanged();
}

// Sorts chosen files into three ways: several photos go to the batch import, one picture or one
// video to the crop editor. Outside the photo batch only the first URL is used, and it must be a
// local file. Without a destination folder nothing happens.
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
    // Only the last extension goes, so "My.Trip.jpg" is handed on as "My.Trip" to be made fit for
    // FAT.
    const QString name = DeviceFileNames::fatSafeBaseName(QFileInfo(path).completeBaseName());
    if (m_item == SidebarItem::photos) {
        openPicture(this, path, MediaCropEdit::Photo { *destFolder, name });
    } else if (m_item == SidebarItem::background && !DropIntake::isVideoFile(path)) {
        // On the background page anything without a video extension is tried as a picture; if it
        // is none, decoding fails and the user is told.
        openPicture(this, path, MediaCropEdit::BackgroundPhoto { *destFolder, name });
    } else {
        // Access starts before the bookmark is made, and the result travels in the job, so that
        // the job's end can tell whether there is access to give back.
        const bool accessed = FileBookmark::startAccessing(path);
        openVideo(this, path, FileBookmark::make(path), MediaCropEdit::Video { url, *destFolder, name, accessed });
    }
}

QCoro::Task<> MediaBrowserModel::importSeveral(QPointer<MediaBrowserModel> self, QList<QUrl> urls, QString destFolder)
{
    // The limit is checked once for the whole batch, before any source is queued, so a batch that
    // doesn't fit is not started in part.
    const bool fits = co_await self->checkStorageLimit(int(urls.size()));
    // `self` is tested first because the page may be gone after the wait.
    if (!self || !fits)
        co_return;
    QList<BatchPhotoSource> sources;
    for (const QUrl& url : urls)
        sources.append(BatchPhotoSource::file(url));
    self->startBatchImport(std::move(sources), std::move(destFolder));
}

// Reads and decodes on a worker thread, then opens the editor with a complete job. After the wait
// come the checks in a fixed order: is the page alive, does it still take the result, did decoding
// work.
QCoro::Task<> MediaBrowserModel::openPicture(
    QPointer<MediaBrowserModel> self, QString path, MediaCropEdit::Output output)
{
    // The page may switch to another item during the wait; this value lets takesIntakeResult()
    // notice.
    const SidebarItem startedOn = self->m_item;
    // Balanced by the -1 right after the wait. If the model is gone, its counter went with it and
    // needs no balancing.
    self->addPendingWork(1);
    // Access to the file lasts as long as it is read; nothing to end afterwards on Linux.
    FileBookmark::startAccessing(path);
    std::optional<QByteArray> bookmark = FileBookmark::make(path);
    // The bytes stay with the job: the history keeps them as the copy a later re-edit starts from,
    // whatever becomes of the file meanwhile.
    struct Read {
        QByteArray bytes;
        // Starts as a failure, so a file that can't be opened takes the same path as one that
        // can't be decoded.
        DecodedPictureResult decoded = std::unexpected(PictureDecodeError::unreadable());
    };
    // Runs off the GUI thread, so it holds its own copy of the path and touches no member of the
    // model.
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
        // The log gets the decoder's reason and the path, the user only a general text.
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
    // The extension stays unset when the file has none, instead of being stored as an empty text.
    if (const QString extension = QFileInfo(path).suffix(); !extension.isEmpty())
        job.originalExtension = extension;
    job.output = std::move(output);
    self->setCropEdit(std::move(job));
}

// The video counterpart of openPicture(): it fetches only the first frame for the editor, not the
// file's bytes. The source must therefore stay readable until writeVideo() has converted it.
QCoro::Task<> MediaBrowserModel::openVideo(
    QPointer<MediaBrowserModel> self, QString path, std::optional<QByteArray> bookmark, MediaCropEdit::Video output)
{
    const SidebarItem startedOn = self->m_item;
    self->addPendingWork(1);
    // A page gone meanwhile takes nothing, and its temporary copy goes with it.
    PrivateWorkFolder* workFolder = self->services().workFolder();
    auto grab = firstFrame(path);
    std::optional<QImage> frame = co_await std::move(grab);
    if (!self) {
        // The model can't be asked any more, so the work folder decides: only a file it holds is
        // removed, and a video the user chose from elsewhere stays.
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
    // A copy, because setCropEdit() below clears the state the job lives in.
    const MediaCropEdit job = *m_state.cropEdit;
    endJobWithoutOutput(job);
    setCropEdit(std::nullopt);
}

// Closes the editor and starts the writing that fits the job's output. The write runs on as a
// coroutine, so this returns before the file is done; errors reach the user through
// setImportError().
void MediaBrowserModel::commitCropEdit(const QRectF& cropRect, double trimStart, double trimEnd)
{
    if (!m_state.cropEdit)
        return;
    const MediaCropEdit job = *m_state.cropEdit;
    // The crop state first, so that a re-edit starts from this crop even when the output fails.
    cropStates().save(cropRect, trimStart, trimEnd, job.sourcePath);
    // Cleared before the write starts, so the editor is free for the next job while this one is
    // written. `job` is a copy and outlives this.
    setCropEdit(std::nullopt);
    if (std::holds_alternative<MediaCropEdit::Photo>(job.output))
        writePhoto(this, job, cropRect);
    else if (std::holds_alternative<MediaCropEdit::BackgroundPhoto>(job.output))
        writeBackground(this, job, cropRect);
    else
        writeVideo(this, job, cropRect, trimStart, trimEnd);
}

// Tells the page about the new file, then saves its origin in the history. `job` is a reference,
// so the caller must await this call, which keeps its own job alive, and everything needed from it
// is copied before the wait.
QCoro::Task<> MediaBrowserModel::recordOutput(
    const MediaCropEdit& job, QString writtenPath, std::optional<QString> keptSource)
{
    MediaOrigin origin { job.sourcePath, job.sourceBookmark, job.originalData, job.originalExtension };
    DeviceMediaWriter* writer = &this->writer();
    QPointer<MediaBrowserModel> self(this);
    // The refresh and the banner come before the history is saved: the file is already on the
    // device, and a history failure must not hide it.
    bumpRefreshID();
    showSyncBanner(1);
    auto recording = writer->record(std::move(origin), std::move(writtenPath), std::move(keptSource));
    const auto recorded = co_await std::move(recording);
    // The recording doesn't need the page; if the page closes meanwhile, only the message is
    // dropped.
    if (!recorded && self)
        self->tellHistoryFailure(recorded.error());
}

void MediaBrowserModel::tellHistoryFailure(const ImportHistoryError& error)
{
    AppErrorPresenter* presenter = services().presenter();
    // When the history doesn't want its failures told, or there is no presenter, this one passes
    // silently.
    if (!history().tellsOfFailure() || !presenter)
        return;
    presenter->present(QCoreApplication::translate("MediaBrowserView",
        "The file is on the device, but Korvel could not save its import history, so it cannot be cropped "
        "again from the original later: %1")
                           .arg(error.description()));
}

namespace {

// A re-edit replaces its own file; anything else is a new file under a free name.
MediaDestination destinationOf(const MediaCropEdit& job, const QString& folder, const QString& name)
{
    return job.isReEdit ? MediaDestination::reEdit(folder, name) : MediaDestination::newFile(folder, name);
}

} // namespace

// Renders the crop, writes the JPEG and records it. The pending work covers all three steps, so it
// drops only after the history is done.
QCoro::Task<> MediaBrowserModel::writePhoto(QPointer<MediaBrowserModel> self, MediaCropEdit job, QRectF cropRect)
{
    // Refers into `job`, which the coroutine holds by value, so it stays valid across the waits.
    const auto& out = std::get<MediaCropEdit::Photo>(job.output);
    // Gate and writer are fetched before the first wait, since `self` may be gone later. A photo
    // whose page closes during rendering is still written, though not recorded.
    DeviceWriteGate* gate = self->writeGate();
    DeviceMediaWriter* writer = &self->writer();
    self->addPendingWork(1);
    auto rendering = DeviceMediaWriter::renderPhoto(job.image, cropRect);
    std::optional<QByteArray> jpeg = co_await std::move(rendering);
    // Already holds the right error for a failed rendering; only a successful one replaces it with
    // the writer's result.
    MediaWriteResult written = std::unexpected(MediaOutputError::renderFailed());
    if (jpeg) {
        auto writing = writer->writePhoto(gate, std::move(*jpeg), destinationOf(job, out.destFolder, out.name));
        written = co_await std::move(writing);
    }
    if (!self)
        co_return;
    if (!written)
        self->setImportError(written.error().description());
    else {
        const std::optional<QString> noKeptSource;
        co_await self->recordOutput(job, *written, noKeptSource);
    }
    // Tested again because the page may also close while the history is being saved.
    if (self)
        self->addPendingWork(-1);
}

QCoro::Task<> MediaBrowserModel::writeBackground(QPointer<MediaBrowserModel> self, MediaCropEdit job, QRectF cropRect)
{
    const auto& out = std::get<MediaCropEdit::BackgroundPhoto>(job.output);
    DeviceWriteGate* gate = self->writeGate();
    DeviceMediaWriter* writer = &self->writer();
    self->addPendingWork(1);
    auto rendering = DeviceMediaWriter::renderPhoto(job.image, cropRect);
    std::optional<QByteArray> jpeg = co_await std::move(rendering);
    // Unlike writePhoto(), this stops when the page closes during rendering, and nothing is
    // written.
    if (!self)
        co_return;
    // Pending work covers only the rendering here; from then on the converting state shows that
    // the page is busy.
    self->addPendingWork(-1);
    if (!jpeg) {
        self->setImportError(MediaOutputError::renderFailed().description());
        co_return;
    }
    // Lives in the coroutine's frame until it ends, so the mark spans both the write and the
    // recording on every way out.
    DeviceMediaWriter::ImportingMark importing(gate);
    self->setConvertingState(true);
    auto writing = writer->writeBackground(gate, std::move(*jpeg), destinationOf(job, out.destFolder, out.name));
    const MediaWriteResult written = co_await std::move(writing);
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

// Converts the video straight from its source, so there is no rendering step and no pending work;
// the converting state spans the whole job. What becomes of a temporary source depends on the
// outcome: removed on failure, handed to the history on success.
QCoro::Task<> MediaBrowserModel::writeVideo(
    QPointer<MediaBrowserModel> self, MediaCropEdit job, QRectF cropRect, double trimStart, double trimEnd)
{
    const auto out = std::get<MediaCropEdit::Video>(job.output);
    DeviceWriteGate* gate = self->writeGate();
    DeviceMediaWriter* writer = &self->writer();
    DeviceMediaWriter::ImportingMark importing(gate);
    self->setConvertingState(true);
    // Only a copy the application made itself is temporary, whatever the path looks like.
    const bool temporary = self->isTemporarySource(out.source);
    auto writing = writer->writeVideo(
        gate, out.source, destinationOf(job, out.destFolder, out.name), cropRect, trimStart, trimEnd);
    const MediaWriteResult written = co_await std::move(writing);
    if (!self)
        co_return;
    // Nothing can be edited again after a failure, so a temporary copy has no further use. A file
    // the user chose is left alone.
    if (!written) {
        self->setImportError(written.error().description());
        if (temporary)
            self->removeTemporarySource(out.source);
    } else {
        // Passed only for a temporary copy, which is the one source nobody else keeps. For the
        // user's own file the history gets just its path and bookmark.
        const std::optional<QString> keptSource = temporary ? std::optional(out.source.toLocalFile()) : std::nullopt;
        co_await self->recordOutput(job, *written, keptSource);
    }
    // Cleared after the recording, on success and failure alike, unless the page closed during
    // that last wait.
    if (self)
        self->setConvertingState(false);
}

} // namespace korvel
