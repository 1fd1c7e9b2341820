/*
 * Drives Google sign-in from the opened address to the identity token, with the test acting as the
 * browser and a local server as the token endpoint. A test starts the sign-in, which opens an
 * authorisation address and listens on a loopback port, then sends the redirect to that port
 * itself. A redirect carrying the right state and a code leads to a request to the token endpoint,
 * whose scripted or held answer decides the outcome. The state and port belong to the sign-in
 * under way, so it must be started before redirect() is called, and the token answer must be
 * scripted before the redirect.
 */
#include "account/BrowserSignInFixture.h"

#include "net/LoopbackListener.h"
#include "net/RedirectRequest.h"

#include <QRegularExpression>
#include <QTcpServer>

using namespace korvel;
using namespace korvel::test;
using namespace std::chrono_literals;

namespace {

using Page = LoopbackListener::Page;

const std::string tokenPath = maker::googleTokenPath;

struct GoogleAuthManagerTest : BrowserSignInFixture {
    Started<GoogleResult> startGoogle()
    {
        auto started = start(google.signIn());
        // Checked straight after the start, because the redirect helpers need the address that the
        // sign-in has opened.
        EXPECT_FALSE(browser.lastOpened().isEmpty()) << "the browser was not opened";
        return started;
    }

    // Google's redirect to the listener with the given query ("{state}": the state sent).
    QByteArray redirect(QByteArray query)
    {
        // The placeholder is filled in at the moment of the call, so it takes the state of the
        // current sign-in. A query without it is sent as written, which is how a missing or
        // foreign state is tried.
        query.replace("{state}", stateSent().toUtf8());
        // Goes out as raw bytes, so escapes in the query reach the listener untouched. The return
        // value is the listener's whole reply, which tests compare with the expected page.
        return exchange(googlePort(), "GET /oauthredirect?" + query + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }

    void scriptTokenAnswer(int status, std::string body)
    {
        server->knobs().script(tokenPath, { status, std::move(body) });
    }

    // The form fields of the last request to the token endpoint, decoded.
    std::optional<QString> sentField(const char* name)
    {
        const auto requests = server->requestLog().requests();
        // Searches from the newest entry back, so earlier sign-ins in the same test and requests
        // to other paths do not get in the way. The result is empty when no token request was
        // made.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->path == tokenPath)
                return RedirectRequest::queryValue(QString::fromStdString(it->body), QString::fromLatin1(name));
        }
        return std::nullopt;
    }

    GoogleResult outcome(Started<GoogleResult>& signIn)
    {
        EXPECT_TRUE(waitUntil([&] { return signIn.done(); }));
        // value() is read only once the sign-in is done. After a time-out the failure is already
        // recorded, and an empty result lets the test go on to its own checks.
        return signIn.done() ? signIn.value() : GoogleResult();
    }

    static GoogleResult failed(GoogleAuthError error) { return std::unexpected(GoogleSignInFailure(std::move(error))); }
};

} // namespace

TEST(GoogleAuthManager, ThePkceValuesMatchTheRfc7636ExampleAndAreFreshEachTime)
{
    // The verifier and challenge are the published example pair: the challenge is the SHA-256 of
    // the verifier's text in base64url.
    EXPECT_EQ(GoogleAuthManager::makeCodeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
        QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));

    // A SHA-256 digest has 32 bytes, or 256 bits; at six bits a character that takes 43
    // characters, without "=" padding. The verifier has the same shape.
    const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    const QString first = GoogleAuthManager::makeCodeVerifier();
    const QString second = GoogleAuthManager::makeCodeVerifier();
    for (const QString& value : { first, second, GoogleAuthManager::makeCodeChallenge(first) })
        EXPECT_TRUE(shape.match(value).hasMatch()) << value.toStdString();
    EXPECT_NE(first, second);
}

TEST_F(GoogleAuthManagerTest, TheAuthorisationItemsComeInOrderAndTheExchangeSendsTheSameRedirect)
{
    auto signIn = startGoogle();
    const QUrl opened = browser.lastOpened();
    // The port is known only once the sign-in is listening, so the expected address is put
    // together after the start.
    const QString redirectUri = QStringLiteral("http://127.0.0.1:%1/oauthredirect").arg(googlePort());
    // The challenge differs from run to run, so it is taken from the address here and proved at
    // the end against the verifier sent to the token endpoint.
    const QString challenge = item(opened, QStringLiteral("code_challenge"));

    EXPECT_EQ(
        opened.adjusted(QUrl::RemoveQuery), QUrl(server.baseAddress() + QStringLiteral("/oauth/google/authorize")));
    const QList<std::pair<QString, QString>> expected {
        { QStringLiteral("client_id"), QStringLiteral("korvel-test.apps.local") },
        { QStringLiteral("redirect_uri"), redirectUri },
        { QStringLiteral("response_type"), QStringLiteral("code") },
        { QStringLiteral("scope"), QStringLiteral("openid email profile") },
        { QStringLiteral("code_challenge"), challenge },
        { QStringLiteral("code_challenge_method"), QStringLiteral("S256") },
        { QStringLiteral("prompt"), QStringLiteral("select_account") },
        { QStringLiteral("state"), stateSent() },
    };
    // Compares lists, so a changed order fails as well as a changed value.
    EXPECT_EQ(items(opened), expected);
    // The comparison above works on decoded values and cannot tell how a space was written. This
    // one looks at the encoded query, where it must be %20 and not "+".
    EXPECT_TRUE(opened.query(QUrl::FullyEncoded).contains(u"scope=openid%20email%20profile"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(stateSent()).hasMatch());

    scriptTokenAnswer(200, R"({"id_token":"google-id-token","access_token":"ya29.x"})");
    // The page is served for a good redirect whatever the token endpoint later says; the sign-in's
    // own result is checked separately.
    EXPECT_EQ(redirect("code=4/code-1&state={state}"), LoopbackListener::replyBytes(Page::completion));
    EXPECT_EQ(outcome(signIn), GoogleResult(QStringLiteral("google-id-token")));

    const auto requests = server->requestLog().requests();
    ASSERT_FALSE(requests.empty());
    // This name hides the fixture's exchange() for the rest of the test, so redirect() has to be
    // called before it or through the fixture's own method.
    const auto& exchange = requests.back();
    EXPECT_EQ(exchange.method, "POST");
    EXPECT_EQ(exchange.header("Content-Type"), "application/x-www-form-urlencoded");
    // The app's own headers are meant for its own service and must not go to Google's endpoint.
    for (const char* header : { "X-App-Version", "X-App-Platform", "Authorization" })
        EXPECT_FALSE(exchange.hasHeader(header)) << header;
    // OAuth requires the same redirect address in both steps, port included; otherwise the server
    // refuses the code.
    EXPECT_EQ(sentField("redirect_uri"), redirectUri);
    EXPECT_EQ(sentField("code"), QStringLiteral("4/code-1"));
    EXPECT_EQ(sentField("client_id"), QStringLiteral("korvel-test.apps.local"));
    EXPECT_EQ(sentField("client_secret"), QString::fromLatin1(LocalMakerServer::googleClientSecret));
    EXPECT_EQ(sentField("grant_type"), QStringLiteral("authorization_code"));
    ASSERT_TRUE(sentField("code_verifier"));
    // Ties the two halves together: hashing the verifier sent now must give the challenge that was
    // in the opened address.
    EXPECT_EQ(GoogleAuthManager::makeCodeChallenge(*sentField("code_verifier")), challenge);
}

TEST_F(GoogleAuthManagerTest, OnlyTheStateSentDecidesAndTheErrorComesFirst)
{
    struct Case {
        const char* query; // "{state}": the state sent
        Page page;
        std::optional<GoogleResult> outcome; // none: goes on waiting
    };
    // With the right state an error outranks a code: access_denied counts as a cancel, and another
    // error is reported by its name. A missing or foreign state, or a code without a value, gets
    // the failure page and leaves the sign-in waiting, even when the query names an error.
    const Case cases[] = {
        { "code=4/c&state={state}", Page::completion, GoogleResult(QStringLiteral("google-id-token")) },
        { "error=access_denied&state={state}", Page::failure, failed(GoogleAuthError::userCancelled()) },
        { "error=invalid_scope&state={state}", Page::failure,
            failed(GoogleAuthError::tokenExchangeFailed(QStringLiteral("invalid_scope"))) },
        { "code=4/c&error=access_denied&state={state}", Page::failure, failed(GoogleAuthError::userCancelled()) },
        { "code=4/c", Page::failure, std::nullopt },
        { "code=4/c&state=0123456789abcdef", Page::failure, std::nullopt },
        { "error=access_denied", Page::failure, std::nullopt },
        { "error=access_denied&state=0123456789abcdef", Page::failure, std::nullopt },
        { "state={state}", Page::failure, std::nullopt },
        { "code&state={state}", Page::failure, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        // Needed for the waiting rows too, since they end with a proper redirect and an exchange.
        scriptTokenAnswer(200, R"({"id_token":"google-id-token"})");
        auto signIn = startGoogle();
        EXPECT_EQ(redirect(c.query), LoopbackListener::replyBytes(c.page));
        if (c.outcome) {
            EXPECT_EQ(outcome(signIn), *c.outcome);
        } else {
            // An icon or a stray request changes nothing; the real answer still ends the sign-in.
            EXPECT_EQ(exchange(googlePort(), "GET /favicon.ico HTTP/1.1\r\n\r\n"),
                LoopbackListener::replyBytes(Page::failure));
            // Gives pending work its chance to run; otherwise the next check could pass merely
            // because nothing had happened yet.
            settle();
            EXPECT_FALSE(signIn.done());
            EXPECT_EQ(redirect("code=4/c&state={state}"), LoopbackListener::replyBytes(Page::completion));
            EXPECT_EQ(outcome(signIn), GoogleResult(QStringLiteral("google-id-token")));
        }
        // Rows that end in an error have no use for their scripted answer, which must not be left
        // for the next row.
        server->knobs().clear();
    }
    // No row ends with this error, as a wrong state only keeps the sign-in waiting; just its text
    // is checked.
    EXPECT_EQ(
        GoogleAuthError::stateMismatch().description(), QStringLiteral("Google sign-in response failed validation."));
}

TEST_F(GoogleAuthManagerTest, ARefusedExchangeShowsOnlyGooglesReason)
{
    struct Case {
        const char* name;
        int status;
        std::string body;
        QString description;
    };
    // The reason is built from error and error_description, joined by a colon, or from error
    // alone. Without either, only the prefix remains, with its trailing space. Matching the whole
    // text also shows that tokens in the body do not reach the message. A 200 is a failure too
    // unless id_token is a text.
    const Case cases[] = {
        { "a 400 JSON error", 400,
            R"({"error":"invalid_grant","error_description":"Bad Request","refresh_token":"1//secret-rt"})",
            QStringLiteral("Token exchange failed: invalid_grant: Bad Request") },
        { "an error alone", 400, R"({"error":"invalid_client"})",
            QStringLiteral("Token exchange failed: invalid_client") },
        { "200 without an identity token", 200, R"({"access_token":"ya29.secret-at"})",
            QStringLiteral("Token exchange failed: ") },
        { "an identity token that is no text", 200, R"({"id_token":42})", QStringLiteral("Token exchange failed: ") },
        { "an empty body", 200, "", QStringLiteral("Token exchange failed: ") },
        { "not JSON", 502, "<html>Bad gateway ya29.secret-at</html>", QStringLiteral("Token exchange failed: ") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the check at the end of the row speak for this row's lines only.
        capture.clear();
        scriptTokenAnswer(c.status, c.body);
        auto signIn = startGoogle();
        redirect("code=4/c&state={state}");
        const GoogleResult result = outcome(signIn);
        ASSERT_FALSE(result.has_value());
        ASSERT_TRUE(result.error().is(GoogleAuthError::Code::tokenExchangeFailed));
        EXPECT_EQ(result.error().description(), c.description);
        EXPECT_TRUE(capture.lines().isEmpty()) << capture.lines().join(u'\n').toStdString();
    }
}

TEST_F(GoogleAuthManagerTest, TheCodeTravelsIntactAndNothingIsLogged)
{
    scriptTokenAnswer(200, R"({"id_token":"google-id-token"})");
    auto signIn = startGoogle();
    // A literal plus must stay a plus, while %26, %3D and %20 become "&", "=" and a space, so the
    // code is 4/a+b&c=d e.
    redirect("code=4/a+b%26c%3Dd%20e&state={state}");
    EXPECT_EQ(outcome(signIn), GoogleResult(QStringLiteral("google-id-token")));
    EXPECT_EQ(sentField("code"), QStringLiteral("4/a+b&c=d e"));

    const auto requests = server->requestLog().requests();
    const std::string body = requests.back().body;
    // A form decoder reads "+" as a space, so the plus and the space in the code must both travel
    // percent-encoded.
    EXPECT_EQ(body.find_first_of("+ "), std::string::npos) << body;
    for (const QString& line : capture.lines()) {
        for (const char* secret : { LocalMakerServer::googleClientSecret, "4/a", "google-id-token" })
            EXPECT_FALSE(line.contains(QLatin1StringView(secret))) << line.toStdString();
    }
}

TEST_F(GoogleAuthManagerTest, ATransportFailureEndsTheSignInUnchanged)
{
    struct Case {
        const char* name;
        QString tokenEndpoint;
        QNetworkReply::NetworkError code;
    };
    // A port that was free a moment ago: nothing listens there.
    quint16 closedPort = 0;
    {
        // Port 0 lets the system choose a free port. The probe closes at the end of the block, and
        // only the number is kept.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    // The first row gets as far as connecting, so plain http is accepted for the loopback address.
    // For another host it must be refused with an error of its own kind.
    const Case cases[] = {
        { "nothing listens", QStringLiteral("http://127.0.0.1:%1/token").arg(closedPort),
            QNetworkReply::ConnectionRefusedError },
        { "plain http to another host", QStringLiteral("http://oauth2.example/token"),
            QNetworkReply::ProtocolUnknownError },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = googleConfig();
        config.tokenEndpoint = c.tokenEndpoint;
        // A separate manager is needed for the changed endpoint. It is declared before signIn and
        // so outlives the sign-in that runs on it.
        GoogleAuthManager manager { config, network, browser };
        auto signIn = start(manager.signIn());
        redirect("code=4/c&state={state}");
        const GoogleResult result = outcome(signIn);
        ASSERT_FALSE(result.has_value());
        ASSERT_TRUE(result.error().transport()) << result.error().description().toStdString();
        EXPECT_EQ(result.error().transport()->code, c.code);
    }
}

TEST_F(GoogleAuthManagerTest, TheExchangeEndsAfterSixtySecondsAndCannotBeCancelled)
{
    server->knobs().hold(tokenPath);
    auto signIn = startGoogle();
    // Taken while the sign-in still waits for the browser, because no handler is offered once the
    // code has arrived. Calling this kept copy later must have no effect.
    const auto cancelWhileWaiting = google.activeCancelHandler();
    ASSERT_TRUE(cancelWhileWaiting);
    redirect("code=4/c&state={state}");
    // The request must have reached the server before the clock moves, so that the whole wait
    // falls within the exchange.
    ASSERT_TRUE(server.waitForRequests(1));

    // The code has arrived: Cancel has nothing left to end.
    EXPECT_FALSE(google.activeCancelHandler());
    cancelWhileWaiting();
    // The clock is virtual, so no real time passes. At 59 seconds the exchange must still be open,
    // and one more second reaches the limit of 60.
    clock.advance(59s);
    settle();
    EXPECT_FALSE(signIn.done());

    clock.advance(1s);
    const GoogleResult result = outcome(signIn);
    ASSERT_FALSE(result.has_value());
    ASSERT_TRUE(result.error().transport());
    EXPECT_EQ(*result.error().transport(), TransportError::timedOut());
    server->knobs().release(tokenPath);
}

TEST_F(GoogleAuthManagerTest, ACancelDuringTheExchangeChangesNothing)
{
    server->knobs().hold(tokenPath);
    // The path is held as well as scripted: the answer is ready but stays back until release().
    scriptTokenAnswer(200, R"({"id_token":"google-id-token"})");
    auto signIn = startGoogle();
    const auto cancelWhileWaiting = google.activeCancelHandler();
    redirect("code=4/c&state={state}");
    ASSERT_TRUE(server.waitForRequests(1));
    cancelWhileWaiting();
    settle();
    EXPECT_FALSE(signIn.done());
    // Only now can the exchange finish. Getting the token shows that the late cancel neither ended
    // the sign-in nor spoiled its result.
    server->knobs().release(tokenPath);
    EXPECT_EQ(outcome(signIn), GoogleResult(QStringLiteral("google-id-token")));
}

TEST_F(GoogleAuthManagerTest, AnAddressThatCannotBeFormedEndsAtOnce)
{
    struct Case {
        const char* name;
        QString clientId;
        QString endpoint;
    };
    // One part is unusable in each row: an empty client id, plain http to a host that is not
    // local, and an address without a host.
    const Case cases[] = {
        { "no client id", QString(), googleConfig().authorizationEndpoint },
        { "plain http to another host", QStringLiteral("id"), QStringLiteral("http://accounts.example/auth") },
        { "not an address", QStringLiteral("id"), QStringLiteral("https://") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto config = googleConfig();
        config.clientID = c.clientId;
        config.authorizationEndpoint = c.endpoint;
        // A browser of this row's own, which opens nothing by itself, so its empty list proves
        // that no address was handed over.
        FakeBrowser unused;
        GoogleAuthManager manager { config, network, unused };
        auto signIn = start(manager.signIn());
        // No redirect is sent: the sign-in has to end without one.
        EXPECT_EQ(outcome(signIn), failed(GoogleAuthError::invalidAuthURL()));
        EXPECT_TRUE(unused.opened().isEmpty());
    }
}

TEST(GoogleAuthError, EachCaseHasItsText)
{
    // Only the exchange failure carries a detail, which follows its prefix; the other texts are
    // fixed.
    const std::pair<GoogleAuthError, const char*> cases[] = {
        { GoogleAuthError::tokenExchangeFailed(QStringLiteral("invalid_grant")),
            "Token exchange failed: invalid_grant" },
        { GoogleAuthError::listenerFailed(), "Could not start local sign-in listener." },
        { GoogleAuthError::invalidAuthURL(), "Could not build Google sign-in URL." },
        { GoogleAuthError::userCancelled(), "User cancelled Google sign-in." },
        { GoogleAuthError::stateMismatch(), "Google sign-in response failed validation." },
        { GoogleAuthError::timedOut(), "Google sign-in timed out." },
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(error.description(), QString::fromUtf8(text));
}
