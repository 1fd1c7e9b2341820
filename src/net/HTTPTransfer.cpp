#include "net/HTTPTransfer.h"

#include "net/IdleWatchdog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <QCoro/QCoroNetworkReply>

#include <memory>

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

} // namespace

QCoro::Task<std::expected<HTTPAnswer, RequestError>> httpTransfer(QNetworkAccessManager& network,
    QNetworkRequest request, QByteArray verb, QByteArray body, Nanos timeout, TransferTimeout kind)
{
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
    co_await pending;
    watchdog.stop();
    pending->disconnect(pending);

    if (*timedOut)
        co_return std::unexpected(RequestError(TransportError::timedOut()));
    const QVariant status = pending->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportFailure(pending->error()) || (!status.isValid() && pending->error() != QNetworkReply::NoError))
        co_return std::unexpected(RequestError(TransportError { pending->error(), pending->errorString() }));
    if (!status.isValid())
        co_return std::unexpected(RequestError(APIError::invalidResponse()));
    co_return HTTPAnswer { status.toInt(), pending->readAll() };
}

} // namespace korvel
