#include "update/UpdateTransfer.h"

#include "net/ContentRange.h"
#include "net/GuardedRedirects.h"
#include "update/SynchronizedFileWriter.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace korvel {

namespace {

// The last value of a header that the answer may carry more than once (the network layer joins them
// with commas: "0, 3145851" for Content-Length).
QByteArray lastValue(const QNetworkReply* reply, const char* header)
{
    const QByteArray raw = reply->rawHeader(header);
    return raw.mid(raw.lastIndexOf(',') + 1).trimmed();
}

// The body length the answer announces; -1 when none.
qint64 announcedLength(const QNetworkReply* reply)
{
    bool ok = false;
    const qint64 length = lastValue(reply, "Content-Length").toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
}

} // namespace

QNetworkRequest UpdateTransfer::request(const QUrl& url, const std::optional<ChunkRange>& range)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Accept-Encoding", "identity");
    if (range)
        request.setRawHeader(
            "Range", QByteArray("bytes=") + QByteArray::number(range->first) + '-' + QByteArray::number(range->last));
    GuardedRedirects::prepare(request);
    return request;
}

void UpdateTransfer::start(QNetworkAccessManager& network, Input input)
{
    auto* transfer = new UpdateTransfer(network, std::move(input));
    if (transfer->m_in.control->aborted) {
        transfer->fail(UpdateDownloadError::cancelled());
        transfer->m_reply->abort();
    }
}

void UpdateTransfer::abort(const std::shared_ptr<UpdateTransferControl>& control)
{
    control->aborted = true;
    if (control->running && control->running->m_reply)
        control->running->m_reply->abort();
}

UpdateTransfer::UpdateTransfer(QNetworkAccessManager& network, Input input)
    : m_network(network)
    , m_in(std::move(input))
{
    m_in.control->running = this;
    send(UpdateTransfer::request(m_in.url, m_in.range));
}

void UpdateTransfer::send(const QNetworkRequest& request)
{
    m_sent = request;
    m_reply = m_network.get(m_sent);
    m_reply->setReadBufferSize(readBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateTransfer::onHeaders);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateTransfer::onData);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateTransfer::onFinished);
}

void UpdateTransfer::fail(UpdateDownloadError error)
{
    if (!m_failure)
        m_failure = std::move(error);
}

void UpdateTransfer::stop()
{
    // Letting go of the reply ends its transfer in the network layer; aborting it instead could
    // clash with the error that layer has already sent on its way for a refused status.
    finish(std::unexpected(*m_failure));
}

void UpdateTransfer::onHeaders()
{
    if (m_done)
        return;
    if (m_in.alive)
        m_in.alive();
    if (m_checked || m_next)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A redirection's own headers and body decide nothing; the answer at the end of the chain does.
    // The next hop goes out once this one has ended.
    if (auto next = GuardedRedirects::next(*m_reply, m_sent, m_hops + 1)) {
        if (!*next) {
            fail(UpdateDownloadError::transport(next->error().description()));
            stop();
            return;
        }
        m_next = **next;
        return;
    }
    m_checked = true;
    const int code = status.isValid() ? status.toInt() : 0;
    const qint64 length = announcedLength(m_reply);

    if (m_in.range) {
        const ChunkRange& range = *m_in.range;
        if (code != 206) {
            fail(UpdateDownloadError::notPartialContent(code));
            stop();
            return;
        }
        // Bytes of another version, or of one the answer does not name, would splice two files.
        if (!m_in.version.isEmpty() && !m_in.version.namedBy(*m_reply)) {
            fail(UpdateDownloadError::wrongRange());
            stop();
            return;
        }
        const auto fits = ContentRange::fits(
            lastValue(m_reply, "Content-Range"), length, { range.first, range.last, m_in.fileLength });
        if (!fits) {
            switch (fits.error()) {
            case ContentRange::Misfit::wrongRange:
                fail(UpdateDownloadError::wrongRange());
                break;
            case ContentRange::Misfit::tooLong:
                fail(UpdateDownloadError::tooLong());
                break;
            case ContentRange::Misfit::tooShort:
                fail(UpdateDownloadError::endedEarly());
                break;
            }
            stop();
            return;
        }
        m_expected = range.length();
        return;
    }

    if (code != 200) {
        fail(UpdateDownloadError::refused(code));
        stop();
        return;
    }
    if (length > m_in.maxBytes) {
        fail(UpdateDownloadError::tooLarge());
        stop();
        return;
    }
    m_expected = length;
}

void UpdateTransfer::onData()
{
    if (m_done)
        return;
    if (m_in.alive)
        m_in.alive();
    if (!m_checked)
        onHeaders();
    if (m_done)
        return;
    if (m_failure || m_next) {
        m_reply->skip(m_reply->bytesAvailable());
        return;
    }
    while (m_reply->bytesAvailable() > 0) {
        const QByteArray block = m_reply->read(readBufferBytes);
        if (block.isEmpty())
            break;
        qint64 take = block.size();
        if (m_expected >= 0 && m_received + take > m_expected) {
            // Whatever lies past the end is never written: it belongs to another chunk.
            take = m_expected - m_received;
            fail(UpdateDownloadError::tooLong());
        } else if (m_expected < 0 && m_received + take > m_in.maxBytes) {
            // A stream without a length that runs past the largest archive: it may never end.
            take = 0;
            fail(UpdateDownloadError::tooLarge());
        }
        const qint64 offset = (m_in.range ? m_in.range->first : 0) + m_received;
        if (take > 0) {
            if (const auto written = m_in.writer->write(QByteArrayView(block.constData(), take), offset); !written) {
                fail(UpdateDownloadError::file(written.error(), QStringLiteral("write")));
                stop();
                return;
            }
        }
        m_received += take;
        if (m_in.progress)
            m_in.progress(m_received, m_expected);
        if (m_failure) {
            stop();
            return;
        }
    }
}

void UpdateTransfer::onFinished()
{
    if (m_done)
        return;
    if (!m_failure && m_reply->error() == QNetworkReply::NoError) {
        onData();
        if (m_done)
            return;
    }
    if (m_failure) {
        finish(std::unexpected(*m_failure));
        return;
    }
    if (m_in.control->aborted) {
        // The guard that aborted it knows why (cancelled or timed out) and says so.
        finish(std::unexpected(UpdateDownloadError::cancelled()));
        return;
    }
    if (m_next) {
        ++m_hops;
        QNetworkReply* const redirection = std::exchange(m_reply, nullptr);
        redirection->disconnect(this);
        redirection->deleteLater();
        const QNetworkRequest next = *std::exchange(m_next, std::nullopt);
        send(next);
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError) {
        finish(std::unexpected(UpdateDownloadError::transport(m_reply->errorString())));
        return;
    }
    if (m_expected >= 0 && m_received != m_expected) {
        finish(std::unexpected(
            m_received < m_expected ? UpdateDownloadError::endedEarly() : UpdateDownloadError::tooLong()));
        return;
    }
    finish({});
}

void UpdateTransfer::finish(Result result)
{
    if (m_done)
        return;
    m_done = true;
    m_in.control->running = nullptr;
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply = nullptr;
    const auto finished = std::move(m_in.finished);
    deleteLater();
    if (finished)
        finished(std::move(result));
}

} // namespace korvel
