/*
 * Coroutines on the GUI thread steer a download while its bytes move on the thread that m_thread
 * owns. download() resolves the address through transferRequest(), which calls head() once per
 * hop, then makes one part file and loops over attempt(), carrying the kept part and the progress
 * state from one pass to the next. attempt() posts a DownloadAttempt to the thread and awaits a
 * slot that is filled back on the application's thread. Both threads share an AttemptControl:
 * timeouts and cancellation set its flags first and then post an abort.
 */
#include "net/FileDownloader.h"

#include "core/ReplySlot.h"
#include "core/Sleep.h"
#include "net/DownloadAttempt.h"
#include "net/DownloadThread.h"
#include "net/IdleWatchdog.h"
#include "net/NetworkReachability.h"
#include "net/PartFile.h"
#include "net/RateFloor.h"
#include "net/RedirectPolicy.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <QCoro/QCoroNetworkReply>

namespace korvel {

namespace {

// Deletes through the event loop, because head() can resume inside a signal of the reply, where
// deleting it at once would destroy the sender during its own emission.
struct DeleteReplyLater {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

TransportError transportErrorOf(const RedirectError& refused)
{
    switch (refused.code) {
    case RedirectError::Code::tooManyHops:
        return { QNetworkReply::TooManyRedirectsError, refused.description() };
    case RedirectError::Code::insecureHop:
    case RedirectError::Code::plainHttp:
        return { QNetworkReply::InsecureRedirectError, refused.description() };
    case RedirectError::Code::invalidTarget:
        break;
    }
    return { QNetworkReply::ProtocolUnknownError, refused.description() };
}

// Meant for failed attempts: done leaves the switch and would be reported as an invalid answer.
// The path comes from the part file, since the attempt knows only a descriptor.
DownloadError errorOf(const AttemptResult& result, const PartFile& file)
{
    switch (result.kind) {
    case AttemptResult::Kind::rejected:
        return APIError::invalidResponse();
    case AttemptResult::Kind::tooLarge:
        return DownloadError::tooLarge(result.size);
    case AttemptResult::Kind::transport:
        return result.transport;
    case AttemptResult::Kind::file:
        return DownloadFileError::writeFailed(result.errorNumber, file.path());
    case AttemptResult::Kind::redirect:
        return transportErrorOf(result.redirect);
    case AttemptResult::Kind::cancelled:
        return DownloadError::cancelled();
    case AttemptResult::Kind::done:
        break;
    }
    return APIError::invalidResponse();
}

} // namespace

FileDownloader::FileDownloader(QNetworkAccessManager& probeNetwork, NetworkReachability& reachability, Limits limits,
    NetworkFactory transferNetwork)
    : m_probeNetwork(probeNetwork)
    , m_reachability(reachability)
    , m_limits(limits)
    , m_thread(std::make_unique<DownloadThread>(std::move(transferNetwork)))
{
}

FileDownloader::FileDownloader(QNetworkAccessManager& probeNetwork, NetworkReachability& reachability)
    : FileDownloader(probeNetwork, reachability, Limits {})
{
}

FileDownloader::~FileDownloader() = default;

QCoro::Task<std::expected<void, DownloadError>> FileDownloader::download(QNetworkRequest request, QString destination,
    qint64 maxBytes, Progress progress, CancelToken token, RejectedAnswer onRejected)
{
    if (request.url().isEmpty() || !request.url().isValid() || request.url().isRelative())
        co_return std::unexpected(DownloadError(APIError::invalidResponse()));

    auto resolving = transferRequest(request, token);
    const QNetworkRequest transfer = co_await std::move(resolving);

    // A cancelled probe hands back the original request without an error, so the cancellation
    // shows only here, before a part file is made.
    if (token.isCancelled())
        co_return std::unexpected(DownloadError::cancelled());
    auto part = PartFile::createFor(destination);
    if (!part)
        co_return std::unexpected(DownloadError(part.error()));

    auto progressState = std::make_shared<DownloadProgressState>();
    progressState->report = std::move(progress);
    PartialData partial;
    for (int number = 1;; ++number) {
        if (token.isCancelled())
            co_return std::unexpected(DownloadError::cancelled());

        auto running = attempt(transfer, *part, partial, maxBytes, progressState, token);
        const AttemptResult result = co_await std::move(running);

        std::optional<DownloadError> failure;
        if (result.kind == AttemptResult::Kind::done) {
            const auto moved = part->commit();
            if (moved)
                co_return {};
            // Like any other failure; the next attempt fetches the file again.
            failure = DownloadError(moved.error());
            partial = {};
        } else {
            if (token.isCancelled() || result.kind == AttemptResult::Kind::cancelled)
                co_return std::unexpected(DownloadError::cancelled());
            if (result.kind == AttemptResult::Kind::rejected && onRejected)
                onRejected(result.status, result.url);
            failure = errorOf(result, *part);
            // Only a transfer that broke off keeps what it wrote, and only the failure just before
            // an attempt decides whether that attempt continues it.
            partial = result.kind == AttemptResult::Kind::transport ? result.kept : PartialData {};
        }

        // A failed commit() arrives here with kind done, which endsAttempts() lets through, so it
        // uses up an attempt like other failures. The last attempt returns its failure without a
        // wait.
        if (number >= m_limits.attempts || endsAttempts(result, transfer.url()))
            co_return std::unexpected(*failure);
        // number is 1 after the first failure, so the factor starts at 1: with the default limits
        // the waits between the four attempts are 2, 4 and 8 seconds.
        const bool waited = co_await sleepFor(m_limits.firstRetryWait * (1LL << (number - 1)), token);
        if (!waited || token.isCancelled())
            co_return std::unexpected(DownloadError::cancelled());
    }
}

bool FileDownloader::endsAttempts(const AttemptResult& result, const QUrl& url) const
{
    // The same file is as large the next time.
    if (result.kind == AttemptResult::Kind::tooLarge)
        return true;
    if (result.kind != AttemptResult::Kind::transport)
        return false;
    // url is the transfer's address, which after a redirected probe is not the one the caller
    // gave.
    return result.transport.code == QNetworkReply::HostNotFoundError || !m_reachability.canReach(url);
}

QCoro::Task<AttemptResult> FileDownloader::attempt(QNetworkRequest request, const PartFile& file, PartialData partial,
    qint64 maxBytes, std::shared_ptr<DownloadProgressState> progress, CancelToken token)
{
    auto control = std::make_shared<AttemptControl>();
    auto slot = std::make_shared<ReplySlot<AttemptResult>>();
    auto ticket = slot->arm();
    DownloadThread* const thread = m_thread.get();
    // The running attempt may be touched on the download thread only, so the abort is posted
    // instead of called. The copied control stays alive until the posted call has run.
    const auto abortOnThread
        = [control, thread] { thread->post([control](QNetworkAccessManager&) { DownloadAttempt::abort(control); }); };

    const auto timeOut = [control, abortOnThread] {
        control->timedOut = true;
        abortOnThread();
    };
    IdleWatchdog watchdog(m_limits.transferIdle, timeOut);
    // Reads the body bytes that the transfer counts. The default limits ask for 65536 bytes in 60
    // seconds, about 1092 bytes a second.
    RateFloor floor(
        { m_limits.rateWindow, m_limits.minBytesPerWindow }, [control] { return control->received.load(); }, timeOut);
    DownloadAttempt::Input input {
        .request = std::move(request),
        .fd = file.fd(),
        .partial = std::move(partial),
        .maxBytes = maxBytes,
        .readBufferBytes = m_limits.readBufferBytes,
        .alive = watchdog.toucher(),
        .progress = std::move(progress),
        .control = control,
        .finished =
            [slot](AttemptResult result) {
                // finished is called on the download thread, while the coroutine awaiting the slot
                // belongs to the GUI thread; the queued call carries the result across.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [slot, result] { slot->resolve(result); }, Qt::QueuedConnection);
            },
    };
    // Whichever comes second, the cancellation or the start, stops the transfer.
    const auto cancelId = token.onCancel([control, abortOnThread] {
        control->cancelled = true;
        abortOnThread();
    });
    thread->post([input](QNetworkAccessManager& network) { DownloadAttempt::start(network, input); });

    const std::shared_ptr<int> transfers = m_transfers;
    ++*transfers;
    AttemptResult result = co_await ticket;
    --*transfers;
    // The token may live on after this attempt; a callback left in it would post to the thread
    // through a raw pointer on a later cancellation.
    token.removeCallback(cancelId);
    watchdog.stop();
    floor.stop();
    co_return result;
}

// The walk has no bound of its own: the hop number goes to RedirectPolicy::follow(), whose refusal
// ends it. An answer that is no redirection ends it at the current address whatever its status,
// which leaves an error status for the transfer to meet.
QCoro::Task<QNetworkRequest> FileDownloader::transferRequest(QNetworkRequest request, CancelToken token)
{
    QNetworkRequest current = request;
    for (int hop = 1;; ++hop) {
        auto probing = head(current, token);
        const auto answer = co_await std::move(probing);
        if (!answer)
            co_return request;
        if (!RedirectPolicy::isRedirect(answer->status) || answer->location.isEmpty())
            break;
        auto next = RedirectPolicy::follow(current, answer->location, hop);
        if (!next)
            co_return request;
        current = *next;
    }
    // Also true when the hops lead back to the start; the request then keeps its headers.
    if (current.url() == request.url())
        co_return request;
    // Another address: none of the request's headers go there.
    co_return QNetworkRequest(current.url());
}

QCoro::Task<std::optional<FileDownloader::ProbeAnswer>> FileDownloader::head(QNetworkRequest request, CancelToken token)
{
    if (token.isCancelled())
        co_return std::nullopt;
    // Keeps Qt from following redirections itself, so each one comes back as an answer that
    // transferRequest() can put to the policy.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply, DeleteReplyLater> reply(m_probeNetwork.head(request));
    QNetworkReply* const pending = reply.get();
    const QPointer<QNetworkReply> watched(pending);

    IdleWatchdog watchdog(m_limits.probeIdle, [watched] {
        if (watched)
            watched->abort();
    });
    const auto alive = [&watchdog] { watchdog.touch(); };
    QObject::connect(pending, &QNetworkReply::metaDataChanged, pending, alive);
    QObject::connect(pending, &QNetworkReply::downloadProgress, pending, alive);
    const auto cancelId = token.onCancel([watched] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [watched] {
                if (watched)
                    watched->abort();
            },
            Qt::QueuedConnection);
    });

    co_await pending;
    token.removeCallback(cancelId);
    watchdog.stop();
    // The reply is deleted later and so outlives the watchdog; without this, a late signal would
    // call touch() on a destroyed object.
    pending->disconnect(pending);

    const QVariant status = pending->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An invalid status means that no HTTP answer came. A probe stopped by the watchdog or the
    // token counts as failed even if a status had arrived.
    if (watchdog.fired() || token.isCancelled() || !status.isValid())
        co_return std::nullopt;
    co_return ProbeAnswer { status.toInt(), QUrl::fromEncoded(pending->rawHeader("Location").trimmed()) };
}

} // namespace korvel
