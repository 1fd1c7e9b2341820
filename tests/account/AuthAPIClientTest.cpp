/*
 * Checks what the account client sends, how it reads answers and what it logs. A call goes over
 * HTTP to the local server, which answers from its own routes unless the test has scripted the
 * next answer for that path. finish runs the call to its end, and after that the server's request
 * log, the returned value or error and the captured log lines can be inspected. Because the logs
 * grow over a whole test, loops either clear them for each case or count along with them.
 */
#include "AccountFixture.h"

#include "net/AppNotifications.h"

#include <QCoreApplication>
#include <QSignalSpy>

using namespace korvel;
using korvel::test::finish;

namespace {

using AuthAPIClientTest = test::AccountFixture;

const char* userJson
    = R"({"id":7,"email":"ada@example.com","phone":"","address":"","created_at":"2026-01-01T00:00:00Z"})";

// The user part is pasted in as raw JSON, so a case can pass a malformed user and still have a
// sound token beside it.
std::string signInAnswer(const std::string& user)
{
    return R"({"token":"t0k3n-abc","user":)" + user + "}";
}

} // namespace

TEST_F(AuthAPIClientTest, EveryOperationSendsTheConventionsHeadersAndOnlyThePasswordChangeItsToken)
{
    struct Operation {
        const char* path;
        // The calls return different result types. Reducing them to a bool lets one table hold
        // them all.
        std::function<QCoro::Task<bool>()> run;
    };
    // The task is taken by value, so it lives in this coroutine's own frame until it has been
    // awaited. The lambda captures nothing, so the coroutine needs nothing from the closure once
    // it is suspended.
    const auto ok = [](auto task) -> QCoro::Task<bool> {
        const auto result = co_await std::move(task);
        co_return result.has_value();
    };
    // Nothing is sent while the table is built. A request starts when run is called, so both
    // version rounds can use the same table.
    const std::vector<Operation> operations = {
        { "/login/", [&] { return ok(client.login(QStringLiteral("a@b.co"), QStringLiteral("pw"))); } },
        { "/register/",
            [&] { return ok(client.registerAccount(QStringLiteral("a@b.co"), QStringLiteral("pw"), {}, {})); } },
        { "/google/", [&] { return ok(client.googleLogin(QStringLiteral("g"))); } },
        { "/apple/", [&] { return ok(client.appleLogin(QStringLiteral("a"))); } },
        { "/forgot-password/", [&] { return ok(client.forgotPassword(QStringLiteral("a@b.co"))); } },
        { "/reset-password/",
            [&] {
                return ok(client.resetPassword(QStringLiteral("a@b.co"), QStringLiteral("1"), QStringLiteral("n")));
            } },
        { "/change-password/",
            [&] {
                return ok(client.changePassword(QStringLiteral("the-token"), QStringLiteral("c"), QStringLiteral("n")));
            } },
    };
    // The second round has no application version, and the header must then read "0" instead of
    // being empty or left out.
    for (const QString& version : { QStringLiteral("1.0.0"), QString() }) {
        QCoreApplication::setApplicationVersion(version);
        for (const auto& op : operations) {
            // Cleared before the call, so that exactly one entry is expected and it belongs to
            // this operation.
            server->requestLog().clear();
            // The outcome is dropped on purpose: some of these calls may well be refused, for
            // example the password change with a made-up token, and only the request counts here.
            finish(op.run());
            const auto requests = server->requestLog().requests();
            ASSERT_EQ(requests.size(), 1u) << op.path;
            const auto& r = requests[0];
            EXPECT_EQ(r.method, "POST") << op.path;
            EXPECT_EQ(r.path, std::string("/api/accounts") + op.path);
            EXPECT_EQ(r.header("X-App-Version"), version.isEmpty() ? "0" : "1.0.0") << op.path;
            EXPECT_EQ(r.header("X-App-Platform"), "linux") << op.path;
            EXPECT_EQ(r.header("Content-Type"), "application/json") << op.path;
            const bool sendsToken = std::string(op.path) == "/change-password/";
            // Compares presence with expectation in both directions: a missing token on the
            // password change fails, and so does a token on another path.
            EXPECT_EQ(r.hasHeader("Authorization"), sendsToken) << op.path;
            if (sendsToken) {
                EXPECT_EQ(r.header("Authorization"), "Token the-token");
            }
            // Looks for extra headers, in either spelling of the prefix, so that a new "X-" header
            // cannot be added without this test noticing.
            for (const auto& [name, value] : r.headers) {
                if (name.starts_with("X-") || name.starts_with("x-")) {
                    EXPECT_TRUE(name == "X-App-Version" || name == "X-App-Platform") << name;
                }
            }
        }
    }
    // The application version belongs to the whole process, so the empty one from the last round
    // must not stay behind for later tests.
    QCoreApplication::setApplicationVersion(QStringLiteral(KORVEL_VERSION));
}

TEST_F(AuthAPIClientTest, SignUpSendsPhoneAndAddressOnlyWhenGivenAndUntrimmed)
{
    struct Case {
        std::optional<QString> phone;
        std::optional<QString> address;
        QStringList members;
    };
    const QStringList both { QStringLiteral("email"), QStringLiteral("password") };
    // Absent and empty both leave the member out, while a single space is sent as it is, since the
    // value is not trimmed before it is tested for emptiness.
    const Case cases[] = {
        { QString(), std::nullopt, both },
        { std::nullopt, QString(), both },
        { QStringLiteral(" "), std::nullopt, both + QStringList { QStringLiteral("phone") } },
        { QStringLiteral("+1 555"), QStringLiteral("1 Main St"),
            both + QStringList { QStringLiteral("phone"), QStringLiteral("address") } },
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString email = QStringLiteral("user%1@example.com").arg(n);
        const auto created = finish(client.registerAccount(email, QStringLiteral("long enough"), c.phone, c.address));
        ASSERT_TRUE(created.has_value()) << created.error().description().toStdString();
        const QJsonObject body = sentBody(n++);
        QStringList keys = body.keys();
        QStringList expected = c.members;
        // Both lists are sorted because only the set of members matters. In the last case email,
        // password, phone, address becomes address, email, password, phone.
        keys.sort();
        expected.sort();
        EXPECT_EQ(keys, expected);
        if (c.phone && !c.phone->isEmpty()) {
            EXPECT_EQ(body.value(QStringLiteral("phone")).toString(), *c.phone);
            EXPECT_EQ(created->user.phone, *c.phone) << "the server kept it as sent";
        }
    }
}

TEST_F(AuthAPIClientTest, AnswersDecodeStrictly)
{
    struct Case {
        const char* what;
        std::string user;
        bool decodes;
        std::optional<QString> createdAt;
    };
    // Only created_at may be missing or null, and both give an empty optional. The other members
    // must be there with the right type: "7" is not accepted as the number 7, nor null as an empty
    // phone.
    const Case cases[] = {
        { "complete", userJson, true, QStringLiteral("2026-01-01T00:00:00Z") },
        { "no created_at", R"({"id":7,"email":"e","phone":"","address":""})", true, std::nullopt },
        { "null created_at", R"({"id":7,"email":"e","phone":"","address":"","created_at":null})", true, std::nullopt },
        { "extra members are ignored", R"({"id":7,"email":"e","phone":"","address":"","is_staff":true})", true,
            std::nullopt },
        { "id as a string", R"({"id":"7","email":"e","phone":"","address":""})", false, std::nullopt },
        { "null phone", R"({"id":7,"email":"e","phone":null,"address":""})", false, std::nullopt },
        { "no address", R"({"id":7,"email":"e","phone":""})", false, std::nullopt },
    };
    for (const auto& c : cases) {
        // A scripted answer serves the next request to its path, so it is set again for each case.
        script("/login/", 200, signInAnswer(c.user));
        const auto answer = finish(client.login(QStringLiteral("e"), QStringLiteral("p")));
        EXPECT_EQ(answer.has_value(), c.decodes) << c.what;
        if (answer) {
            EXPECT_EQ(answer->token, QStringLiteral("t0k3n-abc"));
            EXPECT_EQ(answer->user.createdAt, c.createdAt) << c.what;
        } else {
            // All broken users give the same error and the same general text, whichever member was
            // at fault.
            EXPECT_TRUE(answer.error().isApi(APIError::Code::decodingError)) << c.what;
            EXPECT_EQ(answer.error().description(), QStringLiteral("Failed to parse server response.")) << c.what;
        }
    }

    // The server did the work, but an answer without its message is still a failure.
    for (const char* path : { "/reset-password/", "/forgot-password/" }) {
        script(path, 200, "{}");
        // Both calls must have the same result type for the conditional to compile, which lets the
        // checks below serve either path.
        const auto reset = std::string(path) == "/reset-password/"
            ? finish(client.resetPassword(QStringLiteral("e"), QStringLiteral("1"), QStringLiteral("n")))
            : finish(client.forgotPassword(QStringLiteral("e")));
        ASSERT_FALSE(reset.has_value()) << path;
        EXPECT_TRUE(reset.error().isApi(APIError::Code::decodingError)) << path;
    }
    // The message is present this time, but the user has nothing except its id, so the strict rule
    // for users applies to the sign-up answer too.
    script("/register/", 201, R"({"message":"ok","user":{"id":1}})");
    const auto registered = finish(client.registerAccount(QStringLiteral("e"), QStringLiteral("p"), {}, {}));
    ASSERT_FALSE(registered.has_value());
    EXPECT_TRUE(registered.error().isApi(APIError::Code::decodingError));
}

TEST_F(AuthAPIClientTest, FailedAnswersCarryTheServersText)
{
    struct Case {
        int status;
        std::string body;
        QString description;
    };
    // The second case shows the precedence: an empty non_field_errors still wins over "error", so
    // "Hidden." is not used and the text falls back to the status. The HTML body of the 502 has no
    // readable member and ends in the same fallback.
    const Case cases[] = {
        { 400, R"({"non_field_errors":["Unable to log in with provided credentials."]})",
            QStringLiteral("Unable to log in with provided credentials.") },
        { 400, R"({"non_field_errors":[],"error":"Hidden."})", QStringLiteral("Request failed (400).") },
        { 401, R"({"detail":"Invalid token."})", QStringLiteral("Invalid token.") },
        { 502, "<html><body>Bad Gateway</body></html>", QStringLiteral("Request failed (502).") },
        { 426, R"({"detail":"Please update Korvel."})", QStringLiteral("Please update Korvel.") },
    };
    // The spy has to be connected before the first call, as it records only what is emitted
    // afterwards.
    QSignalSpy upgrades(&AppNotifications::instance(), &AppNotifications::appUpgradeRequired);
    for (const auto& c : cases) {
        script("/login/", c.status, c.body);
        const auto answer = finish(client.login(QStringLiteral("e"), QStringLiteral("p")));
        ASSERT_FALSE(answer.has_value());
        EXPECT_EQ(answer.error(), RequestError(APIError::httpError(c.status, c.description)));
    }
    // Lets queued events run before counting, so that a late notification is not missed. Of the
    // five answers only the 426 may raise it, hence exactly one.
    VirtualClock::drainEvents();
    EXPECT_EQ(upgrades.count(), 1);
}

TEST_F(AuthAPIClientTest, DiagnosticLinesLeaveOutWhatCarriesATokenAndNonTextBodies)
{
    struct Case {
        const char* path;
        int status;
        std::string body;
        QString line;
    };
    // The successful sign-in is logged by path and status alone because its body holds a token.
    // Error bodies and the forgot-password message appear in full, and bytes that are not valid
    // UTF-8 are replaced by a marker.
    const Case cases[] = {
        { "/login/", 200, signInAnswer(userJson), QStringLiteral("[AuthAPI] /login/ → HTTP 200") },
        { "/login/", 400, R"({"non_field_errors":["No."]})",
            QStringLiteral("[AuthAPI] /login/ → HTTP 400: {\"non_field_errors\":[\"No.\"]}") },
        { "/login/", 500, "\xff\xfe not text", QStringLiteral("[AuthAPI] /login/ → HTTP 500: <non-utf8>") },
        { "/forgot-password/", 200, R"({"message":"Sent."})",
            QStringLiteral("[AuthAPI] /forgot-password/ → HTTP 200: {\"message\":\"Sent.\"}") },
    };
    for (const auto& c : cases) {
        capture.clear();
        script(c.path, c.status, c.body);
        if (std::string(c.path) == "/login/")
            finish(client.login(QStringLiteral("e"), QStringLiteral("p")));
        else
            finish(client.forgotPassword(QStringLiteral("e")));
        // Compares the whole list, so a second line for the same request fails even if the first
        // one is right.
        EXPECT_EQ(capture.lines(), QStringList { c.line });
    }
}

TEST_F(AuthAPIClientTest, NoLineOfAWholeAccountLifeCarriesACredential)
{
    // The three passwords are distinct and unusual, so finding one in a log line later on can
    // hardly be chance.
    const QString email = QStringLiteral("grace@example.com");
    const QString first = QStringLiteral("first-Passw0rd");
    const QString second = QStringLiteral("second-Passw0rd");
    const QString third = QStringLiteral("third-Passw0rd");

    registerAccount(email, first);
    const auto signedIn = finish(client.login(email, first));
    ASSERT_TRUE(signedIn.has_value());
    const QString token = signedIn->token;
    ASSERT_TRUE(finish(client.changePassword(token, first, second)).has_value());
    // The change above has already replaced the first password, so giving it as the current one
    // must now be refused.
    const auto wrong = finish(client.changePassword(token, first, third));
    ASSERT_FALSE(wrong.has_value());
    EXPECT_TRUE(wrong.error().isHttpStatus(400));
    const auto unknown = finish(client.changePassword(QStringLiteral("not-a-token"), second, third));
    EXPECT_EQ(unknown.error(), RequestError(APIError::httpError(401, QStringLiteral("Invalid token."))));

    ASSERT_TRUE(finish(client.forgotPassword(email)).has_value());
    QString code;
    // The server prints the reset code on its console, the only place this test gets it from.
    // section with index 1 keeps what follows the first ": ", and the size check below also
    // catches the case where no line matched.
    for (const QString& line : server.consoleLines()) {
        if (line.startsWith(QStringLiteral("reset code for grace@example.com: ")))
            code = line.section(QStringLiteral(": "), 1);
    }
    ASSERT_EQ(code.size(), 6);
    // The wrong code is tried first. The success right after it shows that a failed attempt does
    // not use up the real code.
    const auto badCode = finish(client.resetPassword(email, QStringLiteral("x") + code, third));
    EXPECT_EQ(badCode.error(), RequestError(APIError::httpError(400, QStringLiteral("Invalid or expired code."))));
    ASSERT_TRUE(finish(client.resetPassword(email, code, third)).has_value());
    EXPECT_FALSE(finish(client.resetPassword(email, code, third)).has_value()) << "a code works once";
    // The reset must also have ended the password that was valid until then.
    EXPECT_FALSE(finish(client.login(email, second)).has_value());
    const auto again = finish(client.login(email, third));
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->user.email, email);

    // The server hands out an identity token for an address, standing in for the provider. For
    // Google the address is the one already registered, for Apple it is a new one.
    const auto identity = QString::fromStdString(server->issueIdentityToken("google", "grace@example.com"));
    const auto viaGoogle = finish(client.googleLogin(identity));
    ASSERT_TRUE(viaGoogle.has_value());
    EXPECT_EQ(viaGoogle->user.id, again->user.id) << "the provider's address finds the same account";
    EXPECT_FALSE(finish(client.googleLogin(identity)).has_value()) << "an identity token works once";
    const auto appleIdentity = QString::fromStdString(server->issueIdentityToken("apple", "new@example.com"));
    const auto viaApple = finish(client.appleLogin(appleIdentity));
    ASSERT_TRUE(viaApple.has_value());
    EXPECT_EQ(viaApple->user.email, QStringLiteral("new@example.com"));

    QStringList lines = capture.lines() + server.consoleLines();
    // Guards against an empty pass: with no lines captured, the loops below would find nothing and
    // succeed.
    ASSERT_GT(lines.size(), 10);
    // "Token " is the prefix of the authorisation value, so it also catches a token that is not in
    // the list. The reset code is left out because the server's console prints it and the test
    // depends on that.
    const QStringList secrets { first, second, third, token, again->token, viaGoogle->token, viaApple->token, identity,
        appleIdentity, QStringLiteral("Token ") };
    for (const QString& line : lines) {
        for (const QString& secret : secrets)
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("Authorization"), Qt::CaseInsensitive)) << line.toStdString();
    }
}

// An account answer without end, chunked or under a length of a terabyte, is refused while it
// streams, whatever its status, and the next request is answered as usual.
TEST_F(AuthAPIClientTest, AnAnswerWithoutEndIsRefusedWhileItStreams)
{
    struct Case {
        const char* name;
        int status;
        // 0 means a chunked answer without a length; any other value is the length that is
        // announced.
        std::uint64_t announced;
    };
    const Case cases[] = {
        { "chunked", 200, 0 },
        { "a terabyte announced", 200, 1'000'000'000'000 },
        { "a failure, chunked", 400, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The body starts like a good sign-in and stops inside the email string, so the JSON can
        // never be completed however much follows.
        const auto answer = test::endlessAnswer(c.status, R"({"token":"t0k3n","user":{"email":")", c.announced);
        server->knobs().script("/api/accounts/login/", answer);
        const auto signedIn = finish(client.login(QStringLiteral("ada@example.com"), QStringLiteral("pw")));
        ASSERT_FALSE(signedIn.has_value());
        // The 400 case gives this error too and not an HTTP error with status 400: the refusal of
        // the endless body takes precedence over the status.
        EXPECT_EQ(signedIn.error(), RequestError(APIError::invalidResponse()));

        server->knobs().script("/api/accounts/forgot-password/", answer);
        const auto asked = finish(client.forgotPassword(QStringLiteral("ada@example.com")));
        ASSERT_FALSE(asked.has_value());
        EXPECT_EQ(asked.error(), RequestError(APIError::invalidResponse()));
    }
    script("/login/", 200, signInAnswer(userJson));
    EXPECT_TRUE(finish(client.login(QStringLiteral("ada@example.com"), QStringLiteral("pw"))).has_value());
}
