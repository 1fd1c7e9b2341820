#include "net/DownloadAttempt.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

#include <unistd.h>

#include <cerrno>

namespace korvel {

namespace {

// A strong ETag, else Last-Modified: what "If-Range" may carry (a weak ETag may not).
QByteArray validatorOf(const QNetworkReply& reply)
{
    const QByteArray etag = reply.rawHeader("ETag").trimmed();
    if (!etag.isEmpty() && !etag.startsWith("W/"))
        return etag;
    return reply.rawHeader("Last-Modified").trimmed();
}

struct ContentRange {
    qint64 first = -1;
    qint64 last = -1;
};

// "bytes FIRST-LAST/TOTAL" or "bytes FIRST-LAST/*".
std::optional<ContentRange> parseContentRange(const QByteArray& value)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*bytes\s+(\d{1,18})-(\d{1,18})/(\d{1,18}|\*)\s*$)"));
    const auto match = pattern.match(QString::fromLatin1(value));
    if (!match.hasMatch())
        return std::nullopt;
    ContentRange range { match.captured(1).toLongLong(), match.captured(2).toLongLong() };
    if (range.last < range.first)
        return std::nullopt;
    return range;
}

bool writeAll(int fd, const char* data, qint64 size, qint64 offset, int& error)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(size), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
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
    if (control->running && control->running->m_reply)
        control->running->m_reply->abort();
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
        request.setRawHeader("If-Range", m_kept.validator);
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

    const QByteArray validator = validatorOf(*m_reply);
    if (!m_kept.canResume()) {
        // A fresh request: only the whole file will do.
        if (m_status != 200) {
            reject(m_status);
            return;
        }
        beginBody(0, validator);
        return;
    }
    if (m_status == 200) {
        // The server sends the whole file instead of the rest (it changed, or it ignores ranges).
        beginBody(0, validator);
        return;
    }
    const auto range = parseContentRange(m_reply->rawHeader("Content-Range"));
    // An answer that names another version of the file than the one the kept bytes came from.
    const QByteArray etag = m_reply->rawHeader("ETag").trimmed();
    const bool sameFile = !m_kept.validator.startsWith('"') || etag.isEmpty() || etag == m_kept.validator;
    if (m_status != 206 || !range || range->first != m_kept.length || !sameFile) {
        reject(m_status);
        return;
    }
    if (!beginBody(m_kept.length, m_kept.validator))
        return;
    if (m_expected >= 0 && m_expected != range->last - range->first + 1)
        reject(m_status);
}

bool DownloadAttempt::beginBody(qint64 offset, const QByteArray& validator)
{
    if (offset == 0 && !truncateFile()) {
        m_mode = Mode::rejected;
        m_kept = {};
        m_reply->abort();
        return false;
    }
    m_kept = { offset, validator };
    m_baseline = m_kept;
    m_offset = offset;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_expected = length.isValid() ? length.toLongLong() : -1;
    m_mode = Mode::body;
    return true;
}

void DownloadAttempt::reject(int status)
{
    m_mode = Mode::rejected;
    m_status = status;
    // What the file held is of no use any more: the next attempt starts over.
    m_kept = {};
    truncateFile();
    m_reply->abort();
}

bool DownloadAttempt::truncateFile()
{
    if (::ftruncate(m_in.fd, 0) == 0)
        return true;
    m_fileError = errno;
    return false;
}

void DownloadAttempt::onData()
{
    if (m_mode != Mode::body) {
        // A redirection's or a refused answer's body: not wanted.
        m_reply->skip(m_reply->bytesAvailable());
        return;
    }
    m_in.alive();
    while (m_reply->bytesAvailable() > 0) {
        const qint64 n = m_reply->read(m_buffer.data(), static_cast<qint64>(m_buffer.size()));
        if (n <= 0)
            break;
        if (!writeAll(m_in.fd, m_buffer.data(), n, m_offset, m_fileError)) {
            m_mode = Mode::rejected;
            m_reply->abort();
            return;
        }
        m_offset += n;
        m_received += n;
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
    QNetworkReply* reply = m_reply;
    if (!reply)
        return; // judging the headers finished it already
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    if (m_mode == Mode::body)
        m_kept.length = m_offset;

    if (m_fileError != 0) {
        finish({ .kind = AttemptResult::Kind::file, .errorNumber = m_fileError, .kept = {} });
        return;
    }
    if (m_in.control->cancelled) {
        finish({ .kind = AttemptResult::Kind::cancelled, .kept = m_kept });
        return;
    }
    if (m_in.control->timedOut) {
        finish({ .kind = AttemptResult::Kind::transport, .transport = TransportError::timedOut(), .kept = m_kept });
        return;
    }
    switch (m_mode) {
    case Mode::redirect: {
        auto next = RedirectPolicy::follow(m_current, m_location, ++m_hops);
        if (!next) {
            finish({ .kind = AttemptResult::Kind::redirect, .redirect = next.error(), .kept = m_kept });
            return;
        }
        send(*next);
        return;
    }
    case Mode::rejected:
        finish({ .kind = AttemptResult::Kind::rejected, .status = m_status, .url = m_current.url(), .kept = {} });
        return;
    case Mode::waitingForHeaders:
    case Mode::body:
        break;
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
