#pragma once

#include "support/MemorySecretStore.h"

#include "account/AppleWebSignInManager.h"
#include "account/AuthAPIClient.h"
#include "account/AuthManager.h"
#include "account/GoogleAuthManager.h"
#include "account/SessionTokenStore.h"
#include "account/screens/AccountServices.h"
#include "net/ServerConnection.h"
#include "net/URLOpener.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace korvel::test {

// The signed-in session for tests of the views and the shell: the keyring is in memory and the
// server has no address (any request fails before it is sent), and the browser opens nothing. It
// starts signed out, as a first run does. Link korvel_account_screens.
struct TestAccount {
    struct NoBrowser : URLOpener {
        void open(const QUrl&) override { }
    };

    MemorySecretStore keychain;
    SessionTokenStore tokens { keychain };
    QNetworkAccessManager network;
    ServerConnection server { network, {} };
    AuthAPIClient client { server };
    AuthManager manager { tokens, client };
    NoBrowser browser;
    GoogleAuthManager google { {}, network, browser };
    AppleWebSignInManager apple { {}, server, browser };
    AccountServices services { manager, client, google, apple };

    // Stores a session as a finished sign-in does; done at once with the in-memory keyring.
    void signIn(const AuthUser& user, AuthManager::LoginMethod method = AuthManager::LoginMethod::email)
    {
        bool done = false;
        [](AuthManager& m, AuthResponse r, AuthManager::LoginMethod how, bool& flag) -> QCoro::Task<> {
            co_await m.saveSession(std::move(r), how);
            flag = true;
        }(manager, AuthResponse { QStringLiteral("test-token"), user }, method, done);
        EXPECT_TRUE(done);
    }
};

} // namespace korvel::test
