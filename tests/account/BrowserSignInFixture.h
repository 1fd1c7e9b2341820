#pragma once

#include "support/RawClient.h"

#include "account/AccountFixture.h"
#include "account/FakeBrowser.h"

#include "account/AppleWebSignInManager.h"
#include "account/GoogleAuthManager.h"
#include "maker-server/AppleSignInRoutes.h"
#include "maker-server/GoogleOAuthRoutes.h"

#include <QUrlQuery>

namespace korvel::test {

// The two browser sign-ins against the local maker server's stand-ins, with a browser that only
// records what it is asked to open unless a test gives it something to do.
struct BrowserSignInFixture : AccountFixture {
    using AppleResult = std::expected<QString, AppleSignInFailure>;
    using GoogleResult = std::expected<QString, GoogleSignInFailure>;

    FakeBrowser browser;

    AppleWebSignInManager::Config appleConfig() const
    {
        return { server.baseAddress() + QLatin1StringView(maker::appleAuthorizationPath),
            QStringLiteral("com.ombrix.qrt4410.mac") };
    }
    GoogleAuthManager::Config googleConfig() const
    {
        return { QString::fromLatin1(LocalMakerServer::googleClientId),
            Secret(QString::fromLatin1(LocalMakerServer::googleClientSecret)),
            server.baseAddress() + QLatin1StringView(maker::googleAuthorizationPath),
            server.baseAddress() + QLatin1StringView(maker::googleTokenPath) };
    }

    AppleWebSignInManager apple { appleConfig(), connection, browser };
    GoogleAuthManager google { googleConfig(), network, browser };

    // The query items of an address opened in the browser, decoded, in their order.
    static QList<std::pair<QString, QString>> items(const QUrl& url)
    {
        return QUrlQuery(url.query(QUrl::FullyEncoded)).queryItems(QUrl::FullyDecoded);
    }
    static QString item(const QUrl& url, const QString& name)
    {
        return QUrlQuery(url.query(QUrl::FullyEncoded)).queryItemValue(name, QUrl::FullyDecoded);
    }

    // The state of the last address opened, and the listener's port it names (Apple: after the
    // ":" of the state; Google: in the redirect address).
    QString stateSent() const { return item(browser.lastOpened(), QStringLiteral("state")); }
    quint16 applePort() const { return static_cast<quint16>(stateSent().section(u':', 1).toUInt()); }
    quint16 googlePort() const
    {
        return static_cast<quint16>(QUrl(item(browser.lastOpened(), QStringLiteral("redirect_uri"))).port());
    }

    // Sends a whole request to the listener and reads its answer to the end.
    static QByteArray exchange(quint16 port, const QByteArray& request)
    {
        auto client = RawClient::connectTo(port);
        EXPECT_TRUE(client.has_value()) << "the listener refused the connection";
        if (!client)
            return {};
        client->send(request);
        return client->readToEnd();
    }

    // Lets everything that is due run, without moving the clock.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            clock.settle();
    }
};

} // namespace korvel::test
