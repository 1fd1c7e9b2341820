/*
 * Obtains an identity token by giving LoopbackSignIn two rules: how to form the browser's address
 * once the port is known, and how to judge a request that reaches the listener. Forming the
 * address also creates the state, and the judge accepts only a request that brings the same state
 * back. The result, token or failure, is returned to the caller as the flow gives it.
 */
#include "account/AppleWebSignInManager.h"

#include "account/AuthorizationAddress.h"
#include "account/LoopbackSignIn.h"
#include "account/RandomHexState.h"
#include "net/ServerConnection.h"

namespace korvel {

namespace {

using Flow = LoopbackSignIn<QString, AppleWebSignInError>;

const QString idTokenName = QStringLiteral("id_token");
const QString stateName = QStringLiteral("state");

} // namespace

AppleWebSignInManager::AppleWebSignInManager(Config config, ServerConnection& server, URLOpener& browser)
    : m_config(std::move(config))
    , m_server(server)
    , m_browser(browser)
{
}

// The coroutine uses the manager's members both before and after it waits, so the manager must
// outlive the returned task.
QCoro::Task<std::expected<QString, AppleSignInFailure>> AppleWebSignInManager::signIn()
{
    // The maker's server finds the listener by the port after the ":".
    auto stateSent = std::make_shared<QString>();

    // Both closures hold stateSent through a shared pointer: the first writes the string, the
    // second reads it later.
    Flow::Rules rules {
        .wanted = { idTokenName, stateName },
        .authorizationAddress = [this, stateSent](quint16 port) -> std::optional<QUrl> {
            const auto callback = m_server.address(QString::fromLatin1(callbackPath));
            // Returning here leaves the state empty, and the judge below refuses every request
            // while it is.
            if (!callback || m_config.clientId.isEmpty())
                return std::nullopt;
            *stateSent = randomHexState(8) + u':' + QString::number(port);
            return authorizationAddress(m_config.authorizationEndpoint,
                {
                    { QStringLiteral("client_id"), m_config.clientId },
                    { QStringLiteral("redirect_uri"), callback->toString(QUrl::FullyEncoded) },
                    { QStringLiteral("response_type"), QStringLiteral("code id_token") },
                    { QStringLiteral("scope"), QStringLiteral("name email") },
                    { QStringLiteral("response_mode"), QStringLiteral("form_post") },
                    { QStringLiteral("state"), *stateSent },
                });
        },
        // Only the request that carries the token and the state sent ends the sign-in and is told
        // so; any other local request can neither end nor learn anything about it.
        .judge = [stateSent](const RedirectRequest& request, quint16) -> Flow::Verdict {
            const auto token = request.value(idTokenName);
            // The emptiness test matters because a request with an empty state would otherwise
            // match one that was never set. A request without a state never matches, while a token
            // that is present but empty passes.
            if (!token || stateSent->isEmpty() || request.value(stateName) != *stateSent)
                return { LoopbackListener::Page::failure, std::nullopt };
            return { LoopbackListener::Page::completion, Flow::Result(*token) };
        },
        .listenerFailed = AppleWebSignInError::listenerFailed(),
        .invalidAuthURL = AppleWebSignInError::invalidAuthURL(),
        .timedOut = AppleWebSignInError::timedOut(),
        .userCancelled = AppleWebSignInError::userCancelled(),
    };

    auto flow = Flow::run(std::move(rules), m_browser, m_activeCancelHandler);
    auto result = co_await std::move(flow);
    // Cleared on success only; after a failure activeCancelHandler() goes on returning what the
    // flow left there.
    if (result)
        m_activeCancelHandler = nullptr;
    co_return result;
}

} // namespace korvel
