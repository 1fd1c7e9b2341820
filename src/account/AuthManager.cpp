#include "account/AuthManager.h"

namespace korvel {

AuthManager::AuthManager(QObject* parent)
    : QObject(parent)
{
}

QVariant AuthManager::currentUserValue() const
{
    return m_currentUser ? QVariant::fromValue(*m_currentUser) : QVariant();
}

void AuthManager::logout()
{
    ++m_logoutCalls;
    m_currentUser.reset();
    Q_EMIT currentUserChanged();
    m_loginMethod = LoginMethod::Email;
    Q_EMIT loginMethodChanged();
    m_isAuthenticated = false;
    Q_EMIT isAuthenticatedChanged();
}

void AuthManager::setSignedIn(const AuthUser& user, LoginMethod method)
{
    m_currentUser = user;
    Q_EMIT currentUserChanged();
    if (m_loginMethod != method) {
        m_loginMethod = method;
        Q_EMIT loginMethodChanged();
    }
    if (!m_isAuthenticated) {
        m_isAuthenticated = true;
        Q_EMIT isAuthenticatedChanged();
    }
}

} // namespace korvel
