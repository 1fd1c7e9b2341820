#include "net/ServerMessage.h"
#include "net/APIError.h"
#include "net/JSONRecord.h"

#include <gtest/gtest.h>

using namespace korvel;

TEST(ServerMessage, TheAccountServicesErrorText)
{
    struct Case {
        const char* what;
        const char* body;
        const char* expected; // null: none, the caller's fallback
    };
    const Case cases[] = {
        { "one non-field error", R"({"non_field_errors":["Unable to log in."]})", "Unable to log in." },
        { "a list of two gives the first", R"({"non_field_errors":["First.","Second."],"error":"E"})", "First." },
        { "an empty list ends the search", R"({"non_field_errors":[],"error":"Not this."})", nullptr },
        { "a list with a number is no list of texts", R"({"non_field_errors":[1],"error":"Error text."})",
            "Error text." },
        { "an error string", R"({"error":"Something broke."})", "Something broke." },
        { "detail only", R"({"detail":"Invalid token."})", "Invalid token." },
        { "a field's list", R"({"email":["Enter a valid email address."]})", "Enter a valid email address." },
        { "numbers and empty lists are passed over", R"({"a":1,"b":[],"c":{"x":"y"},"d":"Found."})", "Found." },
        { "nothing usable", R"({"a":1,"b":[2]})", nullptr },
        { "an HTML page of a 502", "<html><body>Bad Gateway</body></html>", nullptr },
        { "a top level that is a list", R"(["Not an object."])", nullptr },
        { "a top level that is a string", R"("Not an object.")", nullptr },
        { "empty body", "", nullptr },
    };
    for (const auto& c : cases) {
        const auto message = extractServerMessage(QByteArray(c.body));
        if (c.expected) {
            EXPECT_EQ(message, std::optional(QString::fromUtf8(c.expected))) << c.what;
        } else
            EXPECT_EQ(message, std::nullopt) << c.what;
    }
    EXPECT_EQ(requestFailedText(502), QStringLiteral("Request failed (502)."));
}

// What a failed answer shows is cut to a length a person reads, in characters and in lines; the
// cut is marked, and a character outside the basic plane is not split.
TEST(ServerMessage, TheShownTextIsCutToWhatAPersonReads)
{
    const qsizetype length = readableServerTextLength;
    struct Case {
        const char* what;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        { "a short text stays", QStringLiteral("Unable to log in."), QStringLiteral("Unable to log in.") },
        { "just within the length", QString(length, u'a'), QString(length, u'a') },
        { "one past the length", QString(length + 1, u'a'), QString(length, u'a') + u'…' },
        { "megabytes", QString(4'000'000, u'a'), QString(length, u'a') + u'…' },
        { "eight lines stay", QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8"), QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8") },
        { "the ninth line goes", QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"),
            QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8…") },
        { "a line per character", QString(5000, u'\n'), QString(7, u'\n') + u'…' },
        { "no half of an emoji", QString(length - 1, u'a') + QStringLiteral("😀"), QString(length - 1, u'a') + u'…' },
    };
    for (const auto& c : cases)
        EXPECT_EQ(readableServerText(c.text), c.shown) << c.what;
    // Every failed answer's text is cut so, whichever client made it.
    EXPECT_EQ(APIError::httpError(400, QString(100'000, u'a')).description(), QString(length, u'a') + u'…');
}

TEST(JSONRecord, RequiredMembersAreStrictAndIntegersExact)
{
    struct Case {
        const char* json;
        bool ok;
        qint64 value;
    };
    const Case cases[] = {
        { R"({"n":7})", true, 7 },
        { R"({"n":-1})", true, -1 },
        { R"({"n":0})", true, 0 },
        { R"({"n":9007199254740993})", true, 9007199254740993LL }, // past the exact range of a double
        { R"({"n":9223372036854775807})", true, 9223372036854775807LL },
        { R"({"n":9223372036854775808})", false, 0 },
        { R"({"n":1.5})", false, 0 },
        { R"({"n":"7"})", false, 0 },
        { R"({"n":null})", false, 0 },
        { R"({"n":true})", false, 0 },
        { R"({})", false, 0 },
    };
    for (const auto& c : cases) {
        auto record = JSONRecord::parse(QByteArray(c.json));
        ASSERT_TRUE(record.has_value()) << c.json;
        const qint64 value = record->integer(QStringLiteral("n"));
        EXPECT_EQ(record->ok(), c.ok) << c.json;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.json;
        }
    }

    auto record = JSONRecord::parse(R"({"s":"x","e":"","z":null,"k":3,"o":{"s":null}})");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->string(QStringLiteral("e")), QString());
    EXPECT_EQ(record->optionalString(QStringLiteral("z")), std::nullopt);
    EXPECT_EQ(record->optionalString(QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(record->optionalString(QStringLiteral("s")), std::optional(QStringLiteral("x")));
    EXPECT_TRUE(record->ok());
    record->record(QStringLiteral("o")).string(QStringLiteral("s"));
    EXPECT_FALSE(record->ok()) << "a failure inside a nested record fails the record";
    EXPECT_EQ(record->failure(), QStringLiteral("o.s: null"));
    record->optionalString(QStringLiteral("k"));
    EXPECT_EQ(record->failure(), QStringLiteral("o.s: null")) << "the first failure is kept";

    EXPECT_FALSE(JSONRecord::parse("[]").has_value());
    EXPECT_FALSE(JSONRecord::parse("{").has_value());
}
