#pragma once

#include "support/IsolatedSettings.h"
#include "support/LocalMakerServer.h"
#include "support/MemorySecretStore.h"

#include "account/AuthAPIClient.h"
#include "account/AuthManager.h"
#include "account/SessionTokenStore.h"
#include "core/VirtualClock.h"
#include "net/ServerConnection.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace korvel::test {

// The account client and the session against the local maker server, with a keyring in memory
// and settings of the test's own.
struct AccountFixture : ::testing::Test {
    log::Capture capture;
    log::Silence quiet;
    IsolatedSettings settings;
    VirtualClock clock;
    ScopedClock scoped { clock };
    LocalMakerServer server;
    QNetworkAccessManager network;
    ServerConnection connection { network, { server.baseAddress(), {} } };
    AuthAPIClient client { connection };
    MemorySecretStore keychain;
    SessionTokenStore tokens { keychain };

    // Scripts the next answer to an account path ("/login/").
    void script(const char* accountPath, int status, std::string body)
    {
        server->knobs().script(std::string("/api/accounts") + accountPath, { status, std::move(body) });
    }

    // The JSON body of the n-th request the server received.
    QJsonObject sentBody(std::size_t n = 0)
    {
        const auto requests = server->requestLog().requests();
        EXPECT_LT(n, requests.size());
        if (n >= requests.size())
            return {};
        return QJsonDocument::fromJson(QByteArray::fromStdString(requests[n].body)).object();
    }

    // A registered account, created through the server's own route.
    void registerAccount(const QString& email, const QString& password)
    {
        const auto created = finish(client.registerAccount(email, password, std::nullopt, std::nullopt));
        ASSERT_TRUE(created.has_value()) << created.error().description().toStdString();
    }
};

inline QString storedToken(MemorySecretStore& keychain)
{
    return keychain.entries.value(QLatin1StringView(SessionTokenStore::keychainKey));
}

} // namespace korvel::test
