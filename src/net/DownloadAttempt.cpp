#include "net/DownloadAttempt.h"

#include "core/Files.h"
#include "net/ContentRange.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cerrno>

namespace korvel {

namespace {

// The body length an answer announces; -1 when none.
qint64 announcedLength(const QNetworkReply& reply)
{
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() && length.toLongLong() >= 0 ? length.toLongLong() : -1;
}

} // namespace

void DownloadProgressState::update(double fraction)
{
    if (!report || fraction <= reported)
        return;
    reported = fraction;
    report(fraction);
}

void DownloadAttempt::start(QNetworkAccessManager& network, Input input)
{
    auto* attempt = new DownloadAttempt(network, std::move(input));
    attempt->m_in.control->running = attempt;
    attempt->send(attempt->m_in.request);
}

void DownloadAttempt::abort(const std::shared_ptr<AttemptControl>& control)
{
    if (control->running)
        control->running->stop();
}

DownloadAttempt::DownloadAttempt(QNetworkAccessManager& network, Input input)
    : m_network(network)
    , m_in(std::move(input))
    , m_kept(m_in.partial)
    , m_baseline(m_in.partial)
    , m_buffer(static_cast<std::size_t>(std::max<qint64>(m_in.readBufferBytes, 4096)))
{
}

void DownloadAttempt::send(QNetworkRequest request)
{
    if (m_in.control->cancelled) {
        finish({ .kind = AttemptResult::Kind::cancelled, .kept = m_kept });
        return;
    }
    m_current = request;
    // Redirections are judged here, hop by hop; byte ranges only make sense on the bytes as stored.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setRawHeader("Accept-Encoding", "identity");
    if (m_kept.canResume()) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_kept.length) + "-");
        request.setRawHeader("If-Range", m_kept.validator.value);
    } else {
        request.setRawHeader("Range", {});
        request.setRawHeader("If-Range", {});
    }
    m_mode = Mode::waitingForHeaders;
    m_reply = m_network.get(request);
    m_reply->setReadBufferSize(m_in.readBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DownloadAttempt::onHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadAttempt::onData);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadAttempt::onFinished);
}

void DownloadAttempt::onHeaders()
{
    if (m_mode == Mode::body) {
        // The network layer sent the request again (the connection closed before it read the first
        // answer); the new answer is judged like the first, against what the file held when that
        // one began. Bodies are written at their own offsets, so nothing is appended twice.
        m_kept = m_baseline;
        m_received = 0;
        m_expected = -1;
        m_mode = Mode::waitingForHeaders;
    }
    if (m_mode != Mode::waitingForHeaders)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    m_in.alive();
    m_status = status.toInt();
    const QByteArray location = m_reply->rawHeader("Location");
    if (RedirectPolicy::isRedirect(m_status) && !location.isEmpty()) {
        m_mode = Mode::redirect;
        m_location = QUrl::fromEncoded(location.trimmed());
        return;
    }

    const qint64 announced = announcedLength(*m_reply);
    if (m_status == 200) {
        // The whole file: asked for, or sent instead of the rest (it changed, or the server ignores
        // ranges). It starts the file over.
        if (announced > m_in.maxBytes) {
            refuseSize(announced);
            return;
        }
        beginBody({ 0, announced, Validator::of(*m_reply) }, announced);
        return;
    }
    // Only the rest of the very file whose beginning is kept will do.
    if (!m_kept.canResume() || m_status != 206 || !m_kept.validator.namedBy(*m_reply)) {
        reject(m_status);
        return;
    }
    const ContentRange rest = ContentRange::rest(m_kept.length, m_kept.total);
    if (!ContentRange::fits(m_reply->rawHeader("Content-Range"), announced, rest)) {
        reject(m_status);
        return;
    }
    beginBody(m_kept, rest.length());
}

void DownloadAttempt::beginBody(PartialData kept, qint64 expected)
{
    if (const auto error = kept.length == 0 ? files::truncate(m_in.fd, 0) : std::error_code()) {
        failFile(error.value());
        return;
    }
    m_kept = std::move(kept);
    m_baseline = m_kept;
    m_offset = m_kept.length;
    m_expected = expected;
    m_mode = Mode::body;
}

void DownloadAttempt::reject(int status)
{
    // What the file held is of no use any more: the next attempt starts over.
    if (const auto error = files::truncate(m_in.fd, 0)) {
        failFile(error.value());
        return;
    }
    end({ .kind = AttemptResult::Kind::rejected, .status = status, .url = m_current.url(), .kept = {} });
}

void DownloadAttempt::refuseSize(qint64 size)
{
    if (const auto error = files::truncate(m_in.fd, 0)) {
        failFile(error.value());
        return;
    }
    end({ .kind = AttemptResult::Kind::tooLarge,
        .status = m_status,
        .url = m_current.url(),
        .kept = {},
        .size = size });
}

void DownloadAttempt::failFile(int errorNumber)
{
    end({ .kind = AttemptResult::Kind::file, .errorNumber = errorNumber, .kept = {} });
}

void DownloadAttempt::stop()
{
    if (!m_reply)
        return;
    if (m_mode == Mode::body)
        m_kept.length = m_offset;
    if (m_in.control->cancelled)
        end({ .kind = AttemptResult::Kind::cancelled, .kept = m_kept });
    else
        end({ .kind = AttemptResult::Kind::transport, .transport = TransportError::timedOut(), .kept = m_kept });
}

void DownloadAttempt::onData()
{
    if (m_mode != Mode::body) {
        // A redirection's body: not wanted.
        m_reply->skip(m_reply->bytesAvailable());
        return;
    }
    m_in.alive();
    while (m_reply->bytesAvailable() > 0) {
        const qint64 n = m_reply->read(m_buffer.data(), static_cast<qint64>(m_buffer.size()));
        if (n <= 0)
            break;
        if (m_expected >= 0 && m_received + n > m_expected) {
            // More than the answer announced or the range holds: none of it is taken.
            reject(m_status);
            return;
        }
        if (m_offset + n > m_in.maxBytes) {
            // A body without a length that runs past the largest file: it may never end.
            refuseSize(m_offset + n);
            return;
        }
        if (const auto error = files::writeAllAt(m_in.fd, m_buffer.data(), std::size_t(n), m_offset)) {
            failFile(error.value());
            return;
        }
        m_offset += n;
        m_received += n;
        m_in.control->received += n;
    }
    if (m_expected > 0 && m_in.progress) {
        const qint64 base = m_offset - m_received; // what the file held before this answer
        m_in.progress->update(double(m_offset) / double(base + m_expected));
    }
}

void DownloadAttempt::onFinished()
{
    if (m_mode == Mode::waitingForHeaders)
        onHeaders(); // an answer that ended before its headers were announced
    else if (m_mode == Mode::body)
        onData(); // what is still buffered
    if (!m_reply)
        return; // judging the answer ended the attempt already
    QNetworkReply* const reply = std::exchange(m_reply, nullptr);
    reply->disconnect(this);
    reply->deleteLater();
    if (m_mode == Mode::body)
        m_kept.length = m_offset;

    if (m_in.control->cancelled) {
        finish({ .kind = AttemptResult::Kind::cancelled, .kept = m_kept });
        return;
    }
    if (m_in.control->timedOut) {
        finish({ .kind = AttemptResult::Kind::transport, .transport = TransportError::timedOut(), .kept = m_kept });
        return;
    }
    if (m_mode == Mode::redirect) {
        auto next = RedirectPolicy::follow(m_current, m_location, ++m_hops);
        if (!next) {
            finish({ .kind = AttemptResult::Kind::redirect, .redirect = next.error(), .kept = m_kept });
            return;
        }
        send(*next);
        return;
    }
    if (reply->error() != QNetworkReply::NoError || m_mode == Mode::waitingForHeaders) {
        finish({ .kind = AttemptResult::Kind::transport,
            .transport = TransportError { reply->error(), reply->errorString() },
            .kept = m_kept });
        return;
    }
    if (m_expected >= 0 && m_received != m_expected) {
        // A body cut short is never taken for the whole file.
        finish({ .kind = AttemptResult::Kind::transport,
            .transport = TransportError { QNetworkReply::RemoteHostClosedError,
                QStringLiteral("The connection closed before the whole file arrived.") },
            .kept = m_kept });
        return;
    }
    finish({ .kind = AttemptResult::Kind::done, .kept = m_kept });
}

void DownloadAttempt::end(AttemptResult result)
{
    // Letting go of the reply ends its transfer in the network layer; aborting it instead could
    // clash with an error that layer has already sent on its way.
    if (QNetworkReply* const reply = std::exchange(m_reply, nullptr)) {
        reply->disconnect(this);
        reply->deleteLater();
    }
    finish(std::move(result));
}

void DownloadAttempt::finish(AttemptResult result)
{
    if (m_done)
        return;
    m_done = true;
    if (m_in.control->running == this)
        m_in.control->running = nullptr;
    const auto finished = std::move(m_in.finished);
    finished(std::move(result));
    deleteLater();
}

} // namespace korvel
