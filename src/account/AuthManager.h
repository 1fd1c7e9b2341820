#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace korvel {

// The signed-in user as the account service describes it.
struct AuthUser {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(QString address MEMBER address)
    Q_PROPERTY(QString createdAt MEMBER createdAt)

public:
    qint64 id = 0;
    QString email;
    QString phone;
    QString address;
    QString createdAt; // empty when the server sent none

    friend bool operator==(const AuthUser&, const AuthUser&) = default;
};

// The signed-in session. Until the account service is built this stands in for it: it starts
// signed in (so the window goes straight to the dashboard), keeps no token, talks to no server and
// counts the calls the shell makes.
class AuthManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY isAuthenticatedChanged)
    // An AuthUser, or null while nobody is signed in.
    Q_PROPERTY(QVariant currentUser READ currentUserValue NOTIFY currentUserChanged)
    Q_PROPERTY(LoginMethod loginMethod READ loginMethod NOTIFY loginMethodChanged)

public:
    enum class LoginMethod { Email, Google, Apple };
    Q_ENUM(LoginMethod)

    explicit AuthManager(QObject* parent = nullptr);

    bool isAuthenticated() const { return m_isAuthenticated; }
    const std::optional<AuthUser>& currentUser() const { return m_currentUser; }
    QVariant currentUserValue() const;
    LoginMethod loginMethod() const { return m_loginMethod; }

    // Forgets the session: user, then sign-in method, then the signed-in flag, each published.
    Q_INVOKABLE void logout();

    // Where a finished sign-in lands (also used by tests to set up a session).
    void setSignedIn(const AuthUser& user, LoginMethod method = LoginMethod::Email);

    int logoutCalls() const { return m_logoutCalls; }

Q_SIGNALS:
    void isAuthenticatedChanged();
    void currentUserChanged();
    void loginMethodChanged();

private:
    bool m_isAuthenticated = true;
    std::optional<AuthUser> m_currentUser = AuthUser {};
    LoginMethod m_loginMethod = LoginMethod::Email;
    int m_logoutCalls = 0;
};

} // namespace korvel
