/*
 * Runs the Apple browser sign-in from end to end without a real browser. Starting a sign-in hands
 * an authorisation address to the fake browser, and the tests read the return address, the state
 * and the listener's port out of it. A sign-in then ends in one of three ways: a raw HTTP request
 * to that port brings a token, the cancel handler is called, or the address cannot be formed. A
 * test that starts a sign-in waits until it is done before it leaves, so no coroutine outlives the
 * objects it uses.
 */
#include "account/BrowserSignInFixture.h"

#include "net/LoopbackListener.h"
#include "net/ServerEnvironment.h"

#include <QRegularExpression>

using namespace korvel;
using namespace korvel::test;
using namespace std::chrono_literals;

namespace {

struct AppleWebSignInTest : BrowserSignInFixture {
    // Ends a waiting sign-in with the state it sent and the given token.
    void answer(const QString& token)
    {
        // The token goes into the query without percent-encoding, so it must hold only characters
        // that are legal there, as "apple-token" does. The empty line after the request line ends
        // the HTTP head.
        exchange(
            applePort(), "GET /cb?id_token=" + token.toUtf8() + "&state=" + stateSent().toUtf8() + " HTTP/1.1\r\n\r\n");
    }
};

} // namespace

TEST_F(AppleWebSignInTest, TheAuthorisationAddressCarriesItsItemsInOrder)
{
    auto signIn = start(apple.signIn());
    const QUrl opened = browser.lastOpened();
    ASSERT_FALSE(opened.isEmpty());

    // The query is cut off here and compared below as a list of pairs, so a changed order or a
    // repeated item fails as well.
    EXPECT_EQ(
        opened.adjusted(QUrl::RemoveQuery), QUrl(server.baseAddress() + QStringLiteral("/oauth/apple/authorize")));
    const auto got = items(opened);
    const QList<std::pair<QString, QString>> expected {
        { QStringLiteral("client_id"), QStringLiteral("com.ombrix.qrt4410.mac") },
        { QStringLiteral("redirect_uri"), server.baseAddress() + QStringLiteral("/api/accounts/apple/callback/") },
        { QStringLiteral("response_type"), QStringLiteral("code id_token") },
        { QStringLiteral("scope"), QStringLiteral("name email") },
        { QStringLiteral("response_mode"), QStringLiteral("form_post") },
        { QStringLiteral("state"), stateSent() },
    };
    EXPECT_EQ(got, expected);
    // Decoded items cannot tell "%20" from a bare space, which is why the encoded query is looked
    // at too. A "+" for the space would fail here.
    EXPECT_TRUE(opened.query(QUrl::FullyEncoded).contains(u"response_type=code%20id_token")) << "a space is %20";

    apple.activeCancelHandler()();
    ASSERT_TRUE(waitUntil([&] { return signIn.done(); }));
}

TEST_F(AppleWebSignInTest, TheReturnAddressFollowsTheServerEnvironmentOfTheMoment)
{
    LocalMakerServer staging;
    ServerConnection both { network, { server.baseAddress(), staging.baseAddress() } };
    // One manager serves both rounds, so the return address has to be worked out at each sign-in
    // and not once at construction.
    AppleWebSignInManager manager { appleConfig(), both, browser };

    struct Case {
        bool staging;
        QString base;
    };
    const Case cases[] = { { true, staging.baseAddress() }, { false, server.baseAddress() } };
    for (const Case& c : cases) {
        setServerEnvironment(c.staging);
        auto signIn = start(manager.signIn());
        EXPECT_EQ(item(browser.lastOpened(), QStringLiteral("redirect_uri")),
            c.base + QStringLiteral("/api/accounts/apple/callback/"));
        manager.activeCancelHandler()();
        ASSERT_TRUE(waitUntil([&] { return signIn.done(); }));
    }
}

TEST_F(AppleWebSignInTest, TheStateIsSixteenHexDigitsAndThePortAndNewEachTime)
{
    QStringList states;
    for (int i = 0; i < 2; ++i) {
        auto signIn = start(apple.signIn());
        const QString state = stateSent();
        // Accepts, for example, "00ab12cd34ef5678:40123": lower-case digits, then a decimal port
        // without a leading zero, which the group captures.
        const auto shape = QRegularExpression(QStringLiteral("^[0-9a-f]{16}:([1-9][0-9]*)$")).match(state);
        ASSERT_TRUE(shape.hasMatch()) << state.toStdString();
        EXPECT_TRUE(RawClient::connectTo(shape.captured(1).toUShort()).has_value()) << "the port is the listener's";
        // Only the random part is kept. A different port would otherwise make two states differ
        // even if their digits were the same.
        states << state.left(16);
        apple.activeCancelHandler()();
        ASSERT_TRUE(waitUntil([&] { return signIn.done(); }));
    }
    EXPECT_NE(states[0], states[1]);
}

TEST_F(AppleWebSignInTest, TheCancelHandlerLivesFromTheListenerUntilTheToken)
{
    EXPECT_FALSE(apple.activeCancelHandler());
    auto signIn = start(apple.signIn());
    EXPECT_TRUE(apple.activeCancelHandler());

    answer(QStringLiteral("apple-token"));
    ASSERT_TRUE(waitUntil([&] { return signIn.done(); }));
    EXPECT_EQ(signIn.value(), AppleResult(QStringLiteral("apple-token")));
    EXPECT_FALSE(apple.activeCancelHandler());
}

TEST_F(AppleWebSignInTest, AnAddressThatCannotBeFormedEndsAtOnce)
{
    ServerConnection nowhere { network, {} };
    struct Case {
        const char* name;
        AppleWebSignInManager::Config config;
        ServerConnection* server;
    };
    const Case cases[] = {
        { "no server address", appleConfig(), &nowhere },
        { "no client id", { appleConfig().authorizationEndpoint, QString() }, &connection },
        { "plain http to another host", { QStringLiteral("http://appleid.example/auth"), QStringLiteral("id") },
            &connection },
        { "not an address", { QStringLiteral("::"), QStringLiteral("id") }, &connection },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A browser of its own for each case, so an address opened by one case cannot show up in
        // the next.
        FakeBrowser unused;
        AppleWebSignInManager manager { c.config, *c.server, unused };
        auto signIn = start(manager.signIn());
        ASSERT_TRUE(waitUntil([&] { return signIn.done(); }));
        EXPECT_EQ(
            signIn.value(), AppleResult(std::unexpected(AppleSignInFailure(AppleWebSignInError::invalidAuthURL()))));
        EXPECT_TRUE(unused.opened().isEmpty());
    }
}

TEST(AppleWebSignInError, ItsTextNamesTheTypeAndTheCaseNumber)
{
    // The number in the text is the position of the case, counted from 0.
    const std::pair<AppleWebSignInError, const char*> cases[] = {
        { AppleWebSignInError::listenerFailed(),
            "The operation couldn’t be completed. (AppleWebSignInError error 0.)" },
        { AppleWebSignInError::invalidAuthURL(),
            "The operation couldn’t be completed. (AppleWebSignInError error 1.)" },
        { AppleWebSignInError::timedOut(), "The operation couldn’t be completed. (AppleWebSignInError error 2.)" },
        { AppleWebSignInError::userCancelled(), "The operation couldn’t be completed. (AppleWebSignInError error 3.)" },
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(error.description(), QString::fromUtf8(text));
}
