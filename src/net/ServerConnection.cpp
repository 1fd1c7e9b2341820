/*
 * Turns an endpoint path into one HTTP exchange with the configured server. address picks and
 * checks the base, request adds the headers, send runs the transfer and reports a 426, and
 * postJson chains the three. The environment is read anew for each address, so a switch takes
 * effect with the next address built, while requests already built keep theirs.
 */
#include "net/ServerConnection.h"

#include "net/AppNotifications.h"
#include "net/ServerEnvironment.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QSysInfo>

namespace korvel {

QString currentAppVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("0") : version;
}

QString computerOsText()
{
    return QSysInfo::prettyProductName();
}

// Only a reference to the network manager is kept, so it must outlive this object and its
// transfers.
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
    // QUrl lowers the scheme while parsing, so "HTTPS" matches too; the text is returned as it was
    // given.
    if (scheme == QLatin1StringView("https"))
        return text;
    // Only literal addresses pass here: "localhost" over http is refused, because QHostAddress
    // does not resolve names.
    if (scheme == QLatin1StringView("http") && QHostAddress(url.host()).isLoopback())
        return text;
    return std::nullopt;
}

std::expected<QUrl, APIError> ServerConnection::address(const QString& pathAndQuery) const
{
    const auto base = acceptedBaseAddress(isStaging() ? m_addresses.staging : m_addresses.production);
    if (!base)
        return std::unexpected(APIError::invalidResponse());
    // pathAndQuery has to begin with "/": the base ends at its host or port, and joined text
    // without the slash would run into it.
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

// The parameters are taken by value so that the coroutine's frame owns them while it is suspended;
// references to a caller's temporaries could dangle by then.
QCoro::Task<std::expected<ServerAnswer, RequestError>> ServerConnection::send(
    QNetworkRequest request, QByteArray verb, QByteArray body, SendOptions options)
{
    auto transfer = httpTransfer(m_network, std::move(request), std::move(verb), std::move(body), options.timeout,
        options.kind == SendOptions::Timeout::idle ? TransferTimeout::idle : TransferTimeout::whole);
    auto answer = co_await std::move(transfer);
    // The answer is tested first because a failed transfer has no status to read. A 426 is still
    // returned to the caller after the notification.
    if (answer && answer->status == 426 && options.postUpgradeRequired)
        AppNotifications::postAppUpgradeRequired();
    co_return answer;
}

QCoro::Task<std::expected<ServerAnswer, RequestError>> ServerConnection::postJson(
    QString path, QJsonObject body, std::optional<QString> token)
{
    const auto url = address(path);
    // An unusable base address ends the call here, before any network traffic, as an API error.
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
