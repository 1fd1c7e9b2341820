#include "support/Coro.h"
#include "support/LocalMakerServer.h"

#include "maker-server/AccountStore.h"
#include "maker-server/MakerServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <httplib.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

const std::string forgotAnswer = R"({"message":"If an account exists for this address, a reset code has been sent."})";

// The account routes of a server in memory, asked over HTTP, with the server's clock in the
// test's hands.
struct AccountAbuseTest : ::testing::Test {
    test::LocalMakerServer server;

    httplib::Result post(const std::string& path, const std::map<std::string, std::string>& members)
    {
        QJsonObject body;
        for (const auto& [name, value] : members)
            body.insert(QString::fromStdString(name), QString::fromStdString(value));
        httplib::Client client("127.0.0.1", server->port());
        client.set_read_timeout(std::chrono::seconds(30)); // a busy machine
        return client.Post(("/api/accounts" + path).c_str(),
            QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(), "application/json");
    }

    int registerAccount(const std::string& email, const std::string& password = "password-1")
    {
        const auto answer = post("/register/", { { "email", email }, { "password", password } });
        return answer ? answer->status : 0;
    }

    // The codes the server printed for an address, oldest first.
    std::vector<std::string> codesFor(const std::string& email)
    {
        const QString prefix = QStringLiteral("reset code for %1: ").arg(QString::fromStdString(email));
        std::vector<std::string> codes;
        for (const QString& line : server.consoleLines()) {
            if (line.startsWith(prefix))
                codes.push_back(line.mid(prefix.size()).toStdString());
        }
        return codes;
    }

    // Asks for a code; the answer is the same whether or not one was made.
    void askForCode(const std::string& email)
    {
        const auto answer = post("/forgot-password/", { { "email", email } });
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(answer->body, forgotAnswer);
    }

    int reset(const std::string& email, const std::string& code, const std::string& password = "new-password-1")
    {
        const auto answer
            = post("/reset-password/", { { "email", email }, { "code", code }, { "new_password", password } });
        return answer ? answer->status : 0;
    }

    static std::string wrongCode(const std::string& code) { return code == "000000" ? "000001" : "000000"; }
};

} // namespace

// Twenty calls in a burst used to make twenty codes, each with fresh tries.
TEST_F(AccountAbuseTest, CodesAreLimitedPerAddressAMinuteAndAnHour)
{
    const std::string email = "ann@example.com";
    ASSERT_EQ(registerAccount(email), 201);
    for (int i = 0; i < 20; ++i)
        askForCode(email);
    EXPECT_EQ(codesFor(email).size(), 1u) << "one code a minute";

    struct Step {
        std::chrono::seconds after;
        std::size_t codes; // printed so far
    };
    const Step steps[] = {
        { 59s, 1 }, { 1s, 2 }, // a minute after the first
        { 30s, 2 }, { 30s, 3 }, { 60s, 4 }, { 60s, 5 }, // five within the hour
        { 60s, 5 }, { 30min, 5 }, // still within the hour of the first
        { 26min, 6 }, // the first is an hour old
    };
    for (const Step& step : steps) {
        server.advanceClock(step.after);
        askForCode(email);
        EXPECT_EQ(codesFor(email).size(), step.codes);
    }
    // A code held back leaves the last one good.
    askForCode(email);
    ASSERT_EQ(codesFor(email).size(), 6u);
    EXPECT_EQ(reset(email, codesFor(email).back()), 200);

    // Other addresses have limits of their own.
    ASSERT_EQ(registerAccount("bob@example.com"), 201);
    askForCode("bob@example.com");
    EXPECT_EQ(codesFor("bob@example.com").size(), 1u);
}

TEST_F(AccountAbuseTest, WrongCodesCountPerAddressAcrossCodes)
{
    const std::string email = "ann@example.com";
    ASSERT_EQ(registerAccount(email), 201);
    askForCode(email);
    const std::string first = codesFor(email).back();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(reset(email, wrongCode(first)), 400);

    // A new code does not start the count afresh: the fifth wrong one ends every code's chance.
    server.advanceClock(60s);
    askForCode(email);
    const std::string second = codesFor(email).back();
    ASSERT_NE(second, first);
    EXPECT_EQ(reset(email, wrongCode(second)), 400);
    EXPECT_EQ(reset(email, second), 400) << "five wrong codes in the hour";
    EXPECT_EQ(post("/login/", { { "email", email }, { "password", "new-password-1" } })->status, 400);

    // An hour after the first wrong code the address may try again.
    server.advanceClock(59min);
    askForCode(email);
    const std::string third = codesFor(email).back();
    EXPECT_EQ(reset(email, third), 200);
    EXPECT_EQ(post("/login/", { { "email", email }, { "password", "new-password-1" } })->status, 200);

    // A good code clears the count; another address was never affected.
    ASSERT_EQ(registerAccount("bob@example.com"), 201);
    askForCode("bob@example.com");
    EXPECT_EQ(reset("bob@example.com", codesFor("bob@example.com").back()), 200);
}

TEST_F(AccountAbuseTest, CodesExpireAfterAQuarterOfAnHour)
{
    struct Case {
        std::chrono::seconds after;
        int status;
    };
    const Case cases[] = { { 0s, 200 }, { 15min, 200 }, { 15min + 1s, 400 }, { 2h, 400 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after.count());
        server.advanceClock(2h); // away from the last case's limits
        const std::string email = "ann" + std::to_string(c.after.count()) + "@example.com";
        ASSERT_EQ(registerAccount(email), 201);
        askForCode(email);
        ASSERT_EQ(codesFor(email).size(), 1u);
        server.advanceClock(c.after);
        EXPECT_EQ(reset(email, codesFor(email).back()), c.status);
    }
}

// One person, one account: an address in any Unicode spelling or case finds the same account;
// an address that cannot be one is refused.
TEST_F(AccountAbuseTest, EMailIdentityIsNormalisedAndHostileAddressesAreRefused)
{
    ASSERT_EQ(registerAccount("Jos\u00e9@example.com"), 201);
    const std::string exists = R"({"email":["A user with this email already exists."]})";
    const std::string invalid = R"({"email":["Enter a valid email address."]})";
    const std::string tooLong = R"({"email":["Ensure this field has no more than 254 characters."]})";
    const std::string domain = "@example.com";
    struct Case {
        const char* name;
        std::string email;
        int status;
        std::string body; // empty: not compared
    };
    const std::vector<Case> cases {
        { "decomposed", "Jose\u0301@example.com", 400, exists },
        { "upper case", "JOS\u00c9@EXAMPLE.COM", 400, exists },
        { "lower case, decomposed", "jose\u0301@example.com", 400, exists },
        { "a NUL", std::string("ann\0x@example.com", 17), 400, invalid },
        { "a line break", "ann\n@example.com", 400, invalid },
        { "a DEL", "ann\x7f@example.com", 400, invalid },
        { "a C1 control", "ann\u0085@example.com", 400, invalid },
        { "full-width letters", "\uff41\uff4e\uff4e@example.com", 400, invalid },
        { "a full-width domain", "ann@\uff45xample.com", 400, invalid },
        { "a ligature", "\ufb01n@example.com", 400, invalid },
        // Each of these looks like the account above.
        { "a zero-width space", "Jos\u200b\u00e9@example.com", 400, invalid },
        { "a soft hyphen", "Jo\u00ads\u00e9@example.com", 400, invalid },
        { "a right-to-left override", "Jos\u00e9@\u202emoc.elpmaxe", 400, invalid },
        { "a line separator", "Jos\u00e9@example.com\u2028", 400, invalid },
        { "a paragraph separator", "Jos\u00e9\u2029@example.com", 400, invalid },
        { "a zero-width no-break space", "Jos\ufeff\u00e9@example.com", 400, invalid },
        { "an Ogham space mark", "Jos\u00e9\u1680@example.com", 400, invalid },
        { "a word joiner", "Jos\u2060\u00e9@example.com", 400, invalid },
        { "a left-to-right isolate", "\u2066Jos\u00e9@example.com\u2069", 400, invalid },
        { "an Arabic letter mark", "Jos\u00e9@example\u061c.com", 400, invalid },
        { "255 bytes", std::string(255 - domain.size(), 'a') + domain, 400, tooLong },
        { "a megabyte", std::string(1024 * 1024, 'a') + domain, 400, tooLong },
        { "254 bytes", std::string(254 - domain.size(), 'a') + domain, 201, {} },
        { "another name with an accent", "Jos\u00e8@example.com", 201, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = post("/register/", { { "email", c.email }, { "password", "password-1" } });
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status) << answer->body.substr(0, 200);
        if (!c.body.empty()) {
            EXPECT_EQ(answer->body, c.body);
        }
    }

    // Every spelling signs in to the one account, which keeps the address as it was written.
    for (const char* email : { "Jos\u00e9@example.com", "jose\u0301@EXAMPLE.com", "JOSE\u0301@example.com" }) {
        SCOPED_TRACE(email);
        const auto answer = post("/login/", { { "email", email }, { "password", "password-1" } });
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->status, 200);
        const QJsonObject user
            = QJsonDocument::fromJson(QByteArray::fromStdString(answer->body)).object().value(u"user").toObject();
        EXPECT_EQ(user.value(u"id").toInteger(), 1);
        EXPECT_EQ(user.value(u"email").toString(), QStringLiteral("Jos\u00e9@example.com"));
    }
    EXPECT_EQ(post("/login/", { { "email", std::string("Jos\u00e9@example.com\0", 14) }, { "password", "password-1" } })
                  ->status,
        400);

    // A provider's address is held to the same rules.
    const auto identity = server->issueIdentityToken("google", "JOSE\u0301@example.com");
    const auto viaGoogle = post("/google/", { { "credential", identity } });
    ASSERT_TRUE(viaGoogle);
    EXPECT_EQ(viaGoogle->status, 200);
    EXPECT_NE(viaGoogle->body.find(R"("id":1)"), std::string::npos) << viaGoogle->body;
    const auto nul = server->issueIdentityToken("google", std::string("eve\0@example.com", 16));
    EXPECT_EQ(post("/google/", { { "credential", nul } })->status, 400);
    const auto invisible = server->issueIdentityToken("apple", "Jos\u200b\u00e9@example.com");
    EXPECT_EQ(post("/apple/", { { "id_token", invisible } })->status, 400);
    // None of the look-alikes became an account of its own.
    EXPECT_FALSE(server->accounts().findByEmail("Jos\u200b\u00e9@example.com"));
}

TEST_F(AccountAbuseTest, APasswordsLengthCountsCharacters)
{
    const std::string tooShort
        = R"({"password":["This password is too short. It must contain at least 8 characters."]})";
    struct Case {
        const char* name;
        std::string password;
        int status;
    };
    const std::vector<Case> cases {
        { "four emoji (eight UTF-16 units)", "\U0001F600\U0001F601\U0001F602\U0001F603", 400 },
        { "seven emoji", "\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605\U0001F606", 400 },
        { "eight emoji", "\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605\U0001F606\U0001F607", 201 },
        { "seven letters", "abcdefg", 400 },
        { "eight letters with accents", "\u00e9\u00e8\u00ea\u00eb\u00e0\u00e2\u00e4\u00e7", 201 },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = post(
            "/register/", { { "email", "user" + std::to_string(++n) + "@example.com" }, { "password", c.password } });
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status) << answer->body;
        if (c.status == 400) {
            EXPECT_EQ(answer->body, tooShort);
        }
    }
}

// A file written before identities were kept still works: its accounts are found by any
// spelling, and of two spellings of one address the older account keeps it.
TEST(AccountStoreFile, AnOlderFileGetsIdentities)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("accounts.sqlite3")).toStdString();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const char* schema
            = "CREATE TABLE accounts (id INTEGER PRIMARY KEY AUTOINCREMENT,"
              " email TEXT NOT NULL UNIQUE COLLATE NOCASE, phone TEXT NOT NULL DEFAULT '',"
              " address TEXT NOT NULL DEFAULT '', created_at TEXT NOT NULL,"
              " password_salt BLOB NOT NULL, password_hash BLOB NOT NULL,"
              " password_iterations INTEGER NOT NULL);"
              "INSERT INTO accounts (email, created_at, password_salt, password_hash,"
              " password_iterations) VALUES ('Jos\u00e9@example.com', 'x', x'00', x'00', 1),"
              " ('jose\u0301@example.com', 'x', x'00', x'00', 1), ('ann@example.com', 'x', x'00', x'00', 1);";
        ASSERT_EQ(sqlite3_exec(db, schema, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    maker::AccountStore store(path, 1000);
    EXPECT_EQ(store.findByEmail("JOSE\u0301@EXAMPLE.COM")->id, 1);
    EXPECT_EQ(store.findByEmail("ANN@example.com")->id, 3);
    EXPECT_FALSE(store.create("jos\u00e9@example.com", "password-1", "", ""));
    EXPECT_TRUE(store.create("new@example.com", "password-1", "", ""));
}
