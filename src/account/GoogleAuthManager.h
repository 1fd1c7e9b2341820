#pragma once

#include "account/BrowserSignInFailure.h"
#include "account/GoogleAuthError.h"
#include "core/Clock.h"
#include "core/Secret.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <expected>
#include <functional>

class QNetworkAccessManager;

namespace korvel {

class URLOpener;

using GoogleSignInFailure = BrowserSignInFailure<GoogleAuthError>;

// Sign-in with Google: OAuth 2.0's authorisation-code flow for installed applications with PKCE
// (S256). Google's page redirects the browser to the loopback listener with the code; the code is
// exchanged for Google's identity token at Google's token endpoint directly, and the token then
// goes to the account service's Google endpoint. The application keeps one instance for the whole
// run. GUI thread only.
class GoogleAuthManager {
public:
    struct Config {
        QString clientID;
        Secret clientSecret; // sent in the token exchange only
        QString authorizationEndpoint;
        QString tokenEndpoint;
    };

    static constexpr Nanos tokenExchangeTimeout = std::chrono::seconds(60);

    GoogleAuthManager(Config config, QNetworkAccessManager& network, URLOpener& browser);

    // Opens Google's page in the browser, waits for the code, exchanges it and returns Google's
    // identity token.
    QCoro::Task<std::expected<QString, GoogleSignInFailure>> signIn();

    // Ends the sign-in that waits for the browser with userCancelled. Cleared as soon as the code
    // has arrived: the token exchange cannot be cancelled. After an earlier end it stays set, and
    // calling it does nothing.
    std::function<void()> activeCancelHandler() const { return m_activeCancelHandler; }

    // A new PKCE code verifier: 32 secure random bytes in Base64url without padding, 43 characters.
    static QString makeCodeVerifier();
    // The S256 challenge of a verifier: Base64url without padding of its SHA-256 digest.
    static QString makeCodeChallenge(const QString& verifier);

    // The redirect address for the listener's port, sent both to the page and in the exchange.
    static QString redirectAddress(quint16 port);

private:
    struct Code {
        QString code;
        quint16 port = 0;
    };

    QCoro::Task<std::expected<QString, GoogleSignInFailure>> exchange(
        QString code, QString redirectUri, QString verifier);

    Config m_config;
    QNetworkAccessManager& m_network;
    URLOpener& m_browser;
    std::function<void()> m_activeCancelHandler;
};

} // namespace korvel
