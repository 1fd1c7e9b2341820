/*
 * Checks three helpers that work on city names: the key a search compares, the three-letter code
 * of a city, and the change between Chinese scripts. The first two tests walk a table and open a
 * trace for each row, so that a failure names the row it came from. The tests share no state, and
 * the order of rows does not matter.
 */
#include "worldtime/CityText.h"
#include "device/storage/QtPrinters.h"

#include <gtest/gtest.h>

using namespace korvel;

namespace {

// Null and empty strings both become an empty std::string, so a row that expects QString() accepts
// either.
std::string s(const QString& text)
{
    return text.toStdString();
}

} // namespace

TEST(CityText, SearchKeysStripLatinAccentsAndKeepOtherScripts)
{
    struct Case {
        const char* name;
        QString text;
        QString key;
    };
    // Trimming takes tabs, U+00A0 and U+3000 but leaves a line feed. Accents go from Latin
    // letters, composed or not, while Й and Ή are lower-cased with their marks.
    const Case cases[] = {
        { "blanks around", QStringLiteral(" Zürich "), QStringLiteral("zurich") },
        { "capitals with tilde", QStringLiteral("SÃO PAULO"), QStringLiteral("sao paulo") },
        { "full-width letters", QStringLiteral("Ｔｏｋｙｏ"), QStringLiteral("tokyo") },
        { "stacked accents", QStringLiteral("Hà Nội"), QStringLiteral("ha noi") },
        { "decomposed input", QStringLiteral("Zu\u0308rich"), QStringLiteral("zurich") },
        { "ligature", QStringLiteral("\uFB01nland"), QStringLiteral("finland") },
        { "Greek keeps its tonos", QStringLiteral("ΑΘΉΝΑ"), QStringLiteral("αθήνα") },
        { "Cyrillic keeps its breve", QStringLiteral("Йошкар-Ола"), QStringLiteral("йошкар-ола") },
        { "CJK unchanged", QStringLiteral("東京都"), QStringLiteral("東京都") },
        { "tabs and no-break spaces trimmed", QStringLiteral("\t\u00A0Oslo\u3000"), QStringLiteral("oslo") },
        { "line breaks kept", QStringLiteral("Oslo\n"), QStringLiteral("oslo\n") },
        { "blanks only", QStringLiteral("  \t "), QString() },
        { "empty", QString(), QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s(normalizedSearchKey(c.text)), s(c.key));
    }
}

TEST(CityText, CityCodesTakeTheFirstLetterThenConsonants)
{
    struct Case {
        QString name;
        QString code;
    };
    // Y counts as a consonant: New York gives N, W, Y. With too few consonants the first vowel
    // fills in and the letters keep their order, so Taipei gives TAP. X pads what is still short,
    // and other scripts are romanised first.
    const Case cases[] = {
        { QStringLiteral("Tokyo"), QStringLiteral("TKY") },
        { QStringLiteral("New York"), QStringLiteral("NWY") },
        { QStringLiteral("Rome"), QStringLiteral("ROM") },
        { QStringLiteral("Taipei"), QStringLiteral("TAP") },
        { QStringLiteral("Sao Paulo"), QStringLiteral("SPL") },
        { QStringLiteral("São Paulo"), QStringLiteral("SPL") },
        { QStringLiteral("Ai"), QStringLiteral("AIX") },
        { QStringLiteral("Y"), QStringLiteral("YXX") },
        { QStringLiteral("Zürich"), QStringLiteral("ZRC") },
        { QStringLiteral("Straße"), QStringLiteral("STR") },
        { QStringLiteral("Москва"), QStringLiteral("MSK") },
        { QStringLiteral("12345"), QStringLiteral("XXX") },
        { QString(), QStringLiteral("XXX") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(s(c.name));
        EXPECT_EQ(s(makeCityCode(c.name)), s(c.code));
    }
}

TEST(CityText, ChineseConvertsBetweenScripts)
{
    EXPECT_EQ(convertChineseScript(QStringLiteral("东京"), ChineseScript::traditional), QStringLiteral("東京"));
    // 臺 turns into 台 as well, and Latin text passes through unchanged.
    EXPECT_EQ(convertChineseScript(QStringLiteral("臺北東京"), ChineseScript::simplified), QStringLiteral("台北东京"));
    EXPECT_EQ(convertChineseScript(QStringLiteral("Tokyo"), ChineseScript::simplified), QStringLiteral("Tokyo"));
}
