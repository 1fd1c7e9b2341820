/*
 * Scans the built database file in two ways: directly through a read-only SQLite connection for
 * whole tables, and through CityDatabase for the lookups the application makes. The scans go from
 * eachRow to a lambda that counts or gathers, and the test judges the totals once the scan is
 * over. The lookups go from a zone or typed text to a city record, and from that record to a name
 * in a given language.
 */
#include "device/storage/QtPrinters.h"
#include "worldtime/CityDatabase.h"
#include "worldtime/CityText.h"

#include <QFile>
#include <QSet>
#include <QTimeZone>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>

using namespace korvel;

// The database the build made from Debian's GeoNames and tzdata packages.
namespace {

const QString builtDatabase = QStringLiteral(KORVEL_CITY_DATABASE);

// The ASSERT macros need a void function and return only from this one, so the calling test goes
// on with no rows seen after a failure. The statement is valid only while row runs: values must be
// copied out, as text() does, because the next step replaces them.
void eachRow(const char* sql, const std::function<void(sqlite3_stmt*)>& row)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2(QFile::encodeName(builtDatabase).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(statement) == SQLITE_ROW)
        row(statement);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

QString text(sqlite3_stmt* statement, int column)
{
    // The explicit byte count saves a search for the terminator. A NULL column gives a null
    // pointer and zero bytes, which become a null QString.
    return QString::fromUtf8(
        reinterpret_cast<const char*>(sqlite3_column_text(statement, column)), sqlite3_column_bytes(statement, column));
}

// Takes the third tab-separated field of each line, so a line may end there or carry a trailing
// comment field. Failure to open is an EXPECT because ASSERT cannot be used in a function that
// returns a value; the list is then empty.
QStringList listedZones(const QString& table)
{
    QFile file(QStringLiteral(KORVEL_ZONEINFO_DIR "/") + table);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << table.toStdString();
    QStringList zones;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const auto fields = line.split('\t');
        if (fields.size() >= 3)
            zones.append(QString::fromUtf8(fields[2]));
    }
    return zones;
}

} // namespace

TEST(BuiltCityDatabase, EveryKeyIsTheApplicationsSearchKey)
{
    int rows = 0;
    int wrong = 0;
    eachRow("SELECT name, key FROM names", [&](sqlite3_stmt* row) {
        ++rows;
        const QString name = text(row, 0);
        // Short-circuiting raises the counter for mismatches only. All of them are counted, but
        // just the first five are printed.
        if (normalizedSearchKey(name) != text(row, 1) && ++wrong <= 5)
            ADD_FAILURE() << name.toStdString() << " has key " << text(row, 1).toStdString();
    });
    // A floor on the count, so that a failed query or an almost empty table cannot pass with zero
    // wrong keys.
    EXPECT_GT(rows, 24000);
    EXPECT_EQ(wrong, 0);
}

TEST(BuiltCityDatabase, EveryListedZoneHasACityAndEveryZoneIsKnown)
{
    CityDatabase db(builtDatabase);
    ASSERT_TRUE(db.isOpen());
    // A zone listed in both tables appears twice here, which only repeats its lookup.
    QStringList zones = listedZones(QStringLiteral("zone.tab")) + listedZones(QStringLiteral("zone1970.tab"));
    ASSERT_GT(zones.size(), 400);
    for (const QString& zone : std::as_const(zones))
        EXPECT_TRUE(db.largestCity(zone).has_value()) << zone.toStdString();

    QSet<QString> unknown;
    eachRow("SELECT DISTINCT tz FROM cities", [&](sqlite3_stmt* row) {
        const QString zone = text(row, 0);
        // Validity is judged by the time zone data Qt finds on the machine running the test.
        if (!QTimeZone(zone.toUtf8()).isValid())
            unknown.insert(zone);
    });
    EXPECT_TRUE(unknown.isEmpty())
        << QStringList(unknown.cbegin(), unknown.cend()).join(QLatin1Char(' ')).toStdString();

    // Old names of a zone are filed under the zone they link to.
    const auto kyiv = db.largestCity(QStringLiteral("Europe/Kyiv"));
    ASSERT_TRUE(kyiv);
    EXPECT_EQ(kyiv->englishName, QStringLiteral("Kyiv"));
    EXPECT_EQ(db.largestCity(QStringLiteral("Europe/Kiev")), std::nullopt);
    // A zone without a GeoNames city has one at the zone table's place, named by ICU.
    const auto singapore = db.largestCity(QStringLiteral("Asia/Singapore"));
    ASSERT_TRUE(singapore);
    // GeoNames ids are positive, so a negative id cannot collide with one.
    EXPECT_LT(singapore->geonameId, 0);
    EXPECT_EQ(singapore->population, 0);
    EXPECT_EQ(singapore->countryCode, QStringLiteral("SG"));
    EXPECT_EQ(db.displayName(*singapore, QStringLiteral("de")), QStringLiteral("Singapur"));
}

TEST(BuiltCityDatabase, NamesFindTheirCityInEachLanguage)
{
    CityDatabase db(builtDatabase);
    constexpr qint64 tokyo = 1850147;
    constexpr qint64 zurich = 2657896;
    struct Case {
        QString query;
        QString language;
        qint64 city;
        QString matchedName;
    };
    // The language picks which matching name is reported: 東京 finds the same city for ja and
    // zh-Hant but reports 東京都 and 東京. ZÜR also matches the plain Zurich, so case and umlaut must
    // be folded before comparing.
    const Case cases[] = {
        { QStringLiteral("tok"), QStringLiteral("en"), tokyo, QStringLiteral("Tokyo") },
        { QStringLiteral("東京"), QStringLiteral("ja"), tokyo, QStringLiteral("東京都") },
        { QStringLiteral("東京"), QStringLiteral("zh-Hant"), tokyo, QStringLiteral("東京") },
        { QStringLiteral("东京"), QStringLiteral("zh-Hans"), tokyo, QStringLiteral("东京") },
        { QStringLiteral("도쿄"), QStringLiteral("ko"), tokyo, QStringLiteral("도쿄") },
        { QStringLiteral("Tokio"), QStringLiteral("de"), tokyo, QStringLiteral("Tokio") },
        { QStringLiteral("ZÜR"), QStringLiteral("en"), zurich, QStringLiteral("Zurich") },
        { QStringLiteral("ZÜR"), QStringLiteral("de"), zurich, QStringLiteral("Zürich") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.query + QLatin1Char(' ') + c.language).toStdString());
        const auto matches = db.searchCities(c.query, c.language, 8);
        ASSERT_FALSE(matches.isEmpty());
        EXPECT_EQ(matches[0].city.geonameId, c.city);
        EXPECT_EQ(matches[0].matchedName, c.matchedName);
    }
    // The shown name is chosen separately from the matched one: for zh-Hant the search above
    // reports 東京, while this gives 東京都.
    EXPECT_EQ(db.displayName({ tokyo, QStringLiteral("Tokyo") }, QStringLiteral("zh-Hant")), QStringLiteral("東京都"));
    EXPECT_EQ(db.displayName({ zurich, QStringLiteral("Zurich") }, QStringLiteral("zh-Hant")), QStringLiteral("蘇黎世"))
        << "the Chinese name converted for the traditional script";
    EXPECT_EQ(db.cityCode(tokyo), std::nullopt) << "Debian ships no city codes";
}
