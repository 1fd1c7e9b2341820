#include "net/ServerConnection.h"

#include "net/AppNotifications.h"
#include "net/ServerEnvironment.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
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

QString currentAppVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("0") : version;
}

ServerConnection::ServerConnection(QNetworkAccessManager& network, ServerAddresses addresses)
    : m_network(network)
    , m_addresses(std::move(addresses))
{
}

std::optional<QString> ServerConnection::acceptedBaseAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    if (!url.userInfo().isEmpty() || !url.path().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme == QLatin1StringView("https"))
        return text;
    if (scheme == QLatin1StringView("http") && QHostAddress(url.host()).isLoopback())
        return text;
    return std::nullopt;
}

std::expected<QUrl, APIError> ServerConnection::address(const QString& pathAndQuery) const
{
    const auto base = acceptedBaseAddress(isStaging() ? m_addresses.staging : m_addresses.production);
    if (!base)
        return std::unexpected(APIError::invalidResponse());
    const QUrl url(*base + pathAndQuery, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::unexpected(APIError::invalidResponse());
    return url;
}

QNetworkRequest ServerConnection::request(const QUrl& url, const std::optional<QString>& token)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("X-App-Version", currentAppVersion().toUtf8());
    request.setRawHeader("X-App-Platform", appPlatform);
    if (token)
        request.setRawHeader("Authorization", "Token " + token->toUtf8());
    return request;
}

QCoro::Task<std::expected<ServerAnswer, RequestError>> ServerConnection::send(
    QNetworkRequest request, QByteArray verb, QByteArray body, Nanos timeout)
{
    std::unique_ptr<QNetworkReply, LaterDelete> reply(m_network.sendCustomRequest(request, verb, body));
    QNetworkReply* const pending = reply.get();

    // The watchdog runs on the application clock, so that a test can let a minute pass at once.
    auto timedOut = std::make_shared<bool>(false);
    Clock& clock = Clock::instance();
    const Clock::TimerId watchdog = clock.callAfter(timeout, [watched = QPointer(pending), timedOut] {
        if (watched && watched->isRunning()) {
            *timedOut = true;
            watched->abort();
        }
    });
    co_await pending;
    clock.cancel(watchdog);

    if (*timedOut)
        co_return std::unexpected(RequestError(TransportError::timedOut()));
    const QVariant status = pending->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportFailure(pending->error()) || (!status.isValid() && pending->error() != QNetworkReply::NoError))
        co_return std::unexpected(RequestError(TransportError { pending->error(), pending->errorString() }));
    if (!status.isValid())
        co_return std::unexpected(RequestError(APIError::invalidResponse()));

    ServerAnswer answer { status.toInt(), pending->readAll() };
    if (answer.status == 426)
        AppNotifications::postAppUpgradeRequired();
    co_return answer;
}

QCoro::Task<std::expected<ServerAnswer, RequestError>> ServerConnection::postJson(
    QString path, QJsonObject body, std::optional<QString> token)
{
    const auto url = address(path);
    if (!url)
        co_return std::unexpected(RequestError(url.error()));
    QNetworkRequest post = request(*url, token);
    post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // Named first: g++ 12 destroys temporaries written inside a co_await expression twice.
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    auto sending = send(std::move(post), QByteArrayLiteral("POST"), json);
    co_return co_await std::move(sending);
}

} // namespace korvel
