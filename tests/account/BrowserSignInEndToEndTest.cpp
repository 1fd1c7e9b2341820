/*
 * Runs both browser sign-ins from the opened address to the session, with the local maker server
 * answering for the providers. A FakeBrowser makes one fixed choice on the consent page and
 * follows the redirects, the manager's loopback listener catches the way back, and the token that
 * comes out is traded for a session through the client. Each test starts the sign-in first and
 * only then waits, because browser, listener and server all make progress during the wait. The
 * last test leaves the browser idle and plays its part by hand.
 */
#include "account/BrowserSignInFixture.h"

#include "net/LoopbackListener.h"

using namespace korvel;
using namespace korvel::test;

namespace {

using Page = LoopbackListener::Page;

// A person signs in through the local maker server's stand-ins of Google's and Apple's pages, in a
// browser that really follows the pages, and Korvel turns the identity token into a session.
struct BrowserSignInEndToEndTest : BrowserSignInFixture {
    // A timeout is recorded with EXPECT, since a fatal assertion can't be used in a function that
    // returns a value. T() then stands in for the value that never came; for the expected types
    // used here that is a success holding an empty string, so the recorded failure is what fails
    // the test.
    template <typename T> T outcome(Started<T>& signIn)
    {
        EXPECT_TRUE(waitUntil([&] { return signIn.done(); }));
        return signIn.done() ? signIn.value() : T();
    }
};

} // namespace

TEST_F(BrowserSignInEndToEndTest, GoogleContinueSignsIn)
{
    FakeBrowser person(FakeBrowser::Choice::continueAs, "ann@example.com");
    // Built here and not taken from the fixture, whose own manager is tied to the browser that
    // only records addresses.
    GoogleAuthManager manager { googleConfig(), network, person };

    auto signIn = start(manager.signIn());
    const GoogleResult token = outcome(signIn);
    ASSERT_TRUE(token.has_value()) << token.error().description().toStdString();
    // The token and the browser's last page are waited for separately: last() is read only once
    // the browser has finished.
    ASSERT_TRUE(waitUntil([&] { return person.finished(); }));
    EXPECT_EQ(QByteArray::fromStdString(person.last().body), LoopbackListener::pageBytes(Page::completion));

    const auto session = finish(client.googleLogin(*token));
    ASSERT_TRUE(session.has_value()) << session.error().description().toStdString();
    EXPECT_EQ(session->user.email, QStringLiteral("ann@example.com"));

    // The server takes each identity token once.
    const auto again = finish(client.googleLogin(*token));
    ASSERT_FALSE(again.has_value());
    EXPECT_TRUE(again.error().isHttpStatus(400));
}

TEST_F(BrowserSignInEndToEndTest, AppleContinueSignsIn)
{
    FakeBrowser person(FakeBrowser::Choice::continueAs, "bo@example.com");
    AppleWebSignInManager manager { appleConfig(), connection, person };

    auto signIn = start(manager.signIn());
    const AppleResult token = outcome(signIn);
    ASSERT_TRUE(token.has_value()) << token.error().description().toStdString();
    ASSERT_TRUE(waitUntil([&] { return person.finished(); }));
    EXPECT_EQ(QByteArray::fromStdString(person.last().body), LoopbackListener::pageBytes(Page::completion));
    // The way back went through the maker's callback.
    const auto visited = person.visited();
    EXPECT_TRUE(std::ranges::any_of(
        visited, [](const std::string& a) { return a.ends_with("/api/accounts/apple/callback/"); }));

    const auto session = finish(client.appleLogin(*token));
    ASSERT_TRUE(session.has_value()) << session.error().description().toStdString();
    EXPECT_EQ(session->user.email, QStringLiteral("bo@example.com"));
}

TEST_F(BrowserSignInEndToEndTest, GoogleCancelEndsAsCancelled)
{
    FakeBrowser person(FakeBrowser::Choice::cancel);
    GoogleAuthManager manager { googleConfig(), network, person };

    auto signIn = start(manager.signIn());
    EXPECT_EQ(outcome(signIn), GoogleResult(std::unexpected(GoogleSignInFailure(GoogleAuthError::userCancelled()))));
    ASSERT_TRUE(waitUntil([&] { return person.finished(); }));
    EXPECT_EQ(QByteArray::fromStdString(person.last().body), LoopbackListener::pageBytes(Page::failure));
}

TEST_F(BrowserSignInEndToEndTest, AppleCancelLeavesKorvelWaitingUntilItsOwnCancel)
{
    FakeBrowser person(FakeBrowser::Choice::cancel);
    AppleWebSignInManager manager { appleConfig(), connection, person };

    auto signIn = start(manager.signIn());
    // The browser is waited for first, the reverse of the Google case: this cancel sends nothing
    // back, so waiting for the sign-in here would run into the timeout.
    ASSERT_TRUE(waitUntil([&] { return person.finished(); }));
    EXPECT_NE(person.last().body.find("Sign-in cancelled"), std::string::npos);
    // Runs whatever is already due, so a result on its way would show up in the next check.
    settle();
    EXPECT_FALSE(signIn.done()) << "the page posts nothing, as a closed tab would";

    // The first call fetches the handler, the second runs it.
    manager.activeCancelHandler()();
    EXPECT_EQ(outcome(signIn), AppleResult(std::unexpected(AppleSignInFailure(AppleWebSignInError::userCancelled()))));
}

TEST_F(BrowserSignInEndToEndTest, ACodeIssuedForAnotherChallengeIsRefused)
{
    // Someone else's sign-in page hands a code, made for a challenge of its own, to this sign-in's
    // listener with the right state: only the verifier behind the challenge redeems it.
    auto signIn = start(google.signIn());
    const QUrl opened = browser.lastOpened();
    ASSERT_FALSE(opened.isEmpty());

    maker::FormItems submitted;
    // Everything but the challenge is copied, so the state and the redirect address still belong
    // to the waiting sign-in and its listener accepts the code.
    for (const auto& [name, value] : items(opened)) {
        const QString other = name == QLatin1StringView("code_challenge")
            ? GoogleAuthManager::makeCodeChallenge(GoogleAuthManager::makeCodeVerifier())
            : value;
        submitted.emplace_back(name.toStdString(), other.toStdString());
    }
    submitted.emplace_back("email", "eve@example.com");
    submitted.emplace_back("decision", "continue");
    // The query is built on an empty address and loses its leading "?", which leaves a form body
    // to post.
    const std::string form = maker::withQuery("", submitted).substr(1);
    const auto redirect = rawHttp("127.0.0.1", server->port(), maker::googleAuthorizationPath, form);
    ASSERT_TRUE(redirect && redirect->status == 302);

    const QUrl target(QString::fromStdString(redirect->header("Location")));
    ASSERT_EQ(target.port(), googlePort());
    // Only path and query go into the request line. The listener answers with the completion page
    // because it has a code and the right state; the refusal comes later, when the code is
    // exchanged.
    EXPECT_EQ(exchange(googlePort(),
                  "GET " + target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) + " HTTP/1.1\r\n\r\n"),
        LoopbackListener::replyBytes(Page::completion));

    const GoogleResult result = outcome(signIn);
    EXPECT_EQ(result,
        GoogleResult(std::unexpected(GoogleSignInFailure(
            GoogleAuthError::tokenExchangeFailed(QStringLiteral("invalid_grant: Invalid code verifier."))))));
}
