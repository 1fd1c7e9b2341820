/*
 * Turns pictures and videos into files on the device volume and enters them in the import history.
 * For a single output the name and placement are settled first, the writing is awaited, and the
 * path that comes back, not the one asked for, belongs in record. A batch item instead reads,
 * writes and stages its kept copy in one job, then goes to recordBatchItem, with flushBatch after
 * the last one. The jobs get copies of what they need from the writer but only a pointer to the
 * gate, which has to outlive them.
 */
#include "media/write/DeviceMediaWriter.h"

#include "core/Blocking.h"
#include "device/gate/DeviceFileNames.h"
#include "device/gate/FilePlacement.h"
#include "device/storage/DeviceWriteGate.h"
#include "media/image/PictureRenderer.h"
#include "media/video/AVIWriter.h"
#include "media/video/VideoConverter.h"
#include "media/write/DeviceFileWriter.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>

#include <functional>
#include <vector>

namespace korvel {

namespace {

// A background made from a picture: the same frame for three seconds.
constexpr int backgroundFrameCount = 30;
// 30 frames at 10 a second make the three seconds, so changing one number alone changes the
// length.
constexpr int backgroundFrameRate = 10;

QString destinationPath(const QString& folder, const QString& base, const char* extension)
{
    return folder + QLatin1Char('/') + base + QLatin1Char('.') + QLatin1StringView(extension);
}

// A re-edit replaces its own file and keeps its date; anything else is a new file under a free
// name.
FilePlacement placementFor(const MediaDestination& destination, const QString& path)
{
    // The old date is read here, before the write, because the file that carries it is about to be
    // replaced.
    return destination.replaces ? FilePlacement::replacing(existingModificationDate(path)) : FilePlacement::asNewFile();
}

// Gives the name without its extension, which destinationPath adds. A re-edit must keep its exact
// name, or it would miss the file it replaces. The free name found for a new file may be taken
// before the write ends, so callers go by the path the write returns.
QString baseNameFor(const MediaDestination& destination, const char* extension)
{
    return destination.replaces
        ? destination.name
        : DeviceFileNames::uniqueDestinationName(destination.name, QLatin1StringView(extension), destination.folder);
}

} // namespace

DeviceMediaWriter::ImportingMark::ImportingMark(DeviceWriteGate* gate)
    : m_gate(gate)
{
    if (m_gate)
        m_gate->setImporting(true);
}

void DeviceMediaWriter::ImportingMark::release()
{
    if (m_gate)
        m_gate->setImporting(false);
    // Forgetting the gate makes a second release() do nothing. The destructor calls it again after
    // an explicit release, and must not clear a mark that other work has set since.
    m_gate = nullptr;
}

DeviceMediaWriter::DeviceMediaWriter(ImportHistoryStore* history, VolumeSpaceLeft spaceLeft)
    : m_history(history)
    , m_spaceLeft(std::move(spaceLeft))
{
}

DeviceMediaWriter::~DeviceMediaWriter() = default;

ImportHistoryStore& DeviceMediaWriter::history() const
{
    // Looked up on each call, so building a writer without a history does not touch the shared
    // one.
    return m_history ? *m_history : ImportHistoryStore::shared();
}

// The arguments come by value because a coroutine keeps its own copies while suspended; a
// reference could outlive what the caller passed.
QCoro::Task<std::optional<QByteArray>> DeviceMediaWriter::renderPhoto(QImage image, QRectF cropRect)
{
    DecodedPicture picture = DecodedPicture::whole(std::move(image));
    auto rendering = renderCroppedJPEGAsync(std::move(picture), cropRect);
    co_return co_await std::move(rendering);
}

QCoro::Task<MediaWriteResult> DeviceMediaWriter::writePhoto(
    DeviceWriteGate* gate, QByteArray jpeg, MediaDestination destination)
{
    if (!gate)
        co_return std::unexpected(MediaOutputError::storageClosed());
    const QString base = baseNameFor(destination, "jpg");
    const QString path = destinationPath(destination.folder, base, "jpg");
    const FilePlacement placement = placementFor(destination, path);
    // The job owns its bytes, path, placement and space check, and does not capture the writer.
    // The gate is the one thing it merely points to.
    auto write = [bytes = std::move(jpeg), path, placement, gate,
                     spaceLeft = m_spaceLeft]() -> std::expected<QString, MediaOutputError> {
        // Checked before the gate is asked, so a file that cannot fit never starts a write.
        if (auto refused = refusedForSpace(spaceLeft, path, bytes.size()))
            return std::unexpected(*refused);
        return DeviceFileWriter::write(bytes, path, placement, *gate);
    };
    co_return co_await runBlocking(std::move(write));
}

QCoro::Task<MediaWriteResult> DeviceMediaWriter::writeBackground(
    DeviceWriteGate* gate, QByteArray jpeg, MediaDestination destination)
{
    if (!gate)
        co_return std::unexpected(MediaOutputError::storageClosed());
    const QString base = baseNameFor(destination, "avi");
    const QString path = destinationPath(destination.folder, base, "avi");
    const FilePlacement placement = placementFor(destination, path);
    auto write = [frame = std::move(jpeg), path, placement, gate, spaceLeft = m_spaceLeft]() -> MediaWriteResult {
        // QByteArray shares its data, so the 30 entries refer to one JPEG in memory and not to 30
        // copies.
        const std::vector<QByteArray> frames(backgroundFrameCount, frame);
        const AVIMemoryChunks chunks(frames);
        // The video is declared devicePictureSide wide and high, so the JPEG handed in must have
        // that size, as renderPhoto makes it.
        const AVIContent content { chunks, backgroundFrameRate, devicePictureSide, devicePictureSide };
        auto result = writeAVI(content, path, placement, *gate, spaceLeft);
        if (!result) {
            if (result.error().isGateClosed())
                return std::unexpected(MediaOutputError::storageClosed());
            return std::unexpected(MediaOutputError::writeFailed(result.error().description()));
        }
        return *result;
    };
    co_return co_await runBlocking(std::move(write));
}

QCoro::Task<MediaWriteResult> DeviceMediaWriter::writeVideo(
    DeviceWriteGate* gate, QUrl source, MediaDestination destination, QRectF cropRect, double trimStart, double trimEnd)
{
    const QString base = baseNameFor(destination, "avi");
    const FilePlacement placement = placementFor(destination, destinationPath(destination.folder, base, "avi"));
    if (!gate)
        co_return std::unexpected(MediaOutputError::storageClosed());
    const QUrl folder = QUrl::fromLocalFile(destination.folder);
    // Awaited directly instead of through runBlocking, since convert already returns a task. It
    // takes folder and base name apart, while the placement carries the date read from the full
    // path.
    auto conversion = convert(source, folder, base, cropRect, trimStart, trimEnd, *gate, placement, m_spaceLeft);
    auto converted = co_await std::move(conversion);
    if (converted)
        co_return converted->toLocalFile();
    if (converted.error().isGateClosed())
        co_return std::unexpected(MediaOutputError::storageClosed());
    co_return std::unexpected(MediaOutputError::writeFailed(converted.error().description()));
}

QCoro::Task<std::expected<void, ImportHistoryError>> DeviceMediaWriter::record(
    MediaOrigin origin, QString writtenPath, std::optional<QString> keptSource)
{
    ImportHistoryStore::Import import;
    import.sourcePath = std::move(origin.sourcePath);
    import.sourceBookmark = std::move(origin.sourceBookmark);
    // Taken from the written path because placing may have changed the name: "/vol/PICS/a 2.jpg"
    // is recorded as "a 2.jpg" in folder "PICS".
    const QFileInfo written(writtenPath);
    import.destinationName = written.fileName();
    // The folder the file went to: a photo is written while the user may already be on another
    // page.
    import.folder = QFileInfo(written.path()).fileName();
    import.originalData = std::move(origin.originalData);
    import.originalExtension = std::move(origin.originalExtension);
    import.originalFile = std::move(keptSource);
    auto recording = history().recordImport(std::move(import));
    co_return co_await std::move(recording);
}

QCoro::Task<DeviceMediaWriter::BatchItem> DeviceMediaWriter::writeBatchItem(
    DeviceWriteGate* gate, BatchPhotoSource source, QString folder, QString historyFolder)
{
    // Copied into the job below while running, so loadMs also counts the wait for a background
    // thread.
    QElapsedTimer itemClock;
    itemClock.start();
    BatchItem item;
    std::function<BatchSourceData()> load;
    if (const auto* picker = std::get_if<BatchPhotoSource::Picker>(&source.source)) {
        // A picked item brings no file name, so the time in milliseconds stands in. Should two
        // items get the same label, writeBatchPhoto still looks for a free name.
        item.label = QStringLiteral("IMG_") + QString::number(QDateTime::currentMSecsSinceEpoch());
        item.extension = picker->extension.isEmpty() ? QStringLiteral("jpg") : picker->extension;
        // An item without a loader counts as one without data. The second value is the bookmark,
        // which only a file has.
        load = [loadData = picker->loadData] {
            return BatchSourceData { loadData ? loadData() : std::nullopt, std::nullopt };
        };
    } else {
        const QUrl& url = std::get<BatchPhotoSource::File>(source.source).url;
        item.sourcePath = url.isLocalFile() ? url.toLocalFile() : url.path();
        const QFileInfo info(item.sourcePath);
        // Only the last suffix is split off: "trip.day1.png" gives the base "trip.day1" and the
        // extension "png".
        item.label = DeviceFileNames::fatSafeBaseName(info.completeBaseName());
        item.extension = info.suffix();
        // For a URL that is not local, `load` stays empty: the item passes through the job without
        // bytes and comes back without a written name.
        if (url.isLocalFile())
            load = [path = item.sourcePath] { return readBatchFile(path); };
    }
    // Fetched before the job starts, so the background thread needs neither the writer nor
    // history().
    const ImportHistoryStore::CopyStager stager = history().copyStager();
    auto readAndWrite = [item = std::move(item), load = std::move(load), itemClock, folder, gate, stager, historyFolder,
                            spaceLeft = m_spaceLeft]() mutable {
        if (load)
            item.data = load();
        item.loadMs = itemClock.elapsed();
        // Without bytes or a gate, `written` keeps its defaults, and its missing destName marks
        // the item as failed.
        if (item.data.bytes && gate) {
            // The kept copy shares the bytes (nothing is copied in memory) and is written while
            // the photo is made; a source without an extension keeps its copy the old way.
            std::optional<QFuture<std::optional<QString>>> staged;
            if (!item.extension.isEmpty())
                staged = stager.stage(*item.data.bytes, historyFolder, item.extension);
            item.written = writeBatchPhoto(*item.data.bytes, item.label, folder, *gate, spaceLeft);
            if (staged) {
                // result() blocks until the copy is finished, so it is asked for only after the
                // photo is written; asking earlier would make the two run in turn. If the photo
                // failed, no record will claim the copy, and it is discarded here.
                item.stagedCopy = staged->result();
                if (item.stagedCopy && !item.written.destName) {
                    stager.discard(*item.stagedCopy);
                    item.stagedCopy.reset();
                }
            }
        }
        // The item is a capture, not a local variable, so a plain return would copy it.
        return std::move(item);
    };
    co_return co_await runBlocking(std::move(readAndWrite));
}

QCoro::Task<std::expected<void, ImportHistoryError>> DeviceMediaWriter::recordBatchItem(
    BatchItem item, QString historyFolder)
{
    ImportHistoryStore::Import import;
    import.sourcePath = std::move(item.sourcePath);
    import.sourceBookmark = std::move(item.data.bookmark);
    import.destinationName = item.written.destName.value_or(QString());
    import.folder = std::move(historyFolder);
    // The history gets either the staged file or the bytes, not both. The bytes serve when the
    // item had no extension or when staging gave no file.
    if (item.stagedCopy)
        import.originalFile = std::move(item.stagedCopy);
    else
        import.originalData = std::move(item.data.bytes);
    import.originalExtension = std::move(item.extension);
    // Leaves the disk write to flushBatch, which therefore has to follow the last item, also when
    // a batch stops early.
    auto recording = history().recordImport(std::move(import), ImportHistoryStore::Flush::later);
    co_return co_await std::move(recording);
}

QCoro::Task<> DeviceMediaWriter::flushBatch()
{
    auto flushing = history().flushWritten();
    co_await std::move(flushing);
}

} // namespace korvel
