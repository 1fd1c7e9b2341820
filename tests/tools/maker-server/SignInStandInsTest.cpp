/*
 * Drives the sign-in routes of a local maker server over raw HTTP and checks status codes,
 * redirect targets and bodies exactly as sent. Each test gets a fresh fixture and so its own
 * server, so codes and scripted answers don't carry over from one test to another. On the Google
 * side a request is posted to the authorization page with a decision, the code is read out of the
 * Location header, and that code is then exchanged at the token endpoint. On the Apple side the
 * page answers with a form aimed at the server's own callback, and the callback redirects to a
 * loopback port taken from the state.
 */
#include "support/LocalMakerServer.h"
#include "support/RawHTTP.h"

#include "maker-server/AppleSignInRoutes.h"
#include "maker-server/GoogleOAuthRoutes.h"
#include "maker-server/MakerServer.h"
#include "maker-server/ServerHTML.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace korvel;
using maker::FormItems;

namespace {

const char* const clientId = test::LocalMakerServer::googleClientId;
const char* const clientSecret = test::LocalMakerServer::googleClientSecret;
// The two values are a pair: the challenge is the unpadded base64url form of the SHA-256 of the
// verifier, as the S256 method asks. Change one and the other must be computed anew, or the
// exchange expected to succeed fails.
const std::string verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
const std::string challenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";
// Sent both when asking for the code and when exchanging it; the two must be equal for the
// exchange to succeed.
const std::string loopbackRedirect = "http://127.0.0.1:5555/oauthredirect";

std::string form(const FormItems& items)
{
    // withQuery() puts a question mark before the items, which a form body must not have, so the
    // first character is cut off. An empty list is answered apart because substr(1) throws on an
    // empty string.
    return items.empty() ? std::string() : maker::withQuery("", items).substr(1);
}

struct SignInStandInsTest : ::testing::Test {
    test::LocalMakerServer server;

    // Raw requests: the tests look at redirect targets exactly as sent.
    std::optional<test::RawHTTPAnswer> get(const std::string& path, const FormItems& query)
    {
        return test::rawHttp("127.0.0.1", server->port(), maker::withQuery(path, query));
    }
    std::optional<test::RawHTTPAnswer> post(const std::string& path, const FormItems& items)
    {
        return test::rawHttp("127.0.0.1", server->port(), path, form(items));
    }

    // Returned by value, so a test can append the email and decision that the page's form would
    // add without touching other requests.
    FormItems googleRequest(const std::string& redirect = loopbackRedirect)
    {
        return { { "client_id", clientId }, { "redirect_uri", redirect }, { "response_type", "code" },
            { "scope", "openid email profile" }, { "code_challenge", challenge }, { "code_challenge_method", "S256" },
            { "prompt", "select_account" }, { "state", "0123456789abcdef" } };
    }

    // The query items of a redirect's target.
    static QUrlQuery targetQuery(const std::optional<test::RawHTTPAnswer>& answer)
    {
        // The query is taken still encoded so that an escaped & or = inside a value isn't mistaken
        // for a separator; decoding is left to the read of a single item. The answer must hold a
        // value.
        return QUrlQuery(QUrl(QString::fromStdString(answer->header("Location"))).query(QUrl::FullyEncoded));
    }

    // A code issued for ann@example.com by the Google page's Continue.
    std::string googleCode()
    {
        FormItems submitted = googleRequest();
        submitted.emplace_back("email", "ann@example.com");
        submitted.emplace_back("decision", "continue");
        const auto answer = post(maker::googleAuthorizationPath, submitted);
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function
        // returning void.
        EXPECT_EQ(answer->status, 302);
        return targetQuery(answer).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded).toStdString();
    }
};

} // namespace

TEST_F(SignInStandInsTest, TheGooglePageReturnsOnlyToThisComputer)
{
    struct Case {
        std::string redirect;
        bool accepted;
    };
    const Case cases[] = {
        { "http://127.0.0.1:5555/oauthredirect", true },
        { "http://[::1]:5555/oauthredirect", true },
        { "http://localhost:5555", true },
        { "https://attacker.example/oauthredirect", false },
        { "http://127.0.0.1.attacker.example:5555/", false },
        { "http://127.0.0.1@attacker.example:5555/", false },
        { "http://127.0.0.1/oauthredirect", false },
        { "http://127.0.0.1:0/", false },
        { "http://127.0.0.1:65536/", false },
        { "http://127.0.0.1:5555/cb#fragment", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirect);
        const auto page = get(maker::googleAuthorizationPath, googleRequest(c.redirect));
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, c.accepted ? 200 : 400);
        // The decision field stands for the form itself: a refused request must not get a page
        // that can still be submitted.
        EXPECT_EQ(page->body.find("name=\"decision\"") != std::string::npos, c.accepted);
    }
}

TEST_F(SignInStandInsTest, TheGooglePageRedirectsWithACodeOrADenial)
{
    const auto page = get(maker::googleAuthorizationPath, googleRequest());
    ASSERT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("Continue"), std::string::npos);
    EXPECT_NE(page->body.find("Cancel"), std::string::npos);

    FormItems cancelled = googleRequest();
    cancelled.emplace_back("decision", "cancel");
    const auto denial = post(maker::googleAuthorizationPath, cancelled);
    ASSERT_EQ(denial->status, 302);
    // Compared as a whole, so the order of the items counts too, and the state must come back
    // unchanged.
    EXPECT_EQ(
        denial->header("Location"), "http://127.0.0.1:5555/oauthredirect?error=access_denied&state=0123456789abcdef");

    const std::string code = googleCode();
    EXPECT_TRUE(code.starts_with("4/")) << code;
}

TEST_F(SignInStandInsTest, TheGoogleTokenEndpointChecksEverythingBoundToTheCode)
{
    struct Case {
        const char* name;
        std::function<void(FormItems&)> change;
        int status;
        const char* error; // empty: success
        bool spendsCode; // the code was looked at, and is used up
    };
    // Replaces the value only where the name is already present; a misspelt name would leave the
    // request as issued. The value is captured by copy because the returned function outlives this
    // call.
    const auto set = [](const char* name, std::string value) {
        return [name, value](FormItems& items) {
            for (auto& [n, v] : items) {
                if (n == name)
                    v = value;
            }
        };
    };
    const auto remove = [](const char* name) {
        return [name](FormItems& items) { std::erase_if(items, [name](const auto& i) { return i.first == name; }); };
    };
    // The wrong verifier loses its first character and gains an A at the end, so it keeps its
    // length of 43 and only its content is wrong. Failures of the client, the grant type or the
    // code lookup leave the issued code usable; failures of what is bound to the code use it up.
    const Case cases[] = {
        { "as issued", [](FormItems&) {}, 200, "", true },
        { "a wrong verifier", set("code_verifier", verifier.substr(1) + "A"), 400, "invalid_grant", true },
        { "no verifier", remove("code_verifier"), 400, "invalid_grant", true },
        { "another redirect address", set("redirect_uri", "http://127.0.0.1:5556/oauthredirect"), 400,
            "redirect_uri_mismatch", true },
        { "a wrong client secret", set("client_secret", "GOCSPX-wrong"), 401, "invalid_client", false },
        { "no client secret", remove("client_secret"), 401, "invalid_client", false },
        { "another client", set("client_id", "other.apps.local"), 401, "invalid_client", false },
        { "an unknown code", set("code", "4/unknown"), 400, "invalid_grant", false },
        { "another grant type", set("grant_type", "refresh_token"), 400, "unsupported_grant_type", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FormItems exchange { { "code", googleCode() }, { "client_id", clientId },
            { "client_secret", clientSecret }, { "redirect_uri", loopbackRedirect },
            { "grant_type", "authorization_code" }, { "code_verifier", verifier } };
        // The unchanged exchange is kept for a second post at the end of the loop. After a wrong
        // verifier that correct request gets 400, as the code is spent; after a wrong client
        // secret it still gets 200.
        FormItems changed = exchange;
        c.change(changed);
        const auto answer = post(maker::googleTokenPath, changed);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        // A body that isn't JSON gives an empty object, so it shows up below as failed
        // comparisons.
        const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(answer->body)).object();
        if (std::string(c.error).empty()) {
            const std::string idToken = body.value(QStringLiteral("id_token")).toString().toStdString();
            EXPECT_FALSE(body.value(QStringLiteral("access_token")).toString().isEmpty());
            // The identity token must lead back to the address that googleCode() submitted.
            EXPECT_EQ(server->takeIdentity("google", idToken), "ann@example.com") << "a token of the server's own";
        } else {
            EXPECT_EQ(body.value(QStringLiteral("error")).toString().toStdString(), c.error);
            EXPECT_TRUE(body.contains(QStringLiteral("error_description")));
        }
        // A code is good for one exchange, whatever became of it; a caller that is not the client
        // cannot use it up.
        EXPECT_EQ(post(maker::googleTokenPath, exchange)->status, c.spendsCode ? 400 : 200);
    }
}

TEST_F(SignInStandInsTest, TheApplePageReturnsOnlyToThisServersCallback)
{
    const std::string own = server->baseAddress() + maker::appleCallbackPath;
    // The clientId parameter hides the Google one of the same name at the top.
    const auto request = [&](const std::string& redirect, const std::string& clientId) {
        return FormItems { { "client_id", clientId }, { "redirect_uri", redirect },
            { "response_type", "code id_token" }, { "scope", "name email" }, { "response_mode", "form_post" },
            { "state", "0123456789abcdef:5555" } };
    };
    struct Case {
        std::string redirect;
        std::string clientId;
        bool accepted;
    };
    // The redirect has to equal the callback in full: another port with the same path is refused,
    // and so is the right address with a query added.
    const Case cases[] = {
        { own, "com.ombrix.qrt4410.mac", true },
        { own, "com.other.app", false },
        { "http://127.0.0.1:1/api/accounts/apple/callback/", "com.ombrix.qrt4410.mac", false },
        { "http://127.0.0.1:5555/oauthredirect", "com.ombrix.qrt4410.mac", false },
        { own + "?next=x", "com.ombrix.qrt4410.mac", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirect + " " + c.clientId);
        EXPECT_EQ(get(maker::appleAuthorizationPath, request(c.redirect, c.clientId))->status, c.accepted ? 200 : 400);
    }

    // Continue makes a page that posts the identity token and the state to the callback by itself.
    FormItems submitted = request(own, "com.ombrix.qrt4410.mac");
    submitted.emplace_back("email", "bo@example.com");
    submitted.emplace_back("decision", "continue");
    const auto answer = post(maker::appleAuthorizationPath, submitted);
    // Continue is answered with a page and not a redirect, because response_mode form_post has the
    // browser deliver the token in a form.
    ASSERT_EQ(answer->status, 200);
    EXPECT_NE(answer->body.find("<form method=\"post\" action=\"" + own + "\">"), std::string::npos);
    EXPECT_NE(answer->body.find("name=\"state\" value=\"0123456789abcdef:5555\""), std::string::npos);

    FormItems cancelled = request(own, "com.ombrix.qrt4410.mac");
    cancelled.emplace_back("decision", "cancel");
    const auto cancel = post(maker::appleAuthorizationPath, cancelled);
    ASSERT_EQ(cancel->status, 200);
    EXPECT_EQ(cancel->body.find("<form"), std::string::npos) << "Cancel posts nothing";
}

TEST_F(SignInStandInsTest, TheAppleCallbackSendsTheBrowserToTheLoopbackPortOfTheState)
{
    struct Case {
        std::string state;
        std::string location; // empty: refused
    };
    // The port is what follows the colon in the state, and must be a whole number from 1 to 65535:
    // 55a and 65536 are refused. In the target the + of the token becomes %2B, since a bare + may
    // be read as a space, and the colon of the state becomes %3A.
    const Case cases[] = {
        { "0123456789abcdef:5555",
            "http://127.0.0.1:5555/apple/callback?id_token=apple-tok%2B1&state=0123456789abcdef%3A5555" },
        { "x:65535", "http://127.0.0.1:65535/apple/callback?id_token=apple-tok%2B1&state=x%3A65535" },
        { "0123456789abcdef", "" },
        { "0123456789abcdef:", "" },
        { "0123456789abcdef:0", "" },
        { "0123456789abcdef:65536", "" },
        { "0123456789abcdef:55a", "" },
        { "0123456789abcdef:5555@attacker.example", "" },
        { "0123456789abcdef:attacker.example:80/x", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const auto answer = post(maker::appleCallbackPath, { { "id_token", "apple-tok+1" }, { "state", c.state } });
        ASSERT_TRUE(answer);
        // 303 makes the browser follow the posted form with a GET.
        EXPECT_EQ(answer->status, c.location.empty() ? 400 : 303);
        EXPECT_EQ(answer->header("Location"), c.location);
    }
    // The state is a valid one here, so only the missing token can cause the refusal.
    EXPECT_EQ(post(maker::appleCallbackPath, { { "state", "x:5555" } })->status, 400) << "no token";
}

TEST_F(SignInStandInsTest, FaultKnobsReachTheTokenEndpoint)
{
    // The scripted answer serves one request. The second post reaches the real route, which
    // refuses the empty form with 400.
    server->knobs().script(maker::googleTokenPath, { 503, "", "application/json" });
    EXPECT_EQ(post(maker::googleTokenPath, {})->status, 503);
    EXPECT_EQ(post(maker::googleTokenPath, {})->status, 400) << "the stand-in answers again";
}
