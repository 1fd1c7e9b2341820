#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class AppleWebSignInManager;
class AuthAPIClient;
class AuthManager;
class GoogleAuthManager;

// The application's account objects the sign-in screen, the password-reset sheet and the account
// dialog work with. The application object owns them all for the whole run, the one Google and
// the one Apple sign-in included; the screens come and go and only borrow them.
class AccountServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed in by the main window.")

public:
    AccountServices(AuthManager& auth, AuthAPIClient& client, GoogleAuthManager& google, AppleWebSignInManager& apple,
        QObject* parent = nullptr);

    AuthManager& auth() const { return m_auth; }
    AuthAPIClient& client() const { return m_client; }
    GoogleAuthManager& google() const { return m_google; }
    AppleWebSignInManager& apple() const { return m_apple; }

private:
    AuthManager& m_auth;
    AuthAPIClient& m_client;
    GoogleAuthManager& m_google;
    AppleWebSignInManager& m_apple;
};

} // namespace korvel
