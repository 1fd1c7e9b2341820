/*
 * Tests for the search side of the manager: turning typed text into suggestions, and a chosen
 * suggestion into a listed city. Text is looked up in the city database first and goes to the map
 * search when that finds nothing. Map answers and choices finish asynchronously, so a test sets or
 * releases an answer on the fake map and then calls clock.settle() before looking at results;
 * database results can be read at once. The last test needs no manager and checks how a city
 * formats its offset, time and date.
 */
#include "worldtime/WorldTimeManager.h"

#include "core/Log.h"
#include "core/VirtualClock.h"
#include "support/Coro.h"
#include "worldtime/CityDatabase.h"
#include "worldtime/CityDatabaseFixture.h"
#include "worldtime/CityText.h"
#include "worldtime/FakeMapSearch.h"
#include "worldtime/LocationLogCapture.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;

namespace {

// A database city together with its searchable names, so one entry yields rows in two tables.
struct Row {
    qint64 id;
    const char* english;
    const char* country;
    const char* admin1; // may be null
    double lat;
    double lon;
    const char* tz;
    QList<std::pair<const char*, const char*>> names; // language, name
};

// Turns the cities into INSERT statements, each city followed by its names. Population is 1000000
// minus the id, so no two cities tie and a lower id is the larger place: Springfield in Illinois
// gets 999998 and the one in Missouri 999997, the order the suggestions are expected in. The texts
// are not escaped and must not contain an apostrophe.
QStringList rows(const QList<Row>& cities)
{
    QStringList sql;
    for (const Row& r : cities) {
        sql.append(QStringLiteral("INSERT INTO cities VALUES (%1, '%2', '%3', %4, %5, %6, '%7', %8)")
                       .arg(r.id)
                       .arg(QString::fromUtf8(r.english), QLatin1StringView(r.country),
                           r.admin1 ? QStringLiteral("'%1'").arg(QString::fromUtf8(r.admin1)) : QStringLiteral("NULL"))
                       .arg(r.lat)
                       .arg(r.lon)
                       .arg(QLatin1StringView(r.tz))
                       .arg(1000000 - r.id));
        // The search key comes from the same function the program's own code provides, so stored
        // keys follow its rules, for example for the umlaut in "München", without being spelled
        // out here.
        for (const auto& [language, name] : r.names) {
            const QString n = QString::fromUtf8(name);
            sql.append(QStringLiteral("INSERT INTO names VALUES (%1, '%2', '%3', '%4')")
                           .arg(r.id)
                           .arg(QLatin1StringView(language), n, normalizedSearchKey(n)));
        }
    }
    return sql;
}

// Chosen for their overlaps: two Springfields differ by region, Springdale shares just their
// beginning, and the two Lakesides have no region to tell them apart. Munich and Tokyo have a
// second name in another language. Oslo is the one city in Europe/Oslo and thus the default city
// of the managers built here.
const QList<Row> cities {
    { 1, "Paris", "FR", "Île-de-France", 48.8566, 2.3522, "Europe/Paris", { { "en", "Paris" } } },
    { 2, "Springfield", "US", "Illinois", 39.8, -89.64, "America/Chicago", { { "en", "Springfield" } } },
    { 3, "Springfield", "US", "Missouri", 37.2, -93.29, "America/Chicago", { { "en", "Springfield" } } },
    { 4, "Springdale", "US", "Arkansas", 36.19, -94.13, "America/Chicago", { { "en", "Springdale" } } },
    { 5, "Lakeside", "CA", nullptr, 44.0, -79.0, "America/Toronto", { { "en", "Lakeside" } } },
    { 6, "Lakeside", "CA", nullptr, 45.0, -75.0, "America/Toronto", { { "en", "Lakeside" } } },
    { 7, "Munich", "DE", "Bavaria", 48.14, 11.58, "Europe/Berlin", { { "en", "Munich" }, { "de", "München" } } },
    { 8, "Tokyo", "JP", "Tokyo", 35.68, 139.69, "Asia/Tokyo", { { "en", "Tokyo" }, { "ja", "東京" } } },
    { 9, "Oslo", "NO", nullptr, 59.91, 10.75, "Europe/Oslo", { { "en", "Oslo" } } },
};

// Each test gets its own clock, map and settings directory. The manager keeps plain pointers to db
// and map, so it has to be a local of the test and go before the fixture does.
class WorldTimeSearchTest : public ::testing::Test {
protected:
    std::unique_ptr<WorldTimeManager> makeManager(QString language = QStringLiteral("en"))
    {
        WorldTimeManager::Services services;
        services.database = &db;
        services.settings = [path = settingsDir.filePath(QStringLiteral("s.ini"))] {
            return std::make_unique<QSettings>(path, QSettings::IniFormat);
        };
        services.languageCode = [language] { return language; };
        services.computerTimeZone = [] { return QByteArray("Europe/Oslo"); };
        services.mapSearch = &map;
        auto manager = std::make_unique<WorldTimeManager>(services);
        // Lets work started during construction finish, so the list already holds the settled
        // default city Oslo when a test begins.
        clock.settle();
        return manager;
    }

    // Joins both texts into one string, so a failed comparison shows title and subtitle together.
    static QStringList titles(const WorldTimeManager& m)
    {
        QStringList list;
        for (const SearchSuggestion& s : m.suggestions())
            list.append(s.title + QStringLiteral(" | ") + s.subtitle);
        return list;
    }

    // Has no database id, so duplicates are recognised by the English name; the names given to
    // fill must therefore differ.
    WorldCity savedCity(const char* english) const
    {
        return WorldCity { QUuid::createUuid(), std::nullopt, QString::fromUtf8(english), QString::fromUtf8(english), 0,
            0, QStringLiteral("UTC"), false, false };
    }

    // Fills the list up to count cities.
    void fill(WorldTimeManager& m, int count) const
    {
        const char* names[] = { "A", "B", "C", "D", "E", "F", "G" };
        // Counting starts at the current size, so with Oslo in place a count of 6 adds B to F, and
        // a count of 1 adds nothing. Counts above 7 would run past the names. ASSERT_TRUE needs a
        // void function and leaves just this one on failure, not the calling test.
        for (int i = int(m.cities().size()); i < count; ++i)
            ASSERT_TRUE(m.addCity(savedCity(names[i])));
    }

    VirtualClock clock;
    // Refers to clock and so must be declared after it.
    ScopedClock scopedClock { clock };
    log::Silence silence;
    LocationLogCapture location;
    QTemporaryDir settingsDir;
    CityDatabaseFile file { rows(cities) };
    CityDatabase db { file.path() };
    FakeMapSearch map;
};

} // namespace

// A single ASCII letter is too short, so "p" finds nothing although Paris is there. Trimming comes
// before the length check: two blanks count as empty, and "zz " reaches the map as "zz".
TEST_F(WorldTimeSearchTest, ShortTextsAreNotSearchedAndBlanksAreTrimmed)
{
    struct Case {
        const char* text;
        QStringList suggestions;
        std::optional<QString> mapQuery;
    };
    const Case cases[] = {
        { "p", {}, std::nullopt },
        { "  ", {}, std::nullopt },
        { " os\t", { "Oslo · Oslo | Norway" }, std::nullopt },
        { "\u3000os ", { "Oslo · Oslo | Norway" }, std::nullopt }, // an ideographic space is a blank too
        { "東", { "東京 · Tokyo | Japan" }, std::nullopt }, // one character beyond ASCII is enough
        { "ä", {}, QStringLiteral("ä") },
        { "zz ", {}, QStringLiteral("zz") },
    };
    // One manager runs through all the cases, so each also shows that the suggestions and map
    // query of the text before it are gone.
    const auto manager = makeManager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        manager->updateSearch(QString::fromUtf8(c.text));
        EXPECT_EQ(titles(*manager), c.suggestions);
        EXPECT_EQ(manager->mapKitQuery(), c.mapQuery);
    }
    // Only the texts the database did not know went to the map search.
    EXPECT_EQ(map.fragments, (QStringList { QStringLiteral("ä"), QStringLiteral("zz") }));
}

// The title is the matched name followed by the English one, and the subtitle is the country in
// the manager's language. The region is added just where name and country repeat, so Springdale
// goes without although it is in the same result list.
TEST_F(WorldTimeSearchTest, SuggestionTitlesAndSubtitles)
{
    struct Case {
        const char* language;
        const char* text;
        QStringList suggestions;
    };
    const Case cases[] = {
        { "en", "paris", { "Paris · Paris | France" } },
        { "de", "paris", { "Paris · Paris | Frankreich" } },
        { "de", "münch", { "München · Munich | Deutschland" } },
        // Two towns of one name in one country show their regions; a third name does not.
        { "en", "spring",
            { "Springfield · Springfield | United States · Illinois",
                "Springfield · Springfield | United States · Missouri", "Springdale · Springdale | United States" } },
        // A duplicated pair without a region shows the country alone.
        { "en", "lakes", { "Lakeside · Lakeside | Canada", "Lakeside · Lakeside | Canada" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto manager = makeManager(QString::fromUtf8(c.language));
        manager->updateSearch(QString::fromUtf8(c.text));
        EXPECT_EQ(titles(*manager), c.suggestions);
    }
    // A code without a known country comes back unchanged, so a subtitle is never blank for that
    // reason.
    EXPECT_EQ(countryDisplayName(QStringLiteral("XZ"), QStringLiteral("en")), QStringLiteral("XZ"));
}

// Zermatt is not in the database, so typing it switches to the map search. The ten completions
// offered are cut to eight.
TEST_F(WorldTimeSearchTest, MapResultsAreCappedAndDroppedOnceTheDatabaseAnswers)
{
    const auto manager = makeManager();
    manager->updateSearch(QStringLiteral("Zermatt"));
    QList<MapCompletion> many;
    for (int i = 0; i < 10; ++i)
        many.append(completion("Zermatt", "Valais, Switzerland"));
    map.answer(many);
    clock.settle();
    EXPECT_EQ(manager->suggestions().size(), 8);

    // The user typed on: a database hit leaves map mode, and a late map answer changes nothing.
    manager->updateSearch(QStringLiteral("osl"));
    map.answer(many);
    clock.settle();
    EXPECT_EQ(titles(*manager), QStringList { "Oslo · Oslo | Norway" });

    // A failed completion is answered with an empty list, which empties the suggestions.
    manager->updateSearch(QStringLiteral("Zermatt"));
    map.answer(many);
    clock.settle();
    // The list is filled first so that the empty answer has something to clear; otherwise the
    // check would pass even if the answer were ignored.
    map.answer({});
    clock.settle();
    EXPECT_TRUE(manager->suggestions().isEmpty());
}

// Follows a choice to its end from both sources. A database city is added with the name that
// matched. A map place needs an English name first: its own title if that is Latin-1, otherwise a
// name from the geocoder that is Latin as well and lies close enough.
TEST_F(WorldTimeSearchTest, ChoosingASuggestion)
{
    struct Case {
        const char* name;
        int saved; // cities in the list before the choice
        const char* language;
        const char* text; // typed; none: a map completion
        std::optional<MapCompletion> mapCompletion;
        QList<GeocodedPlace> places;
        bool added;
        std::optional<QString> error;
        QString localName;
        QString englishName;
    };
    const MapCompletion yokohama { QStringLiteral("横浜"), QStringLiteral("神奈川県, 日本"), 35.44, 139.64,
        QStringLiteral("JP"), QStringLiteral("日本") };
    const MapCompletion duesseldorf { QStringLiteral("Düsseldorf"), QStringLiteral("Germany"), 51.22, 6.78,
        QStringLiteral("DE"), QStringLiteral("Germany") };
    const QString limit = QStringLiteral("You can only add up to 6 locations.");
    const QString noEnglish = QStringLiteral("This location doesn't have an English name available.");
    // With six saved, Oslo is both in the list and one too many, and the limit is the error
    // reported, so it is checked before duplicates. For Yokohama the geocoder answers fall away in
    // turn: Far Town is over 400 km off, the next has no name, the third is near but in Japanese
    // script, and the fourth is under 2 km away. Chiba is 0.35 degrees of longitude off, about
    // 31.7 km at that latitude, just past the limit of 30.
    const Case cases[] = {
        { "database, matched name kept", 1, "de", "münch", {}, {}, true, {}, "München", "Munich" },
        { "six saved", 6, "en", "osl", {}, {}, false, limit, {}, {} },
        { "six saved, map", 6, "en", nullptr, duesseldorf, {}, false, limit, {}, {} },
        { "duplicate", 1, "en", "osl", {}, {}, false, "Oslo is already in your list.", {}, {} },
        { "a Latin-1 title is its own English name", 1, "en", nullptr, duesseldorf, {}, true, {}, "Düsseldorf",
            "Düsseldorf" },
        { "a Japanese title takes the geocoder's nearby name", 1, "en", nullptr, yokohama,
            { { 35.0, 135.0, QStringLiteral("Far Town") }, { 35.0, 139.0, std::nullopt },
                { 35.45, 139.63, QStringLiteral("ヨコハマ") }, { 35.45, 139.63, QStringLiteral("Yokohama") } },
            true, {}, "横浜", "Yokohama" },
        { "a geocoder answer beyond 30 km is refused", 1, "en", nullptr, yokohama,
            { { 35.44, 139.99, QStringLiteral("Chiba") } }, false, noEnglish, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the cities saved by the previous case, so the new manager starts again with Oslo
        // alone and fill reaches the intended count.
        QSettings(settingsDir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat).clear();
        const auto manager = makeManager(QString::fromUtf8(c.language));
        fill(*manager, c.saved);
        // A refused choice has to leave the list exactly as it was, ids and order included, so the
        // whole list is kept for comparison.
        const auto before = manager->cities();
        map.places = c.places;
        SearchSuggestion suggestion;
        if (c.text) {
            manager->updateSearch(QString::fromUtf8(c.text));
            ASSERT_FALSE(manager->suggestions().isEmpty());
            suggestion = manager->suggestions().front();
        } else {
            // The fake resolves the completion to its own position. The value() calls throw if a
            // position is missing, so a map case must provide one. The zone is the same for all
            // map cases and is not checked here.
            map.resolveAnswer = std::optional(MapItem { c.mapCompletion->latitude.value(),
                c.mapCompletion->longitude.value(), c.mapCompletion->countryName, QStringLiteral("Asia/Tokyo") });
            // The completion inside the suggestion is what makes this a map choice; the database
            // cases use the suggestion the search itself produced.
            suggestion = { QUuid::createUuid(), c.mapCompletion->title, {}, *c.mapCompletion };
        }
        const auto result = start(manager->chooseSuggestion(suggestion));
        clock.settle();
        ASSERT_TRUE(result.done());
        EXPECT_EQ(result.value(), c.added);
        EXPECT_EQ(manager->importError(), c.error);
        // Typed state is cleared after a refusal as well as after a success; the error message is
        // what remains.
        EXPECT_TRUE(manager->suggestions().isEmpty());
        EXPECT_FALSE(manager->isSearching());
        if (c.added) {
            EXPECT_EQ(manager->cities().last().localName, c.localName);
            EXPECT_EQ(manager->cities().last().englishName, c.englishName);
        } else {
            EXPECT_EQ(manager->cities(), before);
        }
    }
    // The location log is not cleared between cases, so after the loop it still holds the line
    // from the refused Chiba case.
    EXPECT_TRUE(location.lines().contains(QStringLiteral("MapKit fallback: no English name for 横浜")));
    // The geocoder is asked in the place's own country.
    EXPECT_TRUE(map.geocoded.contains(QStringLiteral("横浜, 日本")));
}

// Pressing return without suggestions and a completion that resolves to nothing give the same
// message, while a failure of the map search is shown in its own words.
TEST_F(WorldTimeSearchTest, MapFailuresAndReturn)
{
    const auto manager = makeManager();
    // Return with nothing offered.
    auto first = start(manager->chooseFirstSuggestion());
    // Done without the clock being settled: with nothing to choose there is nothing to wait for.
    ASSERT_TRUE(first.done());
    EXPECT_FALSE(first.value());
    EXPECT_EQ(manager->importError(), QStringLiteral("Location not found."));

    struct Case {
        // Three outcomes are possible: a place, no place found, or an error. The last two must end
        // in different messages.
        std::expected<std::optional<MapItem>, MapSearchError> answer;
        QString error;
    };
    const Case cases[] = {
        { std::optional<MapItem> {}, QStringLiteral("Location not found.") },
        { std::unexpected(MapSearchError::failed(QStringLiteral("The network is down."))),
            QStringLiteral("The network is down.") },
    };
    for (const Case& c : cases) {
        map.resolveAnswer = c.answer;
        const auto chosen
            = start(manager->chooseSuggestion({ QUuid::createUuid(), "Nowhere", {}, completion("Nowhere") }));
        clock.settle();
        ASSERT_TRUE(chosen.done());
        EXPECT_FALSE(chosen.value());
        EXPECT_EQ(manager->importError(), c.error);
    }
    EXPECT_TRUE(location.lines().contains(QStringLiteral("MapKit fallback failed: The network is down.")));
}

// The limit has to hold at the moment a city is added, not just when the choice is made. The map
// choice starts with five cities, so there is room, but the list is full by the time its English
// name arrives.
TEST_F(WorldTimeSearchTest, ASecondChoiceDuringAMapWaitKeepsTheLimit)
{
    const auto manager = makeManager();
    fill(*manager, 5);
    map.resolveAnswer = std::optional(MapItem { 35.44, 139.64, QStringLiteral("日本"), std::nullopt });
    // Holds the geocoder's answer back, which stops the map choice halfway until releaseGeocode is
    // called.
    map.holdGeocode = true;
    const MapCompletion yokohama { QStringLiteral("横浜"), {}, 35.44, 139.64, QStringLiteral("JP"), {} };
    const auto mapChoice = start(manager->chooseSuggestion({ QUuid::createUuid(), "横浜", {}, yokohama }));
    clock.settle();
    EXPECT_FALSE(mapChoice.done());
    EXPECT_TRUE(manager->isSearching());

    // While the map choice waits, a database city fills the sixth place.
    manager->updateSearch(QStringLiteral("paris"));
    const auto dbChoice = start(manager->chooseSuggestion(manager->suggestions().front()));
    ASSERT_TRUE(dbChoice.done());
    EXPECT_TRUE(dbChoice.value());
    // The database choice is finished, yet the map choice still waits, so finishing one choice
    // must not switch off the search state of the other.
    EXPECT_TRUE(manager->isSearching());

    // The answer is a usable one, about 1.4 km away and in Latin script. What refuses the city is
    // therefore the limit and not a missing English name.
    map.releaseGeocode({ { 35.45, 139.63, QStringLiteral("Yokohama") } });
    clock.settle();
    ASSERT_TRUE(mapChoice.done());
    EXPECT_FALSE(mapChoice.value());
    EXPECT_EQ(manager->cities().size(), 6);
    EXPECT_EQ(manager->importError(), QStringLiteral("You can only add up to 6 locations."));
    EXPECT_FALSE(manager->isSearching());
}

TEST_F(WorldTimeSearchTest, ZoneOfAMapResultWithoutOne)
{
    struct Case {
        std::optional<QString> zone;
        double longitude;
        const char* label;
    };
    const QDateTime at(QDate(2026, 1, 15), QTime(12, 0), Qt::UTC);
    const Case cases[] = {
        { QStringLiteral("Asia/Tokyo"), 0, "UTC +9" },
        { std::nullopt, 121.5, "UTC +8" },
        { std::nullopt, -172.5, "UTC -12" }, // -11.5 rounds away from zero
        { std::nullopt, 7.4, "UTC +0" },
        { std::nullopt, 179.9, "UTC +12" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longitude);
        WorldCity city;
        city.timezoneIdentifier = WorldTimeManager::timeZoneIdentifier(c.zone, c.longitude);
        // The identifier is saved with the city and later turned back into a QTimeZone, so a
        // made-up offset zone also has to use a name Qt recognises.
        EXPECT_TRUE(QTimeZone(city.timezoneIdentifier.toUtf8()).isValid()) << city.timezoneIdentifier.toStdString();
        EXPECT_EQ(city.utcOffsetLabel(at), QString::fromUtf8(c.label));
    }
}

// Time and date follow the city's zone and not UTC: 23:30 plus 5:45 is 05:15 on the next day in
// Kathmandu, while 9:30 less is 14:00 on the same day in the Marquesas. Minutes appear in the
// offset just where they are not zero. The language shapes the date alone; the time stays on the
// 24-hour clock in English too.
TEST(WorldCityTextTest, OffsetTimeAndDate)
{
    struct Case {
        const char* zone;
        const char* language;
        const char* offset;
        const char* time;
        const char* date;
    };
    // 2026-12-16 23:30 UTC, a Wednesday.
    const QDateTime at(QDate(2026, 12, 16), QTime(23, 30), Qt::UTC);
    const Case cases[] = {
        { "Asia/Kathmandu", "en", "UTC +5:45", "05:15", "Thu, Dec 17" },
        { "Pacific/Marquesas", "en", "UTC -9:30", "14:00", "Wed, Dec 16" },
        { "UTC", "en", "UTC +0", "23:30", "Wed, Dec 16" },
        { "America/Sao_Paulo", "en", "UTC -3", "20:30", "Wed, Dec 16" },
        { "Europe/Berlin", "de", "UTC +1", "00:30", "Do., 17. Dez." },
        { "Asia/Tokyo", "ja", "UTC +9", "08:30", "12月17日(木)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        WorldCity city;
        city.timezoneIdentifier = QString::fromUtf8(c.zone);
        EXPECT_EQ(city.utcOffsetLabel(at), QString::fromUtf8(c.offset));
        EXPECT_EQ(city.timeText(at), QString::fromUtf8(c.time));
        EXPECT_EQ(city.dateText(at, QString::fromUtf8(c.language)), QString::fromUtf8(c.date));
    }

    // A zone that does not exist is shown in the computer's own.
    WorldCity unknown;
    unknown.timezoneIdentifier = QStringLiteral("Mars/Olympus_Mons");
    WorldCity here;
    here.timezoneIdentifier = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    EXPECT_EQ(unknown.utcOffsetLabel(at), here.utcOffsetLabel(at));
    EXPECT_EQ(unknown.timeText(at), here.timeText(at));
    EXPECT_EQ(unknown.dateText(at, QStringLiteral("en")), here.dateText(at, QStringLiteral("en")));
}
