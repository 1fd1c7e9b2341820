/*
 * Drives location lookups with a backend that answers by hand and a virtual clock that runs the
 * time-outs. The first two tests ask the provider directly; the others go through the manager,
 * which starts a lookup for its default city as soon as it is built. The backend's status
 * therefore has to be set before either of them is created. A test then emits a fix or a failure,
 * settles or advances the clock, and looks at the task, the city list, the settings file and the
 * captured log.
 */
#include "worldtime/CurrentLocationProvider.h"
#include "worldtime/WorldTimeManager.h"

#include "core/Log.h"
#include "core/VirtualClock.h"
#include "support/Coro.h"
#include "worldtime/CityDatabase.h"
#include "worldtime/CityDatabaseFixture.h"
#include "worldtime/FakeLocationBackend.h"
#include "worldtime/LocationLogCapture.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;
using namespace std::chrono_literals;

namespace {

// A fix about a hundred metres from the Lyon row of the test database, with an accuracy of 35 m.
// Its time, two seconds before noon, is what gives the age in the expected log line.
const GeoLocation nearLyon { 45.7612, 4.8411, 35, QDateTime(QDate(2026, 1, 1), QTime(11, 59, 58), Qt::UTC) };

class CurrentLocationTest : public ::testing::Test {
protected:
    // The services point at the fixture's database and backend, so a manager must not outlive the
    // fixture; the tests keep it in a local variable. Each settings object opens the same file,
    // which means that a second manager in one test would start from what the first one saved.
    std::unique_ptr<WorldTimeManager> makeManager(QByteArray zone = "Europe/Paris")
    {
        WorldTimeManager::Services services;
        services.database = &db;
        services.settings = [path = settingsDir.filePath(QStringLiteral("s.ini"))] {
            return std::make_unique<QSettings>(path, QSettings::IniFormat);
        };
        services.computerTimeZone = [zone] { return zone; };
        services.location = &backend;
        return std::make_unique<WorldTimeManager>(services);
    }
    QVariant saved() const
    {
        // A separate QSettings on the same file shows what was really stored, not what the manager
        // holds in memory. A missing key gives an invalid QVariant, which reads as an empty byte
        // array.
        return QSettings(settingsDir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat)
            .value(WorldTimeManager::defaultsKey);
    }
    QStringList worldTimeLines() const { return capture.lines().filter(QStringLiteral("[WorldTime]")); }

    // Declared before the ScopedClock that refers to it, so that it is destroyed after it. The
    // same holds for the database file and the database opened on it.
    VirtualClock clock;
    ScopedClock scopedClock { clock };
    log::Silence silence;
    log::Capture capture;
    LocationLogCapture location;
    QTemporaryDir settingsDir;
    // Both cities lie in Europe/Paris. From the zone alone the tests expect Paris, so Lyon in a
    // result shows that a position was used.
    CityDatabaseFile file { {
        QStringLiteral("INSERT INTO cities VALUES (1, 'Paris', 'FR', NULL, 48.8566, 2.3522, 'Europe/Paris', 2000000)"),
        QStringLiteral("INSERT INTO cities VALUES (2, 'Lyon', 'FR', NULL, 45.76, 4.84, 'Europe/Paris', 500000)"),
    } };
    CityDatabase db { file.path() };
    FakeLocationBackend backend;
};

} // namespace

TEST_F(CurrentLocationTest, WaitersShareOneQuestionAndOneRequest)
{
    CurrentLocationProvider provider(&backend);
    std::vector<int> statuses;
    provider.onAuthorizationChange = [&](int s) { statuses.push_back(s); };
    const auto first = start(provider.currentLocation());
    const auto second = start(provider.currentLocation());
    // The backend starts as notDetermined, so the first ask puts the question and the second joins
    // it.
    EXPECT_EQ(backend.questions, 1);

    // A status still undecided keeps the waiters, but is passed on.
    backend.answerQuestion(LocationBackend::notDetermined);
    clock.settle();
    EXPECT_FALSE(first.done());
    backend.answerQuestion(LocationBackend::authorized);
    clock.settle();
    // 0 is the undecided answer and 3 the authorized one; both are reported, in the order they
    // came.
    EXPECT_EQ(statuses, (std::vector<int> { 0, 3 }));
    // The position is requested after the permission has come, once for both waiters.
    EXPECT_EQ(backend.requests, 1);

    // An empty update resumes nobody.
    Q_EMIT backend.locationsUpdated({});
    clock.settle();
    EXPECT_FALSE(first.done());
    Q_EMIT backend.locationsUpdated({ nearLyon });
    clock.settle();
    ASSERT_TRUE(first.done() && second.done());
    EXPECT_EQ(first.value(), nearLyon);
    EXPECT_EQ(second.value(), nearLyon);
    // The position is written at city precision only.
    EXPECT_TRUE(location.lines().contains(QStringLiteral("resolved lat=45.8 lon=4.8 horizontalAccuracy=35m age=2.0s")));

    // A failure reaches every waiter.
    const auto third = start(provider.currentLocation());
    // The fix delivered above is not reused for the third ask, or that ask would end with a
    // position instead of this error.
    Q_EMIT backend.failed(LocationError::unavailable(QStringLiteral("no fix")));
    clock.settle();
    ASSERT_TRUE(third.done());
    EXPECT_EQ(third.value(), std::unexpected(LocationError::unavailable(QStringLiteral("no fix"))));
}

TEST_F(CurrentLocationTest, EveryAskEndsWithinTheTimeout)
{
    struct Case {
        const char* name;
        int status;
        std::optional<LocationError> error; // none: answered after the time-out
    };
    // An unanswered question ends as denied, but an unanswered position request ends as timed out:
    // in the second case the permission was there.
    const Case cases[] = {
        { "denied", LocationBackend::denied, LocationError::denied() },
        { "restricted", LocationBackend::restricted, LocationError::denied() },
        { "a question nobody answers", LocationBackend::notDetermined, LocationError::denied() },
        { "a request nobody answers", LocationBackend::authorized, LocationError::timedOut() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.status = c.status;
        // A fresh provider for each row, built after the status is set, so that no waiter or timer
        // of the previous row carries over.
        CurrentLocationProvider provider(&backend);
        const auto result = start(provider.currentLocation());
        clock.settle();
        // A refusal already known needs no waiting, so these two rows finish without the clock
        // moving.
        const bool atOnce = c.status == LocationBackend::denied || c.status == LocationBackend::restricted;
        EXPECT_EQ(result.done(), atOnce);
        // Stopping one millisecond short and then adding it pins the deadline to exactly
        // answerTimeout after the ask.
        clock.advance(CurrentLocationProvider::answerTimeout - 1ms);
        EXPECT_EQ(result.done(), atOnce);
        clock.advance(1ms);
        ASSERT_TRUE(result.done());
        EXPECT_EQ(result.value(), std::unexpected(*c.error));
    }
    // Without any location service, the location is denied at once.
    CurrentLocationProvider none(nullptr);
    EXPECT_EQ(none.authorizationStatus(), LocationBackend::restricted);
    // The clock is not settled here: the task has to finish inside start() for value() to have a
    // result.
    EXPECT_EQ(start(none.currentLocation()).value(), std::unexpected(LocationError::denied()));
}

TEST_F(CurrentLocationTest, TheDefaultCityIsRefinedInPlace)
{
    // Set before the manager is built, because building it already asks for the location.
    backend.status = LocationBackend::authorized;
    const auto manager = makeManager();
    ASSERT_EQ(manager->cities().size(), 1);
    EXPECT_TRUE(manager->cities()[0].isResolving);
    // The settings hold an empty list rather than Paris, so a provisional city cannot be mistaken
    // for a saved one at the next start.
    EXPECT_EQ(saved().toByteArray(), QByteArray("[]")) << "a resolving city is not saved";
    const QUuid id = manager->cities()[0].id;

    Q_EMIT backend.locationsUpdated({ nearLyon });
    clock.settle();
    const WorldCity city = manager->cities()[0];
    // The city changes but its id stays, so whatever refers to the entry by id still finds it.
    EXPECT_EQ(city.id, id);
    EXPECT_EQ(city.englishName, QStringLiteral("Lyon"));
    EXPECT_TRUE(city.isCurrentLocation);
    EXPECT_FALSE(city.isResolving);
    EXPECT_TRUE(saved().toByteArray().contains("Lyon"));
    // A successful lookup is also remembered as the computer's city, apart from the list.
    EXPECT_EQ(manager->lastComputerCity(), QStringLiteral("Lyon"));
    EXPECT_TRUE(worldTimeLines().contains(
        QStringLiteral("[WorldTime] list changed: default city Paris replaced by Lyon (current location) → [Lyon]")))
        << worldTimeLines().join(u'\n').toStdString();
    EXPECT_TRUE(location.lines().contains(QStringLiteral("default city from location: Lyon")));
}

TEST_F(CurrentLocationTest, TheDefaultCityStaysWhenTheLocationIsMissing)
{
    struct Case {
        const char* name;
        QByteArray zone;
        int status;
        std::optional<GeoLocation> fix; // sent once asked
        const char* english;
        bool denied;
    };
    // The third row sends a fix thousands of kilometres from both cities. In the last row the
    // database has no city for the zone, so the name comes from the zone id: Buenos_Aires becomes
    // Buenos Aires.
    const Case cases[] = {
        { "denied", "Europe/Paris", LocationBackend::denied, std::nullopt, "Paris", true },
        // The banner follows the service's own status, which is still undecided.
        { "nothing answers", "Europe/Paris", LocationBackend::notDetermined, std::nullopt, "Paris", false },
        { "no city within 25 km", "Europe/Paris", LocationBackend::authorized, GeoLocation { 10, 10, 5, {} }, "Paris",
            false },
        { "a zone without a database city", "America/Argentina/Buenos_Aires", LocationBackend::denied, std::nullopt,
            "Buenos Aires", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties what the previous row saved; otherwise the manager would load that city instead
        // of choosing a default one.
        QSettings(settingsDir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat).clear();
        backend.status = c.status;
        const auto manager = makeManager(c.zone);
        if (c.fix)
            Q_EMIT backend.locationsUpdated({ *c.fix });
        // The full time-out settles every row, including the one where nothing answers. For the
        // others the lookup has ended before.
        clock.advance(CurrentLocationProvider::answerTimeout);
        ASSERT_EQ(manager->cities().size(), 1);
        const WorldCity city = manager->cities()[0];
        EXPECT_EQ(city.englishName, QString::fromUtf8(c.english));
        EXPECT_FALSE(city.isCurrentLocation);
        EXPECT_FALSE(city.isResolving);
        EXPECT_TRUE(saved().toByteArray().contains(c.english)) << "saved once settled";
        EXPECT_EQ(manager->isLocationServicesDenied(), c.denied);
    }
}

TEST_F(CurrentLocationTest, ACityDeletedWhileItResolvesStaysDeleted)
{
    backend.status = LocationBackend::authorized;
    const auto manager = makeManager();
    // Taken while the city is still resolving, since the fix below must find this id gone.
    const QUuid resolving = manager->cities()[0].id;
    WorldCity oslo { QUuid::createUuid(), 9, "Oslo", "Oslo", 59.9, 10.7, "Europe/Oslo", false, false };
    // Oslo goes in before the removal, so the list is not empty when the fix arrives and any
    // wrongly restored city would make it two.
    ASSERT_TRUE(manager->addCity(oslo));
    manager->removeCity(resolving);
    Q_EMIT backend.locationsUpdated({ nearLyon });
    clock.settle();
    ASSERT_EQ(manager->cities().size(), 1);
    EXPECT_EQ(manager->cities()[0].englishName, QStringLiteral("Oslo"));
    // The lookup itself still counts: its result is kept as the computer's city although no list
    // entry was left to refine.
    EXPECT_EQ(manager->lastComputerCity(), QStringLiteral("Lyon"));
}

TEST_F(CurrentLocationTest, ComputerCityWithinATimeout)
{
    backend.status = LocationBackend::authorized;
    const auto manager = makeManager();
    // Answers the lookup that the manager started when it was built, so that an earlier city is
    // there to fall back on.
    Q_EMIT backend.locationsUpdated({ nearLyon });
    clock.settle();
    ASSERT_EQ(manager->lastComputerCity().value_or("-").toStdString(), "Lyon");

    // The answer comes after the time-out: the call returns the earlier city, the late one is dropped.
    const auto late = start(manager->computerCity(10s));
    clock.advance(10s);
    ASSERT_TRUE(late.done());
    EXPECT_EQ(late.value(), QStringLiteral("Lyon"));
    // This fix lies in Paris. Had it been accepted, the next check would read Paris instead of
    // Lyon.
    Q_EMIT backend.locationsUpdated({ GeoLocation { 48.85, 2.35, 10, {} } });
    clock.settle();
    EXPECT_EQ(manager->lastComputerCity().value_or("-").toStdString(), "Lyon");

    const auto inTime = start(manager->computerCity(10s));
    // The same fix, now sent while the call is waiting, does change the city.
    Q_EMIT backend.locationsUpdated({ GeoLocation { 48.85, 2.35, 10, {} } });
    clock.settle();
    ASSERT_TRUE(inTime.done());
    EXPECT_EQ(inTime.value(), QStringLiteral("Paris"));
}
