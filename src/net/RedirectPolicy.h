#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <expected>

namespace korvel {

// Why a redirection was not followed.
struct RedirectError {
    enum class Code {
        tooManyHops, // more than RedirectPolicy::maxHops in a row
        insecureHop, // from https to plain http
        plainHttp, // plain http other than between loopback addresses
        invalidTarget, // no usable address in the answer, or a scheme other than http(s)
    };
    Code code = Code::invalidTarget;
    QString target; // the refused address, without its query

    static RedirectError tooManyHops(QString target) { return { Code::tooManyHops, std::move(target) }; }
    static RedirectError insecureHop(QString target) { return { Code::insecureHop, std::move(target) }; }
    static RedirectError plainHttp(QString target) { return { Code::plainHttp, std::move(target) }; }
    static RedirectError invalidTarget(QString target) { return { Code::invalidTarget, std::move(target) }; }

    QString description() const;
    friend bool operator==(const RedirectError&, const RedirectError&) = default;
};

// The rule for following redirections by hand. The network layer's own following cannot tell a
// hop to another origin from one within it, and the headers that name the user or the application
// must never travel to an origin that the request was not meant for.
class RedirectPolicy {
public:
    static constexpr int maxHops = 10;

    // The status codes that redirect a request to the address in "Location".
    static bool isRedirect(int status);

    // The request to send for hop number `hop` (1 for the first redirection) from `from` to
    // `location` (relative addresses are resolved against from's). Method, body-less, and headers
    // stay, except that a hop to another origin (scheme, host or port) drops "Authorization" and
    // every "X-App-" header; once dropped they do not come back. Refused: a hop from https to
    // http, plain http unless both ends are loopback addresses, schemes other than http(s), and
    // hop maxHops + 1.
    static std::expected<QNetworkRequest, RedirectError> follow(
        const QNetworkRequest& from, const QUrl& location, int hop);

    static bool sameOrigin(const QUrl& a, const QUrl& b);

    // scheme://host[:port]/path: an address as it may appear in a log line. Queries of pre-signed
    // download addresses carry signatures, and user info carries passwords.
    static QString loggable(const QUrl& url);
};

} // namespace korvel
