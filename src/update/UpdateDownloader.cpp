/*
 * Fetches one archive into a file, trying again after most failures. Each attempt sends a HEAD
 * probe whose answer decides between parallel ranged chunks and a single stream. Both ways create
 * the file, share one writer per attempt and send every transfer through runTransfer, which posts
 * the work to the download thread and suspends until the result is queued back to the application
 * object's thread. The file is closed only after its transfers have ended, and removed if one
 * failed.
 */
#include "update/UpdateDownloader.h"

#include "core/Files.h"
#include "core/Log.h"
#include "core/ReplySlot.h"
#include "core/Sleep.h"
#include "net/DownloadThread.h"
#include "net/GuardedRedirects.h"
#include "net/TransferGuard.h"
#include "update/ChunkProgressTracker.h"
#include "update/SynchronizedFileWriter.h"
#include "update/UpdateTransfer.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <QCoro/QCoroNetworkReply>

#include <cerrno>

namespace korvel {

namespace {

// The coroutine that owns a reply resumes from that reply's own finished signal, so deleting it
// directly could destroy an object that is still emitting. deleteLater() waits for the event loop.
struct LaterDelete {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

// A new, empty archive file open for writing; an older one of that name is replaced.
std::expected<int, UpdateDownloadError> createArchive(const QString& path)
{
    // Mode 0600 lets only the file's owner read or write the archive.
    auto file = files::open(path, files::OpenMode::replacing(0600));
    if (!file)
        return std::unexpected(UpdateDownloadError::file(file.error().value(), QStringLiteral("create")));
    // Ownership of the descriptor passes to the caller. Both callers wrap it in a
    // SynchronizedFileWriter and close it through that on success and failure alike.
    return file->release();
}

} // namespace

// What differs between a chunk and a stream. A stream leaves `range` empty, `fileLength` at -1 and
// `version` empty; the chunks of one file share the same writer.
struct UpdateDownloader::TransferRequest {
    QUrl url;
    std::optional<ChunkRange> range;
    qint64 fileLength = -1;
    Validator version;
    std::shared_ptr<SynchronizedFileWriter> writer;
    std::function<void(qint64, qint64)> progress;
};

UpdateDownloader::UpdateDownloader(QNetworkAccessManager& probeNetwork, Limits limits)
    : m_probeNetwork(probeNetwork)
    , m_limits(limits)
    , m_thread(std::make_unique<DownloadThread>())
{
}

UpdateDownloader::UpdateDownloader(QNetworkAccessManager& probeNetwork)
    : UpdateDownloader(probeNetwork, Limits {})
{
}

// Defined here because destroying the unique_ptr needs the complete DownloadThread, which the
// header only declares.
UpdateDownloader::~UpdateDownloader() = default;

QCoro::Task<UpdateDownloader::Result> UpdateDownloader::downloadWithRetry(
    QUrl url, QString path, CancelToken token, Progress progress)
{
    // Attempts count from 1, and the limit is tested before the pause, so the last failure returns
    // without waiting. A cancellation or an oversized archive also returns at once, since another
    // attempt would not change either. With the default limits a failed third attempt waits 2 s *
    // (1 << 2) = 8 s.
    for (int attempt = 1;; ++attempt) {
        auto attempting = downloadToFile(url, path, token, progress);
        Result result = co_await std::move(attempting);
        if (result)
            co_return result;
        const UpdateDownloadError& error = result.error();
        if (error.code == UpdateDownloadError::Code::cancelled || error.code == UpdateDownloadError::Code::tooLarge
            || attempt >= m_limits.attempts)
            co_return result;
        log::tagged(
            "AppUpdate", QStringLiteral("download attempt %1 failed: %2").arg(attempt).arg(error.description()));
        // Not cut short by a cancellation: the next attempt's transfer is stopped as it starts.
        co_await sleepFor(m_limits.firstPause * (1LL << (attempt - 1)));
    }
}

QCoro::Task<UpdateDownloader::Result> UpdateDownloader::downloadToFile(
    QUrl url, QString path, CancelToken token, Progress progress)
{
    auto probing = probeDownload(url);
    const Probe probe = co_await std::move(probing);
    // An unknown length, -1 or 0, passes this test; the stream then enforces the limit itself
    // while reading.
    if (probe.length > m_limits.maxArchiveBytes)
        co_return std::unexpected(UpdateDownloadError::tooLarge());
    // The comparison is strict: a file of exactly 1048576 bytes still goes as one stream. So does
    // each one whose probe failed, because that reports length 0 and no ranges.
    if (probe.length > rangedThreshold && probe.acceptsRanges) {
        // The chunks start at the address where the probe ended, which spares each of them the
        // redirections. The stream below starts from the original address and follows them itself.
        auto ranged = downloadRanged(probe.finalUrl, path, probe.length, token, progress, probe.validator);
        co_return co_await std::move(ranged);
    }
    auto stream = downloadSingleStream(url, path, token, progress);
    co_return co_await std::move(stream);
}

QCoro::Task<UpdateDownloader::Probe> UpdateDownloader::probeDownload(QUrl url)
{
    const Probe failed { 0, false, url };
    // One time limit for the whole chain of redirections; it stops the hop under way.
    auto current = std::make_shared<QPointer<QNetworkReply>>();
    // The callback reads the shared pointer when it fires, so it reaches whichever hop is current
    // by then. The QPointer turns null once that reply is deleted.
    const Clock::TimerId limit = Clock::instance().callAfter(m_limits.probeTimeout, [current] {
        if (*current && (*current)->isRunning())
            (*current)->abort();
    });
    // Cancels the timer on every way out of the coroutine, including the early returns.
    const struct LimitEnd {
        Clock::TimerId id;
        ~LimitEnd() { Clock::instance().cancel(id); }
    } limitEnd { limit };

    QNetworkRequest head = UpdateTransfer::request(url);
    for (int hop = 1;; ++hop) {
        std::unique_ptr<QNetworkReply, LaterDelete> reply(m_probeNetwork.head(head));
        QNetworkReply* const pending = reply.get();
        *current = pending;
        co_await pending;

        const QVariant status = pending->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QNetworkReply::NetworkError error = pending->error();
        // Without a status no HTTP answer came. Errors below ContentAccessDenied are connection
        // and proxy errors, among them the abort by the timer. Errors from there up, such as a
        // 404, belong to an HTTP answer, whose headers are still read.
        if (!status.isValid() || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied))
            co_return failed;
        if (auto next = GuardedRedirects::next(*pending, head, hop)) {
            // A hop the policy refuses leaves the probe without an answer.
            if (!*next)
                co_return failed;
            // `head` stays the request of the hop under way, so head.url() in the final result is
            // the address that really answered.
            head = **next;
            continue;
        }
        const QVariant length = pending->header(QNetworkRequest::ContentLengthHeader);
        const bool ranges = pending->rawHeader("Accept-Ranges").toLower().contains("bytes");
        co_return Probe { length.isValid() ? length.toLongLong() : -1, ranges, head.url(), Validator::of(*pending) };
    }
}

QCoro::Task<UpdateDownloader::Result> UpdateDownloader::downloadRanged(
    QUrl url, QString path, qint64 length, CancelToken token, Progress progress, Validator version)
{
    // A download cancelled during the probe leaves the file alone.
    if (token.isCancelled())
        co_return std::unexpected(UpdateDownloadError::cancelled());
    // Repeated from downloadToFile() because this method is public and can be called without a
    // probe.
    if (length > m_limits.maxArchiveBytes)
        co_return std::unexpected(UpdateDownloadError::tooLarge());
    const std::vector<ChunkRange> plan = ChunkRange::plan(length);
    const auto fd = createArchive(path);
    if (!fd)
        co_return std::unexpected(fd.error());
    // The writer takes the descriptor before the sizing, so the failure path below can close the
    // file through it.
    auto writer = std::make_shared<SynchronizedFileWriter>(*fd);
    // The file gets its full length first, as the chunks write at their own offsets and finish in
    // no fixed order.
    if (const auto error = files::truncate(*fd, length)) {
        writer->close();
        QFile::remove(path);
        co_return std::unexpected(UpdateDownloadError::file(error.value(), QStringLiteral("size")));
    }
    auto tracker = std::make_shared<ChunkProgressTracker>(static_cast<int>(plan.size()), length, std::move(progress));

    // Every chunk runs to its own end; the first to fail, in order of completion, names the error.
    auto firstFailure = std::make_shared<std::optional<UpdateDownloadError>>();
    std::vector<QCoro::Task<Result>> chunks;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        TransferRequest transfer { url, plan[i], length, version, writer,
            [tracker, index = static_cast<int>(i)](qint64 received, qint64) { tracker->update(index, received); } };
        // Everything the coroutine uses is a parameter, not a capture: the lambda is a temporary
        // that dies with this statement, while parameters live on in the coroutine frame. QCoro
        // tasks start when called, so the chunks are already running side by side before the loop
        // below awaits the first.
        chunks.push_back([](UpdateDownloader* self, TransferRequest transfer, CancelToken token,
                             std::shared_ptr<std::optional<UpdateDownloadError>> first) -> QCoro::Task<Result> {
            auto running = self->runTransfer(std::move(transfer), std::move(token));
            Result result = co_await std::move(running);
            if (!result && !*first)
                *first = result.error();
            co_return result;
        }(this, std::move(transfer), token, firstFailure));
    }
    // Awaits every chunk even after a failure, so none can still be writing when the file is
    // closed and perhaps removed.
    for (auto& chunk : chunks)
        co_await std::move(chunk);
    writer->close();
    if (*firstFailure) {
        // Sized in advance, the file holds holes where chunks failed: none of it is of use.
        QFile::remove(path);
        co_return std::unexpected(**firstFailure);
    }
    co_return Result {};
}

QCoro::Task<UpdateDownloader::Result> UpdateDownloader::downloadSingleStream(
    QUrl url, QString path, CancelToken token, Progress progress)
{
    if (token.isCancelled())
        co_return std::unexpected(UpdateDownloadError::cancelled());
    const auto fd = createArchive(path);
    if (!fd)
        co_return std::unexpected(fd.error());
    auto writer = std::make_shared<SynchronizedFileWriter>(*fd);
    // Reports a fraction only when the answer announced a length: 512 of 2048 bytes gives 0.25,
    // while an expected length of -1 reports nothing.
    TransferRequest transfer { url, std::nullopt, -1, {}, writer, [progress](qint64 received, qint64 expected) {
                                  if (expected > 0 && progress)
                                      progress(static_cast<double>(received) / static_cast<double>(expected));
                              } };
    auto running = runTransfer(std::move(transfer), std::move(token));
    Result result = co_await std::move(running);
    writer->close();
    if (!result)
        QFile::remove(path);
    co_return result;
}

// Runs one transfer and turns its callback into an awaitable result. The control block is shared
// with the transfer, so a stop request can still use it after the transfer has ended.
QCoro::Task<UpdateDownloader::Result> UpdateDownloader::runTransfer(TransferRequest transfer, CancelToken token)
{
    auto control = std::make_shared<UpdateTransferControl>();
    auto slot = std::make_shared<ReplySlot<UpdateTransfer::Result>>();
    // Armed before the transfer is posted, so that a result finds the slot waiting however soon it
    // comes.
    auto ticket = slot->arm();
    DownloadThread* const thread = m_thread.get();
    // The guard does not touch the transfer itself: the abort is posted, because the control block
    // and the reply belong to the download thread.
    TransferGuard guard({ m_limits.inactivity, m_limits.total },
        [control, thread] { thread->post([control](QNetworkAccessManager&) { UpdateTransfer::abort(control); }); });
    UpdateTransfer::Input input {
        .url = transfer.url,
        .range = transfer.range,
        .fileLength = transfer.fileLength,
        .version = transfer.version,
        .maxBytes = m_limits.maxArchiveBytes,
        .writer = transfer.writer,
        .progress = std::move(transfer.progress),
        .alive = guard.toucher(),
        .control = control,
        .finished =
            [slot](UpdateTransfer::Result result) {
                // `finished` is called on the download thread. The queued call moves the result to
                // the application object's thread, and its captured slot stays alive until then.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [slot, result] { slot->resolve(result); }, Qt::QueuedConnection);
            },
    };
    thread->post([input](QNetworkAccessManager& network) { UpdateTransfer::start(network, input); });
    // A token that is already cancelled may ask for the abort right away. That works even if the
    // transfer has not begun, because start() checks the aborted flag.
    guard.watch(token);

    UpdateTransfer::Result result = co_await ticket;
    // The reason a stopped transfer gives is the guard's: a time-out or the user's cancel.
    if (!result && result.error().code == UpdateDownloadError::Code::cancelled && guard.timedOut())
        co_return std::unexpected(UpdateDownloadError::timedOut());
    co_return result;
}

} // namespace korvel
