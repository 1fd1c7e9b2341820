#pragma once

#include "core/Clock.h"
#include "net/APIError.h"
#include "net/HTTPTransfer.h"
#include "net/RequestError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <expected>
#include <optional>

class QNetworkAccessManager;

namespace korvel {

// The platform name sent to the maker's server as "X-App-Platform" (and wherever the server asks
// for the computer's platform).
inline constexpr const char* appPlatform = "linux";

// The application's version as sent in "X-App-Version"; "0" when the application has none.
QString currentAppVersion();

// The computer's operating system as sent to the server: the distribution's pretty name
// (PRETTY_NAME of os-release), as the system reports it.
QString computerOsText();

// The production and staging base addresses, as the configuration gives them.
struct ServerAddresses {
    QString production;
    QString staging;
};

// The whole answer of the server to one request.
using ServerAnswer = HTTPAnswer;

// How ServerConnection::send waits and what it tells.
struct SendOptions {
    // What the time-out limits: the whole exchange, or each wait for the next sign of the answer
    // (its headers, each piece of its body).
    enum class Timeout { whole, idle };

    Nanos timeout = std::chrono::seconds(60);
    Timeout kind = Timeout::whole;
    // A mere reachability probe takes any answer and tells nobody about a 426.
    bool postUpgradeRequired = true;
};

// Builds and sends requests to the maker's server the one way every client does: the base address
// of the environment chosen at that moment, the endpoint's path appended, the version and platform
// headers, the session token where the endpoint takes one, 60 seconds at most, and the
// "AppUpgradeRequired" notification on a 426 answer. The clients decode and judge the answer by
// their own service's rules. Runs on the GUI thread.
class ServerConnection {
public:
    static constexpr Nanos standardTimeout = std::chrono::seconds(60);

    ServerConnection(QNetworkAccessManager& network, ServerAddresses addresses);

    // The base address as accepted from the settings: https, or http to a loopback address
    // (127.0.0.0/8, ::1), made of scheme, host and an optional port only. Anything else (a path,
    // a trailing "/", user data, another scheme, plain http to another host) counts as no address,
    // so that nothing carrying a session is ever sent in the clear or somewhere unintended.
    static std::optional<QString> acceptedBaseAddress(const QString& text);

    // The chosen base address followed by pathAndQuery, joined as text. invalidResponse when the
    // environment has no accepted base address or the result is no address.
    std::expected<QUrl, APIError> address(const QString& pathAndQuery) const;

    // A request for url with the conventions' headers: "X-App-Version", "X-App-Platform" and, when
    // a token is given, "Authorization: Token <token>". Redirects are followed only within the same
    // origin, so that the token never travels to another host.
    static QNetworkRequest request(const QUrl& url, const std::optional<QString>& token = std::nullopt);

    // Sends the request once and waits for the whole answer, for at most options.timeout on the
    // application clock, in all or between signs of the answer (then the transfer is
    // aborted and a TransportError reports the time-out). An answer with an HTTP status is returned
    // whatever its status, after a 426 posted "AppUpgradeRequired"; no answer is a TransportError;
    // an answer without a status is invalidResponse.
    QCoro::Task<std::expected<ServerAnswer, RequestError>> send(
        QNetworkRequest request, QByteArray verb, QByteArray body = {}, SendOptions options = {});

    // POST of a JSON object to the chosen base address + path, with "Content-Type:
    // application/json".
    QCoro::Task<std::expected<ServerAnswer, RequestError>> postJson(
        QString path, QJsonObject body, std::optional<QString> token = std::nullopt);

private:
    QNetworkAccessManager& m_network;
    ServerAddresses m_addresses;
};

} // namespace korvel
