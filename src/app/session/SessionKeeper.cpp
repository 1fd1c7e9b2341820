/*
 * Compares the sign-in state with whether a session exists, at construction and on each change
 * signal, and creates or ends one to match.
 */
#include "app/session/SessionKeeper.h"

#include "account/AuthManager.h"

namespace korvel {

SessionKeeper::SessionKeeper(AuthManager& auth, Session::Services services, QObject* parent)
    : QObject(parent)
    , m_auth(auth)
    , m_services(services)
{
    connect(&m_auth, &AuthManager::isAuthenticatedChanged, this, &SessionKeeper::followSignIn);
    followSignIn();
}

SessionKeeper::~SessionKeeper() = default;

void SessionKeeper::followSignIn()
{
    const bool signedIn = m_auth.isAuthenticated();
    // A repeated signal stops here: signed in with a session held compares true with true, and the
    // running session is kept.
    if (signedIn == (m_session != nullptr))
        return;
    if (signedIn) {
        m_session = std::make_unique<Session>(m_services);
        m_session->start();
        Q_EMIT sessionChanged();
        return;
    }
    // Those holding the session's objects let go of them first.
    const std::unique_ptr<Session> ended = std::move(m_session);
    // Listeners already get null from session(), while the local keeps the old object alive until
    // this function returns.
    Q_EMIT sessionChanged();
}

} // namespace korvel
