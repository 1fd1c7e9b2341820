#pragma once

#include "account/AuthError.h"
#include "account/AuthResponse.h"
#include "account/AuthUser.h"
#include "net/RequestError.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <expected>
#include <optional>

namespace korvel {

class AuthAPIClient;
class SessionTokenStore;

// The application's one signed-in session: whether somebody is signed in, who, and how. It
// keeps no copy of the token (SessionTokenStore holds it) and is never told by the server that a
// session ended: a stored token counts as valid until a request says otherwise. Lives on the GUI
// thread; its values change only there.
class AuthManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY isAuthenticatedChanged)
    // An AuthUser, or null while nobody is signed in.
    Q_PROPERTY(QVariant currentUser READ currentUserValue NOTIFY currentUserChanged)
    Q_PROPERTY(LoginMethod loginMethod READ loginMethod NOTIFY loginMethodChanged)
    // True while restore() waits for the keyring: nobody is known to be signed in or out yet.
    Q_PROPERTY(bool isRestoring READ isRestoring NOTIFY isRestoringChanged)

public:
    enum class LoginMethod { email, google, apple };
    Q_ENUM(LoginMethod)

    static constexpr const char* userKey = "auth_user";
    static constexpr const char* loginMethodKey = "auth_login_method";

    // The stored raw value of a method ("email", "google", "apple"), and back.
    static QString rawValue(LoginMethod method);
    static std::optional<LoginMethod> loginMethodFromRaw(const QString& raw);

    // Starts signed out; restore() reads what the previous run stored.
    AuthManager(SessionTokenStore& tokens, AuthAPIClient& client, QObject* parent = nullptr);

    bool isAuthenticated() const { return m_isAuthenticated; }
    const std::optional<AuthUser>& currentUser() const { return m_currentUser; }
    QVariant currentUserValue() const;
    LoginMethod loginMethod() const { return m_loginMethod; }
    bool isRestoring() const { return m_isRestoring; }

    // Restores the stored session: signed in when a token is stored, with the stored account and
    // method where they are readable. The server is not asked. Run once at start; isRestoring
    // holds from the call until it ends, which the keyring's own time-out bounds. A sign-in or a
    // sign-out meanwhile wins: the keyring's late answer then changes nothing.
    QCoro::Task<> restore();
    // Stores the token, the account and the method of a finished sign-in, then publishes the
    // user, the method and the signed-in flag, in this order; the token is current at once, and
    // the task ends when the keyring has taken it (or given up), well after the publishing.
    QCoro::Task<> saveSession(AuthResponse response, LoginMethod method);
    // Creates the account, then signs it in by e-mail. A failure of either step is returned as it
    // came; after a failed sign-in the account exists but nobody is signed in.
    QCoro::Task<std::expected<void, RequestError>> registerAccount(
        QString email, QString password, std::optional<QString> phone, std::optional<QString> address);
    // Changes the password with the stored token. No token signs out (missingToken); 401 signs out
    // and is returned as it came; any 400 is incorrectCurrentPassword; the rest leaves the session.
    QCoro::Task<std::expected<void, AuthFailure>> changePassword(QString current, QString newPassword);
    // Clears the token and the stored account and method, then publishes the user, the method and
    // the signed-out flag, in this order, before the call returns its task: no token is current
    // from then on, and the task ends once the keyring has removed it (or given up). The server is
    // not told.
    QCoro::Task<> logout();

Q_SIGNALS:
    void isAuthenticatedChanged();
    void currentUserChanged();
    void loginMethodChanged();
    void isRestoringChanged();

private:
    void publish(std::optional<AuthUser> user, LoginMethod method, bool isAuthenticated);
    void setRestoring(bool restoring);

    SessionTokenStore& m_tokens;
    AuthAPIClient& m_client;
    bool m_isAuthenticated = false;
    std::optional<AuthUser> m_currentUser;
    LoginMethod m_loginMethod = LoginMethod::email;
    bool m_isRestoring = false;
    // Counts the published changes of the signed-in flag, so that restore() can tell whether one
    // came while it waited.
    quint64 m_publications = 0;
};

} // namespace korvel
