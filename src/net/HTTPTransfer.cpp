#include "net/HTTPTransfer.h"

#include "core/Log.h"
#include "net/AnswerDecoding.h"
#include "net/IdleWatchdog.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <QCoro/QCoroNetworkReply>

#include <memory>
#include <optional>

namespace korvel {

namespace {

struct LaterDelete {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

// Codes below 200 are the network layer's (connection, TLS, proxy, cancellation); the others
// describe an HTTP answer that did arrive.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

// How much of the answer the network layer holds for the reader. Past it the network layer stops
// reading the socket until the reader takes some, so that what the limit counts is all there is.
constexpr qint64 replyBufferBytes = 64 * 1024;

// The body as it streams in, taken from the reply at each piece so that it can be counted: as it
// came (`wireBytes`) and as it unpacks.
struct Receiving {
    QByteArray body;
    qint64 wireBytes = 0;
    std::optional<AnswerDecoding> decoding; // made from the answer's headers with its first piece
    bool tooLarge = false;
    bool unreadable = false;
};

} // namespace

QCoro::Task<std::expected<HTTPAnswer, RequestError>> httpTransfer(QNetworkAccessManager& network,
    QNetworkRequest request, QByteArray verb, QByteArray body, Nanos timeout, TransferTimeout kind)
{
    // Asked for as it is: the network layer would unpack a packed answer by itself, and all at
    // once, so that a few kilobytes on the wire could take gigabytes before anything here counts
    // them. A server that packs it all the same is unpacked here, within the bound.
    request.setRawHeader("Accept-Encoding", "identity");
    // Every verb goes out the same way. (A GET sent through QNetworkAccessManager::get took the
    // buffer's bound a little earlier, but on a busy machine one now and then never left after
    // a few answered ones on the same connection.)
    std::unique_ptr<QNetworkReply, LaterDelete> reply(network.sendCustomRequest(request, verb, body));
    QNetworkReply* const pending = reply.get();

    // The watchdog runs on the application clock, so that a test can let a minute pass at once.
    auto timedOut = std::make_shared<bool>(false);
    IdleWatchdog watchdog(timeout, [watched = QPointer(pending), timedOut] {
        if (watched && watched->isRunning()) {
            *timedOut = true;
            watched->abort();
        }
    });
    if (kind == TransferTimeout::idle) {
        const auto alive = [&watchdog] { watchdog.touch(); };
        QObject::connect(pending, &QNetworkReply::metaDataChanged, pending, alive);
        QObject::connect(pending, &QNetworkReply::downloadProgress, pending, alive);
        QObject::connect(pending, &QNetworkReply::uploadProgress, pending, alive);
    }
    auto receiving = std::make_shared<Receiving>();
    // The request is under way in the network layer before the buffer can be bounded here, and
    // that layer lets a bound set so early go unheeded: it is set again once the request has gone
    // out and when the answer's headers come. Until the network layer's thread has it, that thread
    // may read ahead of the reader.
    pending->setReadBufferSize(replyBufferBytes);
    const auto bound = [pending] { pending->setReadBufferSize(replyBufferBytes); };
    QObject::connect(pending, &QNetworkReply::uploadProgress, pending, bound, Qt::SingleShotConnection);
    const auto refuse = [receiving, watched = QPointer(pending)](bool unreadable = false) {
        (unreadable ? receiving->unreadable : receiving->tooLarge) = true;
        receiving->body = QByteArray();
        // Ended on the next turn of the event loop, outside the reply's own signal; until then the
        // reply is not read, so the network layer stops at its buffer.
        QMetaObject::invokeMethod(
            watched.get(),
            [watched] {
                if (watched && watched->isRunning())
                    watched->abort();
            },
            Qt::QueuedConnection);
    };
    const auto take = [receiving, pending, refuse] {
        if (receiving->tooLarge || receiving->unreadable || !pending->isOpen())
            return;
        if (!receiving->decoding)
            receiving->decoding.emplace(pending->rawHeader("Content-Encoding"), answerLimitBytes);
        const QByteArray piece = pending->readAll();
        receiving->wireBytes += piece.size();
        // A packed body is counted as it unpacks, and before it is held.
        const AnswerDecoding::Outcome outcome = receiving->decoding->feed(piece, receiving->body);
        if (outcome == AnswerDecoding::Outcome::unreadable)
            refuse(true);
        else if (outcome == AnswerDecoding::Outcome::tooLarge || receiving->wireBytes > answerLimitBytes)
            refuse();
    };
    QObject::connect(pending, &QNetworkReply::metaDataChanged, pending, [receiving, pending, refuse] {
        pending->setReadBufferSize(replyBufferBytes);
        const QVariant announced = pending->header(QNetworkRequest::ContentLengthHeader);
        if (!receiving->tooLarge && !receiving->unreadable && announced.isValid()
            && announced.toLongLong() > answerLimitBytes)
            refuse();
    });
    QObject::connect(pending, &QNetworkReply::readyRead, pending, take);
    co_await pending;
    watchdog.stop();
    pending->disconnect(pending);
    take();
    // A packed body that the connection ended before its end cannot be read whole.
    if (receiving->decoding && !receiving->tooLarge && !receiving->unreadable && !*timedOut
        && !isTransportFailure(pending->error())
        && receiving->decoding->finish() == AnswerDecoding::Outcome::unreadable) {
        receiving->unreadable = true;
        receiving->body = QByteArray();
    }

    if (receiving->tooLarge) {
        log::tagged("Network",
            QStringLiteral("answer refused: more than %1 bytes from %2")
                .arg(answerLimitBytes)
                .arg(request.url().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        co_return std::unexpected(RequestError(APIError::invalidResponse()));
    }
    if (receiving->unreadable) {
        log::tagged("Network",
            QStringLiteral("answer refused: a body packed as \"%1\" that cannot be read, from %2")
                .arg(log::outside(QString::fromLatin1(pending->rawHeader("Content-Encoding"))))
                .arg(request.url().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        co_return std::unexpected(RequestError(APIError::invalidResponse()));
    }
    if (*timedOut)
        co_return std::unexpected(RequestError(TransportError::timedOut()));
    const QVariant status = pending->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportFailure(pending->error()) || (!status.isValid() && pending->error() != QNetworkReply::NoError))
        co_return std::unexpected(RequestError(TransportError { pending->error(), pending->errorString() }));
    if (!status.isValid())
        co_return std::unexpected(RequestError(APIError::invalidResponse()));
    co_return HTTPAnswer { status.toInt(), std::move(receiving->body) };
}

} // namespace korvel
