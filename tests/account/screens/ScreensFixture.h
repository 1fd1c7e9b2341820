#pragma once

#include "account/BrowserSignInFixture.h"

#include "account/screens/AccountServices.h"
#include "net/AppNotifications.h"

#include <QSignalSpy>

namespace korvel::test {

// The account screens' state objects over the real session, account client and browser sign-ins,
// against the local maker server in-process. The browser only records what it is asked to open
// unless a test uses a person of its own (personServices).
struct ScreensFixture : BrowserSignInFixture {
    AuthManager auth { tokens, client };
    AccountServices services { auth, client, google, apple };

    // Requests the server received on an account path ("/login/").
    std::size_t requestsTo(const char* accountPath)
    {
        const std::string path = std::string("/api/accounts") + accountPath;
        const auto requests = server->requestLog().requests();
        return static_cast<std::size_t>(
            std::ranges::count_if(requests, [&](const auto& request) { return request.path == path; }));
    }

    // The last reset code the server printed for an address.
    QString resetCodeFor(const QString& email)
    {
        const QString prefix = QStringLiteral("reset code for %1: ").arg(email);
        const QStringList lines = server.consoleLines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            if (it->startsWith(prefix))
                return it->mid(prefix.size()).trimmed();
        }
        return {};
    }

    // Waits in real time for a running request of a screen to end.
    template <typename Screen> bool settledIdle(const Screen& screen)
    {
        return waitUntil([&] { return !screen.isLoading(); });
    }

    void signInAs(const QString& email, const QString& password)
    {
        registerAccount(email, password);
        const auto answer = finish(client.login(email, password));
        ASSERT_TRUE(answer.has_value());
        finish(auth.saveSession(*answer, AuthManager::LoginMethod::email));
        ASSERT_TRUE(auth.isAuthenticated());
    }
};

} // namespace korvel::test
