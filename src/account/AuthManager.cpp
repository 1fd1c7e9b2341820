#include "account/AuthManager.h"

#include "account/AuthAPIClient.h"
#include "account/SessionTokenStore.h"

#include <QPointer>
#include <QSettings>

namespace korvel {

AuthManager::AuthManager(SessionTokenStore& tokens, AuthAPIClient& client, QObject* parent)
    : QObject(parent)
    , m_tokens(tokens)
    , m_client(client)
{
}

QString AuthManager::rawValue(LoginMethod method)
{
    switch (method) {
    case LoginMethod::email:
        break;
    case LoginMethod::google:
        return QStringLiteral("google");
    case LoginMethod::apple:
        return QStringLiteral("apple");
    }
    return QStringLiteral("email");
}

std::optional<AuthManager::LoginMethod> AuthManager::loginMethodFromRaw(const QString& raw)
{
    for (LoginMethod method : { LoginMethod::email, LoginMethod::google, LoginMethod::apple }) {
        if (raw == rawValue(method))
            return method;
    }
    return std::nullopt;
}

QVariant AuthManager::currentUserValue() const
{
    return m_currentUser ? QVariant::fromValue(*m_currentUser) : QVariant();
}

void AuthManager::publish(std::optional<AuthUser> user, LoginMethod method, bool isAuthenticated)
{
    m_currentUser = std::move(user);
    Q_EMIT currentUserChanged();
    m_loginMethod = method;
    Q_EMIT loginMethodChanged();
    m_isAuthenticated = isAuthenticated;
    ++m_publications;
    Q_EMIT isAuthenticatedChanged();
}

void AuthManager::setRestoring(bool restoring)
{
    if (m_isRestoring == restoring)
        return;
    m_isRestoring = restoring;
    Q_EMIT isRestoringChanged();
}

QCoro::Task<> AuthManager::restore()
{
    QPointer<AuthManager> self(this);
    setRestoring(true);
    const quint64 publications = m_publications;
    const auto token = co_await m_tokens.currentToken();
    if (!self)
        co_return;
    // A sign-in or a sign-out while the keyring was asked is newer than what the previous run
    // stored: the late answer changes nothing.
    if (!token || m_publications != publications) {
        setRestoring(false);
        co_return;
    }

    const QSettings settings;
    std::optional<AuthUser> user;
    if (const QVariant stored = settings.value(QLatin1StringView(userKey)); stored.isValid()) {
        if (auto decoded = AuthUser::fromJsonBytes(stored.toByteArray()))
            user = std::move(*decoded);
    }
    const auto method = loginMethodFromRaw(settings.value(QLatin1StringView(loginMethodKey)).toString());
    publish(std::move(user), method.value_or(LoginMethod::email), true);
    setRestoring(false);
}

QCoro::Task<> AuthManager::saveSession(AuthResponse response, LoginMethod method)
{
    // The token is the session's from here on; the keyring takes it behind the signed-in window,
    // which does not wait for it (a keyring that never answers would hold it up to its time-out).
    auto storing = m_tokens.save(response.token);
    {
        QSettings settings;
        settings.setValue(QLatin1StringView(userKey), response.user.toJsonBytes());
        settings.setValue(QLatin1StringView(loginMethodKey), rawValue(method));
    }
    publish(std::move(response.user), method, true);
    co_await std::move(storing);
}

QCoro::Task<std::expected<void, RequestError>> AuthManager::registerAccount(
    QString email, QString password, std::optional<QString> phone, std::optional<QString> address)
{
    QPointer<AuthManager> self(this);
    auto registering = m_client.registerAccount(email, password, std::move(phone), std::move(address));
    const auto created = co_await std::move(registering);
    if (!created)
        co_return std::unexpected(created.error());
    auto signingIn = m_client.login(email, password);
    auto signedIn = co_await std::move(signingIn);
    if (!signedIn)
        co_return std::unexpected(signedIn.error());
    if (!self)
        co_return {};
    auto saving = saveSession(std::move(*signedIn), LoginMethod::email);
    co_await std::move(saving);
    co_return {};
}

QCoro::Task<std::expected<void, AuthFailure>> AuthManager::changePassword(QString current, QString newPassword)
{
    QPointer<AuthManager> self(this);
    const auto token = co_await m_tokens.currentToken();
    if (!self)
        co_return std::unexpected(AuthFailure(AuthError::missingToken()));
    if (!token) {
        // Signed out at once; the keyring's removal goes on behind.
        logout();
        co_return std::unexpected(AuthFailure(AuthError::missingToken()));
    }

    auto changing = m_client.changePassword(*token, current, newPassword);
    const auto changed = co_await std::move(changing);
    if (changed)
        co_return {};
    const RequestError& error = changed.error();
    if (error.isHttpStatus(401)) {
        if (self)
            logout();
        co_return std::unexpected(AuthFailure(error));
    }
    if (error.isHttpStatus(400))
        co_return std::unexpected(AuthFailure(AuthError::incorrectCurrentPassword()));
    co_return std::unexpected(AuthFailure(error));
}

QCoro::Task<> AuthManager::logout()
{
    // No token is current from here on; the keyring removes it behind the signed-out window,
    // which does not wait for it (a keyring that never answers would hold it up to its time-out).
    auto clearing = m_tokens.clear();
    {
        QSettings settings;
        settings.remove(QLatin1StringView(userKey));
        settings.remove(QLatin1StringView(loginMethodKey));
    }
    publish(std::nullopt, LoginMethod::email, false);
    co_await std::move(clearing);
}

} // namespace korvel
