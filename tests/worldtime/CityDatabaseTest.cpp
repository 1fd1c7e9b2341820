/*
 * Checks CityDatabase against small files whose rows are written by the test itself, so each
 * ranking or fallback rule can be traced to a few inserts. The city() and name() helpers produce
 * SQL, CityDatabaseFile writes it, and a CityDatabase opened on its path answers the queries. The
 * file object is declared before the database so that it is destroyed after it. Where log lines
 * matter, the place at which the capture is created decides which lines count.
 */
#include "worldtime/CityDatabase.h"
#include "device/storage/QtPrinters.h"

#include "worldtime/CityDatabaseFixture.h"
#include "worldtime/LocationLogCapture.h"

#include <QCryptographicHash>

#include <cmath>

using namespace korvel;
using namespace korvel::test;

namespace {

// Country is fixed to XX and admin1 to NULL. Seventeen significant digits let a double survive the
// trip through text unchanged, which the test at the exact radius depends on. Names go into the
// SQL unescaped, so they must not contain a single quote.
QString city(qint64 id, const QString& name, double lat, double lon, const QString& tz, qint64 population)
{
    return QStringLiteral("INSERT INTO cities VALUES (%1, '%2', 'XX', NULL, %3, %4, '%5', %6)")
        .arg(id)
        .arg(name)
        .arg(lat, 0, 'g', 17)
        .arg(lon, 0, 'g', 17)
        .arg(tz)
        .arg(population);
}

// The key is stored as given instead of being derived from the text, so a test can set how a row
// matches apart from the name it reports.
QString name(qint64 id, const QString& lang, const QString& text, const QString& key)
{
    return QStringLiteral("INSERT INTO names VALUES (%1, '%2', '%3', '%4')").arg(id).arg(lang, text, key);
}

// Keeps the result order, so comparing the lists also checks the ranking.
QStringList matchedNames(const QList<CityMatch>& matches)
{
    QStringList names;
    for (const CityMatch& m : matches)
        names.append(m.matchedName);
    return names;
}

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST(CityDatabase, SearchKeepsEachCityOnceWithItsBestLanguage)
{
    // City 1 has a name in four languages, city 2 only in Chinese and English, city 3 twice in
    // languages that rank alike.
    CityDatabaseFile file({ city(1, QStringLiteral("Alpha"), 0, 0, QStringLiteral("UTC"), 300),
        city(2, QStringLiteral("Alpine"), 0, 0, QStringLiteral("UTC"), 200),
        city(3, QStringLiteral("Alpen"), 0, 0, QStringLiteral("UTC"), 100),
        name(1, QStringLiteral("ja"), QStringLiteral("alpha-ja"), QStringLiteral("alpha")),
        name(1, QStringLiteral("en"), QStringLiteral("alpha-en"), QStringLiteral("alpha")),
        name(1, QStringLiteral("zh"), QStringLiteral("alpha-zh"), QStringLiteral("alpha")),
        name(1, QStringLiteral("zh-Hant"), QStringLiteral("alpha-hant"), QStringLiteral("alpha")),
        name(2, QStringLiteral("zh"), QStringLiteral("alpine-zh"), QStringLiteral("alpine")),
        name(2, QStringLiteral("en"), QStringLiteral("alpine-en"), QStringLiteral("alpine")),
        name(3, QStringLiteral("fr"), QStringLiteral("alpen-fr"), QStringLiteral("alpen")),
        name(3, QStringLiteral("it"), QStringLiteral("alpen-it"), QStringLiteral("alpenrose")) });
    CityDatabase db(file.path());

    struct Case {
        QString language;
        QStringList names; // cities 1, 2, 3 in population order
    };
    // With zh-Hant, city 1 uses its exact tag and city 2 falls back to zh. With zh-Hans, city 1
    // has no exact tag and takes zh, not zh-Hant. With ko neither city has a Korean name, so
    // English wins over the ja row inserted before it. City 3 has only fr and it, and keeps fr,
    // which has the shorter key and was inserted first.
    const Case cases[] = {
        { QStringLiteral("zh-Hant"), { "alpha-hant", "alpine-zh", "alpen-fr" } },
        { QStringLiteral("zh-Hans"), { "alpha-zh", "alpine-zh", "alpen-fr" } },
        { QStringLiteral("ja"), { "alpha-ja", "alpine-en", "alpen-fr" } },
        { QStringLiteral("ko"), { "alpha-en", "alpine-en", "alpen-fr" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        EXPECT_EQ(matchedNames(db.searchCities(QStringLiteral("ALP"), c.language, 8)), c.names);
    }
    // All four of city 1's rows have this key, yet one match comes back, carrying the full record
    // from the cities table.
    const auto matches = db.searchCities(QStringLiteral("alpha"), QStringLiteral("en"), 8);
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].city,
        (CityRecord {
            1, QStringLiteral("Alpha"), QStringLiteral("XX"), std::nullopt, 0, 0, QStringLiteral("UTC"), 300 }));
    // The limit counts cities, not name rows: the first two rows belong to city 1, so cutting rows
    // at two would leave a single result.
    EXPECT_EQ(db.searchCities(QStringLiteral("alp"), QStringLiteral("en"), 2).size(), 2);
}

TEST(CityDatabase, SearchPutsExactNamesFirstThenPopulation)
{
    // París is reduced to the key paris, which cities 2 and 3 equal exactly; they lead, ordered by
    // 2000000 against 25000 people. Parisburg follows despite its 9000000, then Parisot. Pau does
    // not begin with the key and is left out. City 3 counts as exact through its names row,
    // although its English name is Paris TX.
    CityDatabaseFile file({ city(1, QStringLiteral("Parisburg"), 0, 0, QStringLiteral("UTC"), 9000000),
        city(2, QStringLiteral("Paris"), 0, 0, QStringLiteral("Europe/Paris"), 2000000),
        city(3, QStringLiteral("Paris TX"), 0, 0, QStringLiteral("America/Chicago"), 25000),
        city(4, QStringLiteral("Parisot"), 0, 0, QStringLiteral("UTC"), 1000),
        city(5, QStringLiteral("Pau"), 0, 0, QStringLiteral("UTC"), 5000000),
        name(1, QStringLiteral("en"), QStringLiteral("Parisburg"), QStringLiteral("parisburg")),
        name(2, QStringLiteral("en"), QStringLiteral("Paris"), QStringLiteral("paris")),
        name(3, QStringLiteral("en"), QStringLiteral("Paris"), QStringLiteral("paris")),
        name(4, QStringLiteral("en"), QStringLiteral("Parisot"), QStringLiteral("parisot")),
        name(5, QStringLiteral("en"), QStringLiteral("Pau"), QStringLiteral("pau")) });
    CityDatabase db(file.path());
    QList<qint64> ids;
    for (const CityMatch& m : db.searchCities(QStringLiteral("París"), QStringLiteral("en"), 8))
        ids.append(m.city.geonameId);
    EXPECT_EQ(ids, (QList<qint64> { 2, 3, 1, 4 }));
}

TEST(CityDatabase, SearchReadsOnlyTheFirstFourHundredRows)
{
    // City 1 is the largest: its exact English row comes first, its German one (a longer name)
    // after every exact row of the other cities.
    struct Case {
        int others;
        QString expectedName;
        qsizetype expectedCities;
    };
    // With 10 others there are 11 exact rows and the German one is twelfth, so it is read and
    // replaces the English name. With 450 others it would be row 452, past the cut, so city 1
    // keeps ZZ and the 400 rows read give 400 cities.
    for (const Case& c : { Case { 10, QStringLiteral("ZZ-de"), 11 }, Case { 450, QStringLiteral("ZZ"), 400 } }) {
        SCOPED_TRACE(c.others);
        QStringList sql { city(1, QStringLiteral("ZZ"), 0, 0, QStringLiteral("UTC"), 1000000),
            name(1, QStringLiteral("en"), QStringLiteral("ZZ"), QStringLiteral("zz")),
            name(1, QStringLiteral("de"), QStringLiteral("ZZ-de"), QStringLiteral("zzde")) };
        for (int i = 0; i < c.others; ++i) {
            // Ids from 100 stay clear of city 1, and populations of at most 1000 keep city 1 first
            // among the exact rows.
            sql << city(100 + i, QStringLiteral("Z%1").arg(i), 0, 0, QStringLiteral("UTC"), 1000 - i)
                << name(100 + i, QStringLiteral("en"), QStringLiteral("zz"), QStringLiteral("zz"));
        }
        CityDatabaseFile file(sql);
        CityDatabase db(file.path());
        const auto first = db.searchCities(QStringLiteral("zz"), QStringLiteral("de"), 8);
        ASSERT_EQ(first.size(), 8);
        EXPECT_EQ(first[0].city.geonameId, 1);
        EXPECT_EQ(first[0].matchedName, c.expectedName);
        // The limit of 1000 exceeds both city counts, so the cap on rows read decides the size,
        // not the caller's limit.
        EXPECT_EQ(db.searchCities(QStringLiteral("zz"), QStringLiteral("de"), 1000).size(), c.expectedCities);
    }
}

TEST(CityDatabase, DisplayNamesConvertChineseScriptWhenMarked)
{
    // The Chinese rows are stored in the opposite script and marked 1, so the result shows the
    // conversion and its direction. The ja row is marked 0 and the ko row 2, and both must come
    // back untouched. German has three rows, of which neither the first inserted nor the NULL one
    // may be chosen.
    CityDatabaseFile file({ city(1, QStringLiteral("Tokyo"), 0, 0, QStringLiteral("Asia/Tokyo"), 1),
        city(2, QStringLiteral("Nowhere"), 0, 0, QStringLiteral("UTC"), 1),
        QStringLiteral("INSERT INTO display VALUES (1, 'zh-Hans', '東京', 1)"),
        QStringLiteral("INSERT INTO display VALUES (1, 'zh-Hant', '东京', 1)"),
        QStringLiteral("INSERT INTO display VALUES (1, 'ja', '东京', 0)"),
        QStringLiteral("INSERT INTO display VALUES (1, 'ko', '東京', 2)"),
        QStringLiteral("INSERT INTO display VALUES (1, 'de', 'Tokio (alt)', 0)"),
        QStringLiteral("INSERT INTO display VALUES (1, 'de', 'Tokio', 0)"),
        QStringLiteral("INSERT INTO display VALUES (1, 'de', NULL, 0)"),
        QStringLiteral("INSERT INTO display VALUES (2, 'fr', NULL, 0)") });
    CityDatabase db(file.path());
    // Only the id and English name are set. The name matters because displayName returns it when
    // the display table offers nothing usable: no row for Italian, only a NULL for city 2 in
    // French.
    const CityRecord tokyo { 1, QStringLiteral("Tokyo") };
    const CityRecord nowhere { 2, QStringLiteral("Nowhere") };
    struct Case {
        CityRecord city;
        QString language;
        QString expected;
    };
    const Case cases[] = {
        { tokyo, QStringLiteral("zh-Hans"), QStringLiteral("东京") },
        { tokyo, QStringLiteral("zh-Hant"), QStringLiteral("東京") },
        { tokyo, QStringLiteral("ja"), QStringLiteral("东京") },
        { tokyo, QStringLiteral("ko"), QStringLiteral("東京") },
        { tokyo, QStringLiteral("de"), QStringLiteral("Tokio") },
        { tokyo, QStringLiteral("it"), QStringLiteral("Tokyo") },
        { nowhere, QStringLiteral("fr"), QStringLiteral("Nowhere") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        EXPECT_EQ(db.displayName(c.city, c.language), c.expected);
    }
}

namespace {

// The Part's distance: haversine with twice the Earth radius, 12742 km.
double distanceKm(double lat0, double lon0, double lat1, double lon1)
{
    const double r = 3.141592653589793 / 180;
    const double a = std::pow(std::sin((lat1 - lat0) * r / 2), 2)
        + std::cos(lat0 * r) * std::cos(lat1 * r) * std::pow(std::sin((lon1 - lon0) * r / 2), 2);
    // Rounding can push the root slightly above 1, where asin would give NaN, hence the clamp.
    return 12742 * std::asin(std::min(std::sqrt(a), 1.0));
}

// The longitude on the equator whose distance from (0, 0) is the largest that is still at most km.
double longitudeAtMost(double km)
{
    // Starts from the arc length formula, about 0.22483 degrees for 25 km, which rounding can
    // leave slightly to either side. The first loop steps down one double at a time until the
    // distance fits, the second steps up while the next double still fits.
    double lon = km / 6371 * 180 / 3.141592653589793;
    while (distanceKm(0, 0, 0, lon) > km)
        lon = std::nextafter(lon, 0.0);
    while (distanceKm(0, 0, 0, std::nextafter(lon, 1.0)) <= km)
        lon = std::nextafter(lon, 1.0);
    return lon;
}

// Fixes the radius at 25 km and returns 0 for no city, so test cities must not use 0 as their id.
qint64 nearestId(const CityDatabase& db, double lat, double lon)
{
    const auto found = db.nearestCity(lat, lon, 25);
    return found ? found->geonameId : 0;
}

} // namespace

TEST(CityDatabase, NearestCityCountsTheRadiusAndGivesLargeCitiesAHeadStart)
{
    const double edge = longitudeAtMost(25);
    // The first two cases differ by a single representable longitude, so they mean something only
    // if the computed distance is exactly 25.
    ASSERT_EQ(distanceKm(0, 0, 0, edge), 25.0) << "the edge city lies exactly at the radius";
    // About 111.19 km along the equator. Dividing by it turns kilometres into degrees: 5 km is
    // roughly 0.045.
    const double kmPerDegree = 12742 * 3.141592653589793 / 360;
    struct Case {
        const char* name;
        QStringList cities;
        qint64 expected;
    };
    // Each query is made from (0, 0). In the tie, id 7 is inserted before id 3, but the scan
    // follows the primary key, so 3 is read first and kept. The last city is only 0.1 degrees
    // north, about 11 km, but 1 degree east puts it some 112 km away, and its million people must
    // not make up for that.
    const Case cases[] = {
        { "exactly at the radius", { city(1, QStringLiteral("Edge"), 0, edge, QStringLiteral("UTC"), 0) }, 1 },
        { "just past the radius",
            { city(1, QStringLiteral("Beyond"), 0, std::nextafter(edge, 1.0), QStringLiteral("UTC"), 0) }, 0 },
        { "a million people 20 km away beat a hundred 5 km away",
            { city(1, QStringLiteral("Town"), 0, 5 / kmPerDegree, QStringLiteral("UTC"), 100),
                city(2, QStringLiteral("City"), 0, -20 / kmPerDegree, QStringLiteral("UTC"), 1000000) },
            2 },
        { "population 0 and 1 get no head start",
            { city(1, QStringLiteral("One"), 0, 2 / kmPerDegree, QStringLiteral("UTC"), 1),
                city(2, QStringLiteral("None"), 0, 1 / kmPerDegree, QStringLiteral("UTC"), 0) },
            2 },
        { "an equal score keeps the row read first (rows come in id order)",
            { city(7, QStringLiteral("East"), 0, 3 / kmPerDegree, QStringLiteral("UTC"), 500),
                city(3, QStringLiteral("West"), 0, -3 / kmPerDegree, QStringLiteral("UTC"), 500) },
            3 },
        { "latitude band alone is not enough",
            { city(1, QStringLiteral("Far east"), 0.1, 1, QStringLiteral("UTC"), 1000000) }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CityDatabaseFile file(c.cities);
        CityDatabase db(file.path());
        EXPECT_EQ(nearestId(db, 0, 0), c.expected);
    }
}

TEST(CityDatabase, LargestCityOfAZoneAndCityCodes)
{
    // Paris sits between two smaller cities of its zone, so taking simply the first or last row
    // would fail.
    CityDatabaseFile file({ city(1, QStringLiteral("Lyon"), 45.76, 4.84, QStringLiteral("Europe/Paris"), 500000),
        city(2, QStringLiteral("Paris"), 48.85, 2.35, QStringLiteral("Europe/Paris"), 2000000),
        city(3, QStringLiteral("Nice"), 43.7, 7.27, QStringLiteral("Europe/Paris"), 300000),
        QStringLiteral("INSERT INTO city_codes VALUES (2, 'PAR')"),
        QStringLiteral("INSERT INTO city_codes VALUES (3, NULL)") });
    CityDatabase db(file.path());
    const auto paris = db.largestCity(QStringLiteral("Europe/Paris"));
    ASSERT_TRUE(paris);
    EXPECT_EQ(paris->englishName, QStringLiteral("Paris"));
    EXPECT_EQ(paris->timezoneIdentifier, QStringLiteral("Europe/Paris"));
    EXPECT_EQ(db.largestCity(QStringLiteral("europe/paris")), std::nullopt) << "zones compare exactly";
    EXPECT_EQ(db.largestCity(QStringLiteral("Asia/Tokyo")), std::nullopt);

    EXPECT_EQ(db.cityCode(2), QStringLiteral("PAR"));
    EXPECT_EQ(db.cityCode(3), std::nullopt) << "a NULL code";
    EXPECT_EQ(db.cityCode(1), std::nullopt) << "no row";
}

TEST(CityDatabase, NullColumnsReadAsTheirDefaults)
{
    // Search goes through the names table, so the bare city needs a name row to be found at all.
    // Missing text becomes an empty string and a missing population 0, while admin1 stays without
    // a value and the zone becomes UTC.
    CityDatabaseFile file({ QStringLiteral("INSERT INTO cities VALUES (9, NULL, NULL, NULL, 1, 2, NULL, NULL)"),
        name(9, QStringLiteral("en"), QStringLiteral("Nameless"), QStringLiteral("nameless")) });
    CityDatabase db(file.path());
    const auto matches = db.searchCities(QStringLiteral("name"), QStringLiteral("en"), 8);
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].city, (CityRecord { 9, QString(), QString(), std::nullopt, 1, 2, QStringLiteral("UTC"), 0 }));
}

TEST(CityDatabase, UnusableFilesFindNothingAndSayWhy)
{
    QTemporaryDir dir;
    // SQLite reads the header on first use, not on opening, so this file fails only when a
    // statement is prepared.
    const QString garbage = dir.filePath(QStringLiteral("garbage.sqlite"));
    {
        // The inner scope closes the file, which flushes the bytes to disk before SQLite reads
        // them.
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    CityDatabaseFile empty({}, false);

    struct Case {
        const char* name;
        QString path;
        QString line;
    };
    const Case cases[] = {
        { "missing", dir.filePath(QStringLiteral("missing.sqlite")),
            QStringLiteral("CityDatabase: cities.sqlite missing from bundle") },
        { "not a database", garbage, QStringLiteral("CityDatabase: prepare failed: file is not a database") },
        { "no tables", empty.path(), QStringLiteral("CityDatabase: prepare failed: no such table: names") },
    };
    const CityRecord paris { 2, QStringLiteral("Paris") };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Created before the database so that lines logged while opening are captured too.
        LocationLogCapture log;
        CityDatabase db(c.path);
        EXPECT_TRUE(db.searchCities(QStringLiteral("par"), QStringLiteral("en"), 8).isEmpty());
        // The name comes from the record passed in, so it is available even without a usable file.
        EXPECT_EQ(db.displayName(paris, QStringLiteral("fr")), QStringLiteral("Paris"));
        EXPECT_EQ(db.nearestCity(48.85, 2.35, 25), std::nullopt);
        EXPECT_EQ(db.largestCity(QStringLiteral("Europe/Paris")), std::nullopt);
        EXPECT_EQ(db.cityCode(2), std::nullopt);
        // Looks for one line among all of them, since the other lookups may log failures of their
        // own.
        EXPECT_TRUE(log.lines().contains(c.line)) << log.lines().join(QLatin1Char('\n')).toStdString();
    }
}

TEST(CityDatabase, BlankQueriesRunNoStatement)
{
    // Without tables, any prepared statement logs a failure, so silence shows that none was
    // prepared. The later query for x must log exactly one line, which proves that the capture
    // works. The capture starts after opening, leaving out lines from that step.
    CityDatabaseFile empty({}, false);
    CityDatabase db(empty.path());
    LocationLogCapture log;
    EXPECT_TRUE(db.searchCities(QStringLiteral(" \t "), QStringLiteral("en"), 8).isEmpty());
    EXPECT_TRUE(log.lines().isEmpty()) << "a statement ran";
    EXPECT_TRUE(db.searchCities(QStringLiteral("x"), QStringLiteral("en"), 8).isEmpty());
    EXPECT_EQ(log.lines().size(), 1);
}

TEST(CityDatabase, QueriesAreValuesNeverSql)
{
    CityDatabaseFile file({ city(1, QStringLiteral("Oslo"), 59.9, 10.7, QStringLiteral("Europe/Oslo"), 600000),
        name(1, QStringLiteral("en"), QStringLiteral("Oslo"), QStringLiteral("oslo")) });
    const QByteArray before = fileHash(file.path());
    {
        CityDatabase db(file.path());
        // The quote would end a string literal if the text were pasted into SQL. It is passed as
        // query, language and zone in turn, and must behave as an ordinary value that matches
        // nothing.
        const QString attack = QStringLiteral("'); DROP TABLE names;--");
        EXPECT_TRUE(db.searchCities(attack, QStringLiteral("en"), 8).isEmpty());
        // An unknown language does not filter the results: the English row still matches.
        EXPECT_TRUE(db.searchCities(QStringLiteral("oslo"), attack, 8).size() == 1);
        EXPECT_EQ(db.largestCity(attack), std::nullopt);
        EXPECT_EQ(db.displayName({ 1, QStringLiteral("Oslo") }, attack), QStringLiteral("Oslo"));
        // Finding Oslo again shows that the names table is still there.
        EXPECT_EQ(db.searchCities(QStringLiteral("oslo"), QStringLiteral("en"), 8).size(), 1);
    }
    // Hashed after the inner scope has closed the database, so a write made on closing would show
    // as well.
    EXPECT_EQ(fileHash(file.path()), before);
}
