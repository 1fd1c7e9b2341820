/*
 * Checks the parts of the maker server that its routes share: the console lines, the request log,
 * the knobs for scripted and held answers, and the account store. Most tests start a local server
 * and talk to it over HTTP, while the last two call the account store directly. The console and
 * the log are opposites by design: the console shows little and escapes it, and the log keeps
 * queries, headers and bodies for tests to assert on. Console lines are written after the answer
 * has gone out, so a test has to wait for them before it compares.
 */
#include "support/Coro.h"
#include "support/LocalMakerServer.h"
#include "support/RawClient.h"

#include "maker-server/AccountStore.h"
#include "maker-server/MakerServer.h"

#include <QTemporaryDir>

#include <httplib.h>

#include <gtest/gtest.h>

#include <thread>

using namespace korvel;

namespace {

httplib::Result post(test::LocalMakerServer& server, const std::string& path, const std::string& body,
    const httplib::Headers& headers = {})
{
    httplib::Client client("127.0.0.1", server->port());
    return client.Post(path.c_str(), headers, body, "application/json");
}

} // namespace

TEST(MakerServer, ConsoleLinesShowMethodPathAndStatusOnly)
{
    test::LocalMakerServer server;
    const std::string password = "correct horse battery";
    ASSERT_EQ(
        post(server, "/api/accounts/register/", R"({"email":"a@b.co","password":")" + password + "\"}")->status, 201);
    // The query and the password are both things that must not show up in the console lines below.
    const auto signedIn = post(
        server, "/api/accounts/login/?next=secret-query", R"({"email":"a@b.co","password":")" + password + "\"}");
    ASSERT_EQ(signedIn->status, 200);
    ASSERT_EQ(post(server, "/api/accounts/change-password/", R"({"current_password":"x","new_password":"y"})",
                  { { "Authorization", "Token abcdef0123456789" } })
                  ->status,
        401);
    ASSERT_EQ(post(server, "/api/accounts/nowhere/", "{}")->status, 404);

    // A line is written once its answer has gone out.
    // Each line is written by the thread that answered, after the answer went out, so two lines in
    // a row may swap.
    test::waitUntil([&] { return server.consoleLines().size() >= 4; });
    // Sorting makes the comparison independent of the order in which the threads wrote their
    // lines.
    QStringList lines = server.consoleLines();
    lines.sort();
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(),
        "POST /api/accounts/change-password/ → 401\nPOST /api/accounts/login/ → 200\n"
        "POST /api/accounts/nowhere/ → 404\nPOST /api/accounts/register/ → 201");

    // The request log, unlike the console, keeps everything a test may assert on.
    const auto requests = server->requestLog().requests();
    // The four posts were sent one after another, so the log has them in that order: register,
    // login, change-password, nowhere.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[1].query, "next=secret-query");
    // The header was sent as "Authorization" and is found by its lower-case name.
    EXPECT_EQ(requests[2].header("authorization"), "Token abcdef0123456789");
    EXPECT_NE(requests[0].body.find(password), std::string::npos);
}

// Text from a request reaches the console escaped: a line break in a path used to start a line of
// its own, which could pass for one of the server's ("[maker server, production] reset code for
// ..." once scripts/run has put its name in front), and an escape sequence reached the terminal.
TEST(MakerServer, ConsoleLinesCarryNoControlCharactersFromTheRequest)
{
    test::LocalMakerServer server;
    struct Case {
        const char* name;
        QByteArray target;
        std::string line;
    };
    // The path is decoded first and then escaped for the console: %0A becomes a line feed, which
    // is printed as the four characters \x0a. A real backslash is doubled, so a path that spells
    // out \x0a cannot be mistaken for an escaped byte. Characters of several bytes are escaped
    // byte by byte, or left alone if they are ordinary letters. The literal before "desrever" is
    // split because d and e are hex digits and would otherwise be read as part of \xae.
    const Case cases[] = {
        { "an encoded line break", "/a%0Areset%20code%20for%20ann@example.com:%20123456",
            "GET /a\\x0areset code for ann@example.com: 123456 → 404" },
        { "a carriage return", "/a%0D", "GET /a\\x0d → 404" },
        { "an encoded escape", "/b%1B[2J%1B]0;title%07", "GET /b\\x1b[2J\\x1b]0;title\\x07 → 404" },
        { "a raw escape", "/c\x1b[31mred", "GET /c\\x1b[31mred → 404" },
        { "a C1 control", "/d%C2%9B31m", "GET /d\\xc2\\x9b31m → 404" },
        { "a DEL", "/e%7F", "GET /e\\x7f → 404" },
        { "bytes that are not UTF-8", "/f%FF%C0%AF%ED%A0%80", "GET /f\\xff\\xc0\\xaf\\xed\\xa0\\x80 → 404" },
        { "a backslash, kept apart from an escape", "/g%5Cx0a", "GET /g\\\\x0a → 404" },
        { "letters of other scripts stay", "/h/%C3%A9%E2%86%92%F0%9F%98%80", "GET /h/\u00e9\u2192\U0001F600 → 404" },
        // A line that reads backwards, or breaks in a terminal that honours the separators.
        { "a right-to-left override", "/api/x%E2%80%AEdesrever", "GET /api/x\\xe2\\x80\\xaedesrever → 404" },
        { "a raw right-to-left override",
            "/api/x\xe2\x80\xae"
            "desrever",
            "GET /api/x\\xe2\\x80\\xaedesrever → 404" },
        { "line and paragraph separators", "/i%E2%80%A8j%E2%80%A9", "GET /i\\xe2\\x80\\xa8j\\xe2\\x80\\xa9 → 404" },
        { "embeddings, marks and isolates", "/k%E2%80%AA%E2%80%8E%E2%80%8F%D8%9C%E2%81%A6%E2%81%A9",
            "GET /k\\xe2\\x80\\xaa\\xe2\\x80\\x8e\\xe2\\x80\\x8f\\xd8\\x9c\\xe2\\x81\\xa6\\xe2\\x81\\xa9 → 404" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Remembered before the request, so the wait below is for the new line and not for one
        // left by an earlier case.
        const qsizetype before = server.consoleLines().size();
        // A raw client puts the target on the wire byte for byte, including an unencoded escape
        // character that an HTTP library might encode or refuse.
        auto client = test::RawClient::connectTo(static_cast<quint16>(server->port()));
        ASSERT_TRUE(client.has_value());
        // Connection: close makes the server end the connection after its answer, which gives
        // receiveAll an end to read up to.
        ASSERT_TRUE(client->send("GET " + c.target + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"));
        EXPECT_TRUE(client->receiveAll().startsWith("HTTP/1.1 404"));
        ASSERT_TRUE(test::waitUntil([&] { return server.consoleLines().size() > before; }));
        EXPECT_EQ(server.consoleLines().last().toStdString(), c.line);
    }
    for (const QString& line : server.consoleLines()) {
        const std::string bytes = line.toStdString();
        // Where char is signed, the bytes of multi-byte UTF-8 characters are negative. Without the
        // b >= 0 test they would count as control characters and the accented letters would fail.
        EXPECT_TRUE(std::ranges::none_of(bytes, [](char b) { return (b >= 0 && b < 0x20) || b == 0x7f; })) << bytes;
        // Goes through the UTF-16 units of the line. The characters looked for all fit in one
        // unit, and the surrogates of an emoji lie far above these ranges.
        EXPECT_TRUE(std::ranges::none_of(line, [](QChar c) {
            const char16_t u = c.unicode();
            return u == 0x061c || u == 0x200e || u == 0x200f || (u >= 0x2028 && u <= 0x202e)
                || (u >= 0x2066 && u <= 0x2069);
        })) << bytes;
    }
}

// A server that lives long keeps only the beginning of each body: thirty requests of 30 MiB used
// to keep close to a gigabyte.
TEST(MakerServer, TheRequestLogKeepsTheBeginningOfEachBody)
{
    test::LocalMakerServer server;
    constexpr std::size_t kept = maker::RequestLog::keptBodyBytes;
    // The largest body the server takes by default, so the log has to shorten it.
    std::string large(maker::MakerServer::defaultMaxBody, '\0');
    // The letters repeat every 23 bytes, so a kept piece that starts at the wrong place would
    // nearly always differ from the beginning of the text.
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>('a' + i % 23);
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(std::chrono::seconds(60));
    for (int i = 0; i < 3; ++i) {
        // The body is not JSON, hence the 400. It is logged all the same.
        const auto answer = client.Post("/api/accounts/login/", large, "application/json");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400);
    }
    // A form keeps its parts in order up to as many bytes; the handler still had all of them.
    const std::string image = std::string("\xFF\xD8\xFF", 3) + large.substr(0, 2 * 1024 * 1024);
    // The three text fields need just 9 + 16 + 18 = 43 bytes for names and contents. Each image is
    // a little over 2 MiB, which is below the limit for one image.
    const httplib::MultipartFormDataItems form { { "type", "issue", "", "" }, { "content", "It hangs.", "", "" },
        { "device_name", "QRT4410", "", "" }, { "images", image, "a.jpg", "image/jpeg" },
        { "images", image, "b.jpg", "image/jpeg" } };
    const auto sent = client.Post("/api/feedback/", form);
    ASSERT_TRUE(sent);
    // Feedback with both images is accepted, so shortening happens in the log and not in what the
    // handler reads.
    EXPECT_EQ(sent->status, 201) << sent->body;

    const auto requests = server->requestLog().requests();
    ASSERT_EQ(requests.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(requests[i].body == large.substr(0, kept)) << requests[i].body.size() << " bytes kept";
    const auto& parts = requests[3].parts;
    // Five parts were sent. The space runs out inside the first image, so the second one is not
    // listed at all.
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].content, "issue");
    EXPECT_EQ(parts[2].content, "QRT4410");
    EXPECT_EQ(parts[3].filename, "a.jpg");
    // Names, file names and content types count towards the limit as well as the contents. The sum
    // must meet it exactly, so the image is cut at the last byte that still fits.
    std::size_t total = 0;
    for (const auto& part : parts)
        total += part.name.size() + part.filename.size() + part.contentType.size() + part.content.size();
    EXPECT_EQ(total, kept);
    EXPECT_TRUE(image.starts_with(parts[3].content));
}

TEST(MakerServer, ScriptedAnswersAndHeldAnswers)
{
    test::LocalMakerServer server;
    const std::string path = "/api/accounts/login/";
    // The explicit length is needed because the body has a zero byte in the middle: without it the
    // string would end after two of its six bytes. The final 2 is how many requests get this
    // answer.
    server->knobs().script(path, { 503, std::string("\xff\xfe\x00raw", 6), "text/plain", 2 });
    for (int i = 0; i < 2; ++i) {
        const auto answer = post(server, path, "{}");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 503);
        EXPECT_EQ(answer->body, std::string("\xff\xfe\x00raw", 6)) << "bytes go out as scripted";
    }
    EXPECT_EQ(post(server, path, "{}")->status, 400) << "the route answers again after two";

    server->knobs().hold(path);
    std::optional<int> status;
    std::thread caller([&] { status = post(server, path, "{}")->status; });
    // Three requests were answered above, so the fourth is the held one. Waiting for it makes sure
    // that the request has reached the server before its silence is tested.
    ASSERT_TRUE(server.waitForRequests(4));
    // Gives an answer that was wrongly sent the time to arrive; without the pause the check could
    // pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(status.has_value()) << "held";
    server->knobs().release(path);
    // The thread writes status, so it has to finish before the value is compared.
    caller.join();
    EXPECT_EQ(status, 400);

    // Stopping the server lets a held request go.
    server->knobs().hold(path);
    // The result is not looked at, because a request cut off by the stop may end with or without
    // an answer.
    std::thread lastCaller([&] { post(server, path, "{}"); });
    ASSERT_TRUE(server.waitForRequests(5));
    // If the held request were not let go here, the join below would wait forever.
    server->stop();
    lastCaller.join();
}

TEST(MakerServer, AccountsAreDataNeverStatementsAndOutliveARestart)
{
    QTemporaryDir dir;
    // The quotes, the bracket and the semicolon would end a string and begin a second statement if
    // the address were pasted into SQL text.
    const std::string tricky = "o'brien\"); DROP TABLE accounts;--@example.com";
    {
        // The block destroys the first server before the second one opens the same folder. Neither
        // is started, since the accounts can be reached without HTTP.
        maker::MakerServer::Options options;
        options.dataDir = dir.filePath(QStringLiteral("data")).toStdString();
        options.passwordIterations = 1000;
        maker::MakerServer server(options);
        ASSERT_TRUE(server.accounts().create(tricky, "password-1", "", "").has_value());
        EXPECT_FALSE(
            server.accounts().create("O'BRIEN\"); DROP TABLE accounts;--@EXAMPLE.COM", "p", "", "").has_value())
            << "e-mail addresses are compared without case";
        const auto account = server.accounts().authenticate(tricky, "password-1");
        ASSERT_TRUE(account.has_value());
        EXPECT_EQ(account->email, tricky);
        const std::string token = server.accounts().openSession(account->id);
        EXPECT_EQ(token.size(), 40u);
        EXPECT_EQ(server.accounts().accountForToken(token)->id, account->id);
        // One character too many must fail, so a token has to match as a whole and not just at its
        // beginning.
        EXPECT_FALSE(server.accounts().accountForToken(token + "0").has_value());
    }
    // The number of iterations is not given again, and the old password still has to be accepted
    // after the restart.
    maker::MakerServer::Options options;
    options.dataDir = dir.filePath(QStringLiteral("data")).toStdString();
    maker::MakerServer restarted(options);
    EXPECT_TRUE(restarted.accounts().authenticate(tricky, "password-1").has_value());
    EXPECT_FALSE(restarted.accounts().authenticate(tricky, "password-2").has_value());

    // Reads the database as raw bytes, so the password would be found in whatever table or column
    // it stood.
    QFile database(dir.filePath(QStringLiteral("data/accounts.sqlite3")));
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    EXPECT_FALSE(database.readAll().contains("password-1")) << "passwords are only kept hashed";
}

// Covers the three ways a reset code ends: it is used, it is worn out by wrong tries, or it
// expires.
TEST(MakerServer, ResetCodesWorkOnceAndNotAfterFiveWrongTries)
{
    // The store asks the lambda for the time, and the lambda reads this variable by reference.
    // Raising it moves the store's clock forward without sleeping.
    std::chrono::seconds shift { 0 };
    maker::AccountStore store({}, 1000, [&shift] { return std::chrono::system_clock::now() + shift; });
    const auto account = store.create("a@b.co", "password", "", "");
    ASSERT_TRUE(account);
    auto code = store.newResetCode(account->id);
    ASSERT_TRUE(code);
    ASSERT_EQ(code->size(), 6u);
    EXPECT_TRUE(store.consumeResetCode(account->id, *code));
    EXPECT_FALSE(store.consumeResetCode(account->id, *code));

    // Two hours pass before the next code is requested, which keeps this step apart from the code
    // used above.
    shift += std::chrono::hours(2);
    code = store.newResetCode(account->id);
    ASSERT_TRUE(code);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(store.consumeResetCode(account->id, "not a code"));
    // This is the sixth try. The code is the right one and has not expired, so the five failures
    // alone are what refuse it.
    EXPECT_FALSE(store.consumeResetCode(account->id, *code)) << "worn out by wrong tries";

    shift += std::chrono::hours(2);
    code = store.newResetCode(account->id);
    ASSERT_TRUE(code);
    // One second past the validity, the smallest step of this clock beyond the limit. No wrong try
    // has been made with this code, so its age is the only reason left.
    shift += maker::AccountStore::resetCodeValidity + std::chrono::seconds(1);
    EXPECT_FALSE(store.consumeResetCode(account->id, *code)) << "expired";
}
