#pragma once

#include "account/AppleWebSignInError.h"
#include "account/BrowserSignInFailure.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <expected>
#include <functional>

namespace korvel {

class ServerConnection;
class URLOpener;

using AppleSignInFailure = BrowserSignInFailure<AppleWebSignInError>;

// Sign-in with Apple on the web. Apple's page posts its answer to the maker's server, whose page
// sends the browser on to the loopback listener with the identity token; the token then goes to
// the account service's Apple endpoint. The application keeps one instance for the whole run.
// GUI thread only.
class AppleWebSignInManager {
public:
    struct Config {
        QString authorizationEndpoint;
        QString clientId;
    };

    // Where the maker's server takes Apple's answer, under the base address of the moment.
    static constexpr const char* callbackPath = "/api/accounts/apple/callback/";

    AppleWebSignInManager(Config config, ServerConnection& server, URLOpener& browser);

    // Opens Apple's page in the browser and waits for the identity token (an empty one included).
    QCoro::Task<std::expected<QString, AppleSignInFailure>> signIn();

    // Ends the sign-in that waits for the browser with userCancelled. Empty when no sign-in has
    // set it up or the last one returned a token; after any other end, calling it does nothing.
    std::function<void()> activeCancelHandler() const { return m_activeCancelHandler; }

private:
    Config m_config;
    ServerConnection& m_server;
    URLOpener& m_browser;
    std::function<void()> m_activeCancelHandler;
};

} // namespace korvel
