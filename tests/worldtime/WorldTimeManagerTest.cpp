/*
 * Tests for how the manager loads, migrates, edits and saves its list of cities. The fixture hands
 * it a settings file in a temporary directory, a small city database, and a fixed language and
 * computer time zone. A test typically puts JSON into the settings file and builds a manager,
 * which reads or migrates that list while it is being constructed. The result is then compared
 * from up to three sides: the cities in memory, the JSON in the file and the captured log lines.
 * Tests that loop over cases share one settings file, so they clear it before building the next
 * manager.
 */
#include "worldtime/WorldTimeManager.h"

#include "core/Log.h"
#include "device/storage/QtPrinters.h"
#include "worldtime/CityDatabase.h"
#include "worldtime/CityDatabaseFixture.h"
#include "worldtime/LocationLogCapture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

// Builds one INSERT for the database fixture. Each arg call fills the lowest marker still open, so
// the calls must stay in column order. The texts land between the SQL quotes unescaped, so a name
// or zone given here must not contain an apostrophe.
QString city(qint64 id, const char* name, double lat, double lon, const char* tz, qint64 population)
{
    return QStringLiteral("INSERT INTO cities VALUES (%1, '%2', 'XX', NULL, %3, %4, '%5', %6)")
        .arg(id)
        .arg(QLatin1StringView(name))
        .arg(lat)
        .arg(lon)
        .arg(QLatin1StringView(tz))
        .arg(population);
}

// Ten cities far apart, two of them sharing Europe/Paris and two Asia/Tokyo.
const QStringList worldCities { city(1, "Paris", 48.8566, 2.3522, "Europe/Paris", 2000000),
    city(2, "Lyon", 45.76, 4.84, "Europe/Paris", 500000), city(3, "Kolkata", 22.57, 88.36, "Asia/Kolkata", 4600000),
    city(4, "Tokyo", 35.68, 139.69, "Asia/Tokyo", 8000000), city(5, "Osaka", 34.69, 135.5, "Asia/Tokyo", 2600000),
    city(6, "Sydney", -33.87, 151.21, "Australia/Sydney", 4600000),
    city(7, "Cairo", 30.04, 31.24, "Africa/Cairo", 7700000), city(8, "Lima", -12.05, -77.04, "America/Lima", 7700000),
    city(9, "Oslo", 59.91, 10.75, "Europe/Oslo", 580000), city(10, "Nairobi", -1.29, 36.82, "Africa/Nairobi", 2700000),
    QStringLiteral("INSERT INTO display VALUES (1, 'de', 'Paris (de)', 0)") };

// One entry of the older list as a test spells it out; legacyList adds the id and, on request, a
// zone.
struct Place {
    const char* name;
    double lat;
    double lon;
};

// Writes places in the older list's JSON form, giving each a fresh upper-case id without braces. A
// zone, if given, is put on all the places alike.
QByteArray legacyList(const QList<Place>& places, const char* zone = nullptr)
{
    QJsonArray array;
    for (const Place& p : places) {
        QJsonObject o { { "id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() },
            { "name", QString::fromUtf8(p.name) }, { "latitude", p.lat }, { "longitude", p.lon } };
        // Without a zone the key is left out rather than written as null, so the manager has to
        // settle the zone from the place itself.
        if (zone)
            o.insert("timezoneIdentifier", QString::fromUtf8(zone));
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// One saved city as JSON text, built by hand so that the cases can also produce entries the
// manager would not write. The extra text goes in just before the closing brace and so must begin
// with a comma, as in ,"geonameId":9. The one name serves as both local and English name.
QByteArray savedCity(const char* id, const char* name, const QString& extra = {})
{
    return QStringLiteral("{\"id\":\"%1\",\"localName\":\"%2\",\"englishName\":\"%2\",\"latitude\":1.5,"
                          "\"longitude\":-2,\"timezoneIdentifier\":\"Europe/Oslo\",\"isCurrentLocation\":false%3}")
        .arg(QLatin1StringView(id), QLatin1StringView(name), extra)
        .toUtf8();
}

// Upper case without braces, the form in which ids are saved. The loading test shows how far a
// stored id may differ from it: lower case is read, braces are refused.
const char* idA = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
const char* idB = "7C9E6679-7425-40DE-944B-E07FC1F90AE7";

// GoogleTest builds a new fixture object for each test, so settings, logs and database do not
// carry over from one test to the next. Within a test they do, which is why the loops clear them.
class WorldTimeManagerTest : public ::testing::Test {
protected:
    // The services capture path, language and zone by value, so they stay valid after this
    // function returns. The settings service opens a new QSettings on the same file whenever it is
    // called, which lets the test and the manager see each other's writes. The database is passed
    // as a plain pointer into the fixture, so a manager must not outlive the test body.
    std::unique_ptr<WorldTimeManager> makeManager(QByteArray zone = "Europe/Paris", QString language = "en")
    {
        WorldTimeManager::Services services;
        services.database = &db;
        services.settings = [path = settingsPath()] { return std::make_unique<QSettings>(path, QSettings::IniFormat); };
        services.languageCode = [language] { return language; };
        services.computerTimeZone = [zone] { return zone; };
        return std::make_unique<WorldTimeManager>(services);
    }

    QString settingsPath() const { return settingsDir.filePath(QStringLiteral("settings.ini")); }
    QSettings settings() const { return QSettings(settingsPath(), QSettings::IniFormat); }
    // The temporary QSettings is destroyed at the end of the statement, and its destructor writes
    // pending changes out. A manager built on the next line therefore finds the value.
    void store(const QString& key, const QByteArray& value) { settings().setValue(key, value); }
    QVariant stored(const QString& key) const { return settings().value(key); }
    // A missing or unreadable value also comes back as an empty array, so a size of 0 means that
    // no city is saved, not that the key exists.
    QJsonArray storedCities() const
    {
        return QJsonDocument::fromJson(stored(WorldTimeManager::defaultsKey).toByteArray()).array();
    }

    // Uses the English names because they stay the same whatever language the manager was built
    // with: Paris is "Paris" here even where its local name is "Paris (de)".
    static QStringList names(const WorldTimeManager& m)
    {
        QStringList names;
        for (const WorldCity& c : m.cities())
            names.append(c.englishName);
        return names;
    }
    // Keeps just the lines with this tag, so unrelated log output cannot upset the exact
    // comparisons in the tests.
    QStringList worldTimeLines() const { return capture.lines().filter(QStringLiteral("[WorldTime]")); }

    // Local name falls back to the English one. Position and zone are the same for all cities made
    // here, so tests that compare two of them differ in database id and names alone.
    WorldCity newCity(std::optional<qint64> geonameId, const char* english, const char* local = nullptr) const
    {
        return WorldCity { QUuid::createUuid(), geonameId, QString::fromUtf8(local ? local : english),
            QString::fromUtf8(english), 1, 2, QStringLiteral("Europe/Oslo"), false, false };
    }

    log::Silence silence;
    log::Capture capture;
    LocationLogCapture location;
    QTemporaryDir settingsDir;
    // Must stay above db, which opens this file by its path. Members are destroyed in reverse
    // order, so the database object goes before the file it was opened on.
    CityDatabaseFile file { worldCities };
    CityDatabase db { file.path() };
};

} // namespace

// One bad entry costs that entry and not the list, while a value that is no list at all counts as
// empty. Whenever nothing readable is left, the default city steps in.
TEST_F(WorldTimeManagerTest, LoadingKeepsEveryReadableSavedCity)
{
    struct Case {
        const char* name;
        QByteArray stored;
        QStringList cities;
        QStringList locationLines;
    };
    // The number in a "skipped" line is the position in the stored array, counted from zero: with
    // Oslo readable at 0 and the incomplete entry second, the line says city 1. Missing and empty
    // lists are normal and log nothing, unlike malformed JSON or an object in place of the list.
    const Case cases[] = {
        { "nothing stored", {}, { "Paris" }, {} },
        { "an empty list", "[]", { "Paris" }, {} },
        { "not JSON", "{oops", { "Paris" }, { "savedWorldCities is unreadable" } },
        { "not a list", "{\"id\":1}", { "Paris" }, { "savedWorldCities is unreadable" } },
        { "two cities", "[" + savedCity(idA, "Oslo") + "," + savedCity(idB, "Bergen") + "]", { "Oslo", "Bergen" }, {} },
        { "one city lacks isCurrentLocation",
            "[" + savedCity(idA, "Oslo") + ",{\"id\":\"" + idB + "\",\"localName\":\"X\",\"englishName\":\"X\"}]",
            { "Oslo" }, { "savedWorldCities: skipped unreadable city 1" } },
        { "one city with a text for a number", "[" + savedCity(idA, "Oslo", ",\"geonameId\":\"9\"") + "]", { "Paris" },
            { "savedWorldCities: skipped unreadable city 0" } },
        { "a lower-case id and unknown keys",
            "[" + savedCity("6f9619ff-8b86-d011-b42d-00c04fc964ff", "Oslo", ",\"x\":[1]") + "]", { "Oslo" }, {} },
        { "an id that is no UUID", "[" + savedCity("{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "Oslo") + "]", { "Paris" },
            { "savedWorldCities: skipped unreadable city 0" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().clear();
        // A null byte array stands for "nothing stored" and leaves the key absent. The "[]" case
        // is not null and does get written, so the two are tested apart.
        if (!c.stored.isNull())
            store(WorldTimeManager::defaultsKey, c.stored);
        location.clear();
        capture.clear();
        const auto manager = makeManager();
        EXPECT_EQ(names(*manager), c.cities);
        // (A default city also writes the lines of its location look-up.)
        EXPECT_EQ(location.lines().filter(QStringLiteral("savedWorldCities")), c.locationLines);
        // A lone Paris marks the cases that end with the default city, since no stored list here
        // contains Paris. It is Paris and not Lyon because both are in Europe/Paris and Paris has
        // 2,000,000 inhabitants against 500,000.
        if (c.cities == QStringList { "Paris" }) {
            EXPECT_EQ(worldTimeLines(), QStringList { "[WorldTime] list changed: added default city Paris → [Paris]" });
            EXPECT_EQ(storedCities().size(), 1) << "the default city is saved";
        } else {
            EXPECT_TRUE(worldTimeLines().isEmpty());
            // Compared byte for byte, so even a skipped entry is still in the file after loading;
            // it is not dropped merely by starting the program.
            EXPECT_EQ(stored(WorldTimeManager::defaultsKey).toByteArray(), c.stored) << "loading writes nothing";
        }
    }
}

// The stored isResolving is true, yet the city is expected with false: that state is not taken
// over from the file. A geonameId of null reads the same as a missing one.
TEST_F(WorldTimeManagerTest, SavedCitiesReadAsStored)
{
    store(WorldTimeManager::defaultsKey,
        "[" + savedCity(idA, "Oslo", ",\"geonameId\":9,\"isResolving\":true") + ","
            + savedCity(idB, "Bergen", ",\"geonameId\":null") + "]");
    const auto manager = makeManager();
    ASSERT_EQ(manager->cities().size(), 2);
    EXPECT_EQ(manager->cities()[0],
        (WorldCity { QUuid::fromString(QLatin1StringView(idA)), 9, QStringLiteral("Oslo"), QStringLiteral("Oslo"), 1.5,
            -2, QStringLiteral("Europe/Oslo"), false, false }));
    EXPECT_EQ(manager->cities()[1].geonameId, std::nullopt);
    EXPECT_EQ(manager->featuredCity()->englishName, QStringLiteral("Oslo"));
}

// Migration runs when just the older key is present. Places near a database city become that city,
// the others keep their name, and the older keys are removed in every case, even if their content
// could not be read.
TEST_F(WorldTimeManagerTest, TheOlderListIsMigratedOnce)
{
    const Place paris { "Paris old", 48.86, 2.35 };
    const Place nearParis { "Paris again", 48.85, 2.36 };
    const Place sea { "Atlantis", 0, -30 };
    struct Case {
        const char* name;
        QByteArray legacy;
        QStringList cities;
        QStringList zones;
        QString locationLine;
    };
    // The logged count is taken after places of one city are merged but before the list is cut to
    // six. Eight distinct places log 8 and keep 6; Paris, a second Paris and Atlantis are three
    // places but log 2. Atlantis has no city nearby and gets UTC unless it brings its own zone.
    const Case cases[] = {
        { "eight places keep the first six",
            legacyList({ paris, { "Lyon", 45.76, 4.84 }, { "Kolkata", 22.57, 88.36 }, { "Tokyo", 35.68, 139.69 },
                { "Osaka", 34.69, 135.5 }, { "Sydney", -33.87, 151.21 }, { "Cairo", 30.04, 31.24 },
                { "Lima", -12.05, -77.04 } }),
            { "Paris", "Lyon", "Kolkata", "Tokyo", "Osaka", "Sydney" },
            { "Europe/Paris", "Europe/Paris", "Asia/Kolkata", "Asia/Tokyo", "Asia/Tokyo", "Australia/Sydney" },
            "migrated 8 weather cities" },
        { "two places of one city become one", legacyList({ paris, nearParis, sea }), { "Paris", "Atlantis" },
            { "Europe/Paris", "UTC" }, "migrated 2 weather cities" },
        { "an own zone wins", legacyList({ paris, sea }, "Pacific/Fiji"), { "Paris", "Atlantis" },
            { "Pacific/Fiji", "Pacific/Fiji" }, "migrated 2 weather cities" },
        { "unreadable", "[{\"name\":\"No id\"}]", { "Paris" }, { "Europe/Paris" }, {} },
        { "empty", "[]", { "Paris" }, { "Europe/Paris" }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().clear();
        store(WorldTimeManager::legacyDefaultsKey, c.legacy);
        store(WorldTimeManager::legacyFetchCountKey, "3");
        location.clear();
        const auto manager = makeManager("Europe/Paris", "de");
        EXPECT_EQ(names(*manager), c.cities);
        QStringList zones;
        for (const WorldCity& city : manager->cities())
            zones.append(city.timezoneIdentifier);
        EXPECT_EQ(zones, c.zones);
        EXPECT_EQ(location.lines().filter(QStringLiteral("migrated")),
            c.locationLine.isEmpty() ? QStringList() : QStringList { c.locationLine });
        EXPECT_FALSE(stored(WorldTimeManager::legacyDefaultsKey).isValid());
        EXPECT_FALSE(stored(WorldTimeManager::legacyFetchCountKey).isValid());
        // Holds for the default city too: the unreadable and empty cases end with one saved city,
        // so the next start loads that instead of migrating again.
        EXPECT_EQ(storedCities().size(), c.cities.size());
    }

    // The migrated city keeps its own id and place, and takes the database city's names.
    settings().clear();
    // The computer's zone is Tokyo here, so a default city could not be mistaken for the migrated
    // one. The expected position is the stored 48.86, 2.35 and not the database's 48.8566, 2.3522.
    const QUuid id = QUuid::createUuid();
    store(WorldTimeManager::legacyDefaultsKey,
        QStringLiteral("[{\"id\":\"%1\",\"name\":\"Old Paris\",\"latitude\":48.86,\"longitude\":2.35}]")
            .arg(storedUuidText(id))
            .toUtf8());
    const auto manager = makeManager("Asia/Tokyo", "de");
    EXPECT_EQ(manager->cities(),
        (QList<WorldCity> { { id, 1, QStringLiteral("Paris (de)"), QStringLiteral("Paris"), 48.86, 2.35,
            QStringLiteral("Europe/Paris"), false, false } }));
}

// The zone picks the candidates and population decides: Tokyo with 8,000,000 beats Osaka with
// 2,600,000. If the database has no city for the zone, the name comes from the last part of the
// zone, with underscores turned into blanks, and the position is 0, 0.
TEST_F(WorldTimeManagerTest, TheDefaultCityIsTheLargestOfTheComputersZone)
{
    struct Case {
        QByteArray zone;
        WorldCity expected; // id aside
    };
    const Case cases[] = {
        { "Asia/Tokyo", { {}, 4, "Tokyo", "Tokyo", 35.68, 139.69, "Asia/Tokyo", false, false } },
        { "Europe/Paris", { {}, 1, "Paris (de)", "Paris", 48.8566, 2.3522, "Europe/Paris", false, false } },
        // An old name of a zone finds the city filed under the current one.
        { "Asia/Calcutta", { {}, 3, "Kolkata", "Kolkata", 22.57, 88.36, "Asia/Kolkata", false, false } },
        { "America/Argentina/Buenos_Aires",
            { {}, std::nullopt, "Buenos Aires", "Buenos Aires", 0, 0, "America/Argentina/Buenos_Aires", false,
                false } },
        { "UTC", { {}, std::nullopt, "UTC", "UTC", 0, 0, "UTC", false, false } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone.toStdString());
        // Without this the manager would load the default city saved by the previous case and
        // never choose a new one.
        settings().clear();
        const auto manager = makeManager(c.zone, "de");
        ASSERT_EQ(manager->cities().size(), 1);
        WorldCity city = manager->cities().front();
        EXPECT_FALSE(city.id.isNull());
        // The id is random, so it is checked for being set and then blanked; the expected cities
        // carry a null id and everything else can be compared at once.
        city.id = {};
        EXPECT_EQ(city, c.expected);
        // Settled and saved.
        EXPECT_EQ(storedCities().size(), 1);
    }
}

// If both cities have a database id, the ids alone decide: 11 and 12 may both be Springfield,
// while 4 is refused as "Tokio" too. If either lacks an id, the English names are compared without
// regard to case.
TEST_F(WorldTimeManagerTest, DuplicatesAreRefusedByDatabaseIdOrEnglishName)
{
    struct Case {
        const char* name;
        WorldCity listed;
        WorldCity added;
        bool accepted;
    };
    const Case cases[] = {
        { "same database city", newCity(4, "Tokyo"), newCity(4, "Tokio", "東京"), false },
        { "two towns of one name", newCity(11, "Springfield"), newCity(12, "Springfield"), true },
        { "a new city without id, same name apart from case", newCity(4, "Tokyo"),
            newCity(std::nullopt, "TOKYO", "Tōkyō"), false },
        { "a listed city without id", newCity(std::nullopt, "tokyo"), newCity(4, "Tokyo", "東京"), false },
        { "different names without ids", newCity(std::nullopt, "Tokyo"), newCity(std::nullopt, "Kyoto"), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings().clear();
        store(WorldTimeManager::defaultsKey, QJsonDocument(QJsonArray { *c.listed.toJson() }).toJson());
        const auto manager = makeManager();
        capture.clear();
        location.clear();
        EXPECT_EQ(manager->addCity(c.added), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(manager->cities().size(), 2);
            EXPECT_EQ(manager->importError(), std::nullopt);
            EXPECT_EQ(storedCities().size(), 2);
            // The new city goes to the end, hence the listed name first and the added one after
            // it.
            EXPECT_EQ(worldTimeLines(),
                QStringList { QStringLiteral("[WorldTime] list changed: added %1 → [%2, %1]")
                                  .arg(c.added.englishName, c.listed.englishName) });
            // A city without a database id is logged with 0. One marker serves for local and
            // English name, which works because the accepted cases use the same text for both.
            EXPECT_EQ(location.lines(),
                QStringList { QStringLiteral("add city geonameId=%1 local=%2 en=%2 tz=Europe/Oslo")
                                  .arg(c.added.geonameId.value_or(0))
                                  .arg(c.added.englishName) });
        } else {
            EXPECT_EQ(manager->cities().size(), 1);
            // The message shows the local name, the one the user picked, even when the match was
            // made by id or English name.
            EXPECT_EQ(manager->importError(), c.added.localName + QStringLiteral(" is already in your list."));
            EXPECT_TRUE(worldTimeLines().isEmpty());
        }
    }
}

// An unknown id changes nothing but is still logged, with a question mark for the name. Emptying
// the list triggers the default city, which shows up in the log as a second change.
TEST_F(WorldTimeManagerTest, RemovingTheLastCityBringsTheDefaultCityBack)
{
    auto manager = makeManager("Asia/Tokyo");
    ASSERT_TRUE(manager->addCity(newCity(9, "Oslo")));
    const QUuid tokyo = manager->cities()[0].id;
    const QUuid oslo = manager->cities()[1].id;

    capture.clear();
    manager->removeCity(QUuid::createUuid());
    manager->removeCity(tokyo);
    // The list as saved whenever it changes: the default city is saved only once it has settled.
    QList<int> savedSizes;
    QObject::connect(
        manager.get(), &WorldTimeManager::citiesChanged, [&] { savedSizes.append(storedCities().size()); });
    manager->removeCity(oslo);
    EXPECT_EQ(worldTimeLines(),
        (QStringList { "[WorldTime] list changed: deleted ? → [Tokyo, Oslo]",
            "[WorldTime] list changed: deleted Tokyo → [Oslo]", "[WorldTime] list changed: deleted Oslo → []",
            "[WorldTime] list changed: added default city Tokyo → [Tokyo]" }));
    // The slot runs before the write that belongs to the signal. The 1 is Oslo, still in the file;
    // the first 0 is the emptied list while Tokyo is resolving; at the second 0 Tokyo has settled
    // but is not yet written. It is there once removeCity returns.
    EXPECT_EQ(savedSizes, (QList<int> { 1, 0, 0 })) << "the resolving default city is not saved";
    EXPECT_EQ(storedCities().size(), 1);
    EXPECT_NE(manager->cities()[0].id, tokyo) << "a new default city";
}

// The target is an index into the list before the move. Moving 0 and 2 to 4 means "before E":
// taking out A and C leaves B, D, E, the target shrinks by two to 2, and the result is B, D, A, C,
// E. The offsets are an unordered set, so the moved cities keep their list order. A move that
// changes nothing is still logged.
TEST_F(WorldTimeManagerTest, MovingKeepsTheOrderOfTheMovedCities)
{
    struct Case {
        QSet<int> offsets;
        int to;
        QStringList order;
        QString moved;
    };
    const Case cases[] = {
        { { 0, 2 }, 4, { "B", "D", "A", "C", "E" }, "A, C" },
        { { 4 }, 0, { "E", "A", "B", "C", "D" }, "E" },
        { { 1, 3 }, 5, { "A", "C", "E", "B", "D" }, "B, D" },
        { { 2 }, 2, { "A", "B", "C", "D", "E" }, "C" },
    };
    for (const Case& c : cases) {
        settings().clear();
        QJsonArray list;
        for (const char* name : { "A", "B", "C", "D", "E" })
            list.append(*newCity(std::nullopt, name).toJson());
        store(WorldTimeManager::defaultsKey, QJsonDocument(list).toJson());
        const auto manager = makeManager();
        capture.clear();
        manager->moveCity(c.offsets, c.to);
        EXPECT_EQ(names(*manager), c.order);
        EXPECT_EQ(worldTimeLines(),
            QStringList { QStringLiteral("[WorldTime] list changed: reordered (moved %1) → [%2]")
                              .arg(c.moved, c.order.join(QStringLiteral(", "))) });
        QStringList saved;
        for (const QJsonValue& v : storedCities())
            saved.append(v[QStringLiteral("englishName")].toString());
        EXPECT_EQ(saved, c.order);
    }
}

TEST_F(WorldTimeManagerTest, SavedJsonHasUpperCaseIdsAndNoAbsentDatabaseId)
{
    const auto manager = makeManager("Asia/Tokyo");
    ASSERT_TRUE(manager->addCity(newCity(std::nullopt, "Atlantis")));
    const QByteArray bytes = stored(WorldTimeManager::defaultsKey).toByteArray();
    EXPECT_FALSE(bytes.contains('\n')) << "compact";
    // The trailing comma proves a plain number followed by another key: QJsonObject sorts its
    // keys, so "id" comes right after "geonameId".
    EXPECT_TRUE(bytes.contains("\"geonameId\":4,")) << bytes.toStdString();
    const QJsonArray array = QJsonDocument::fromJson(bytes).array();
    ASSERT_EQ(array.size(), 2);
    const QRegularExpression upper(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    for (const QJsonValue& v : array) {
        EXPECT_TRUE(upper.match(v[QStringLiteral("id")].toString()).hasMatch())
            << v[QStringLiteral("id")].toString().toStdString();
        EXPECT_FALSE(v.toObject().contains(QStringLiteral("isResolving")));
    }
    // An absent id is omitted and not written as null, although loading accepts both.
    EXPECT_FALSE(array[1].toObject().contains(QStringLiteral("geonameId")));
    EXPECT_EQ(array[1].toObject().keys(),
        (QStringList {
            "englishName", "id", "isCurrentLocation", "latitude", "localName", "longitude", "timezoneIdentifier" }));

    // A place JSON cannot hold is not written over the saved list.
    WorldCity broken = newCity(std::nullopt, "Nowhere");
    // JSON has no NaN. The city is accepted into the list, but the file keeps the bytes of the
    // last list that could be written, so the earlier cities are not lost.
    broken.latitude = std::nan("");
    ASSERT_TRUE(manager->addCity(broken));
    EXPECT_EQ(stored(WorldTimeManager::defaultsKey).toByteArray(), bytes);
}
