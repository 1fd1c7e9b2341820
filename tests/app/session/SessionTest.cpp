/*
 * Checks a signed-in user's session end to end: what it sends to the simulated device, reports,
 * saves and logs. A session comes either straight from Session and its start() or from
 * SessionKeeper, which makes and drops one as the account signs in and out. The tests move the
 * clock by hand: settle() lets started work finish and advancing brings timed sends due. Received
 * frames and captured log lines pile up, so they are cleared where an earlier step would be
 * counted too.
 */
#include "dashboard/DashboardFixture.h"

#include "app/session/SessionKeeper.h"
#include "device/protocol/HIDCmd.h"
#include "worldtime/CityDatabase.h"
#include "worldtime/FakeLocationBackend.h"

#include <QJsonArray>
#include <QPointer>
#include <QSettings>

using namespace korvel;
using namespace korvel::test;

namespace {

// The signed-in user's session over the simulated device, with the test account.
class SessionTest : public DashboardFixture {
protected:
    // Counts the world-time frames since the last clearReceivedFrames(), one for each city in each
    // send: five sends of one city make 5.
    int timeFrames() const { return int(device->receivedFrames(HIDCmd::code::worldTime).size()); }
    // Logs out and waits until that is done. A failed ASSERT in here leaves this helper but not
    // the test that called it.
    void signOut()
    {
        auto out = start(auth.logout());
        clock.settle();
        ASSERT_TRUE(out.done());
    }
};

} // namespace

TEST_F(SessionTest, StartingWithTheHidLinkWiresTheServices)
{
    plugInDevice(QStringLiteral("3.0.0"));
    Session own(sessionServices());
    auto& sync = own.syncManager();
    auto& sender = own.timeSender();
    EXPECT_EQ(sync.hidManager, nullptr) << "state objects start unattached";
    EXPECT_EQ(sender.hid, nullptr);

    own.start();
    EXPECT_EQ(sync.hidManager, hid.get());
    EXPECT_EQ(sync.usbManager, usb.get());
    EXPECT_EQ(sync.tokens, &account.tokens);
    EXPECT_EQ(sync.uploader, &deviceReports);
    ASSERT_TRUE(sync.computerCityProvider);
    auto city = start(sync.computerCityProvider());
    clock.settle();
    ASSERT_TRUE(city.done());
    // No location backend was put into the services here, and the provider answers with no city
    // instead of waiting for one.
    EXPECT_EQ(city.value(), std::nullopt);
    EXPECT_EQ(sender.hid, hid.get());
    EXPECT_EQ(sender.worldTime, &own.worldTimeManager());
    EXPECT_EQ(sender.storage, storage.get());
    // The device was plugged in before the session started, so start() itself has to pass on the
    // existing connection.
    EXPECT_EQ(sender.connectedAt(), clock.now()) << "told of the connection";
    EXPECT_TRUE(sender.isBurstPending());
}

// A first start: the session's world-time list gets the city of the computer's time zone at once,
// and the location service is asked for its permission and then the position straight away; the
// nearest city replaces the default one, marked as the current location, and is saved.
TEST_F(SessionTest, AFirstStartRefinesTheDefaultCityFromTheComputersLocation)
{
    plugInDevice(QStringLiteral("3.0.0"));
    FakeLocationBackend location;
    auto services = sessionServices();
    // The backend must be in place before the session starts, because making the city list already
    // asks for permission.
    services.location = &location;
    session = startSession(services);
    auto& world = session->worldTimeManager();
    ASSERT_EQ(world.cities().size(), 1);
    EXPECT_TRUE(world.cities().first().isResolving);
    EXPECT_FALSE(world.isLocationServicesDenied());
    EXPECT_EQ(location.questions, 1) << "the permission question is asked as the list is made";

    location.answerQuestion(LocationBackend::authorized);
    clock.settle();
    ASSERT_EQ(location.requests, 1);
    const GeoLocation wellington { -41.2865, 174.7762, 50, clock.wallNow() };
    Q_EMIT location.locationsUpdated({ wellington });
    clock.settle();

    // The expected city is looked up with WorldTimeManager's own radius, so the test names no city
    // that a change of the data could move.
    const auto nearest = CityDatabase::shared().nearestCity(
        wellington.latitude, wellington.longitude, WorldTimeManager::computerCityRadiusKm);
    ASSERT_TRUE(nearest.has_value());
    ASSERT_EQ(world.cities().size(), 1);
    const WorldCity& city = world.cities().first();
    EXPECT_EQ(city.englishName, nearest->englishName);
    EXPECT_EQ(city.geonameId, nearest->geonameId);
    EXPECT_TRUE(city.isCurrentLocation);
    EXPECT_FALSE(city.isResolving);
    EXPECT_TRUE(capture.containsPart(QStringLiteral("(current location) → [%1]").arg(nearest->englishName)))
        << capture.lines().join(u'\n').toStdString();
    EXPECT_TRUE(QSettings().value(WorldTimeManager::defaultsKey).toByteArray().contains(nearest->englishName.toUtf8()));
    // The device report names the computer's city too.
    auto computerCity = start(session->syncManager().computerCityProvider());
    clock.settle();
    // The provider asks for a position of its own, the second request, and finishes after that has
    // been answered.
    ASSERT_EQ(location.requests, 2);
    Q_EMIT location.locationsUpdated({ wellington });
    clock.settle();
    ASSERT_TRUE(computerCity.done());
    EXPECT_EQ(computerCity.value(), nearest->englishName);
}

TEST_F(SessionTest, ChangedCitiesReachTheTimeSenderAndTheSync)
{
    plugInDevice(QStringLiteral("3.0.0"));
    beginSession();
    advance(5s); // the burst of the connection has gone out
    device->clearReceivedFrames();
    // The baseline is taken after a first report has arrived; otherwise that report could pass for
    // the one the new city causes.
    ASSERT_TRUE(waitUntil([&] { return !deviceReports.reports.isEmpty(); }));
    const auto reportsBefore = deviceReports.reports.size();
    auto& world = session->worldTimeManager();
    ASSERT_TRUE(world.addCity(WorldCity { QUuid::createUuid(), std::nullopt, QStringLiteral("Paris"),
        QStringLiteral("Paris"), 48.85, 2.35, QStringLiteral("Europe/Paris"), false, false }));
    capture.clear();
    advance(1s);
    ASSERT_TRUE(waitUntil([&] { return deviceReports.reports.size() == reportsBefore + 1; }));
    const QJsonArray reported = deviceReports.reports.back().value(QStringLiteral("world_time_cities")).toArray();
    ASSERT_EQ(reported.size(), world.cities().size());
    // Paris is added behind the existing city, so the last entry is the one to compare. Its
    // missing geoname id has to appear as JSON null, not be left out.
    EXPECT_EQ(reported.last().toObject(),
        (QJsonObject { { QStringLiteral("geoname_id"), QJsonValue::Null },
            { QStringLiteral("local_name"), QStringLiteral("Paris") },
            { QStringLiteral("english_name"), QStringLiteral("Paris") },
            { QStringLiteral("timezone"), QStringLiteral("Europe/Paris") },
            { QStringLiteral("is_current_location"), false } }));
    // A changed list goes out in one send, unlike the five after a connection.
    EXPECT_EQ(capture.lines().filter(QStringLiteral("[WorldTime] Cmd06")),
        QStringList { QStringLiteral("[WorldTime] Cmd06 send 1/1, 2 cities") });
    EXPECT_EQ(device->receivedFrames(0x06).size(), 2);
}

TEST_F(SessionTest, ASignOutEndsTheSessionAndTheNextSignInGetsAFreshOne)
{
    plugInDevice(QStringLiteral("3.0.0"));
    SessionKeeper keeper(auth, sessionServices());
    ASSERT_NE(keeper.session(), nullptr) << "the stored session starts at once";
    // QPointer turns null when its object is destroyed, which is how the test sees later that the
    // objects are gone.
    QPointer<Session> first = keeper.session();
    QPointer<DeviceSyncManager> sync = &first->syncManager();
    QPointer<FeedbackDraft> draft = &first->feedbackDraft();
    QPointer<WorldTimeManager> world = &first->worldTimeManager();
    QPointer<DeviceTimeSender> sender = &first->timeSender();
    draft->setContent(QStringLiteral("Half written"));
    advance(5s);
    EXPECT_EQ(capture.count(QStringLiteral("[WorldTime] Cmd06 send 5/5, 1 cities")), 1);
    // The hour's resend, while signed in.
    device->clearReceivedFrames();
    clock.advance(DeviceTimeSender::resendInterval + 1s);
    clock.settle();
    EXPECT_EQ(timeFrames(), 1);

    // Whoever holds the session's objects is told while they still exist.
    bool heldWhenTold = false;
    // The keeper has to drop its pointer first, then signal, and destroy the objects after that;
    // another order leaves this flag false.
    QObject::connect(&keeper, &SessionKeeper::sessionChanged, &keeper,
        [&] { heldWhenTold = keeper.session() == nullptr && first && sender && draft; });
    signOut();
    EXPECT_TRUE(heldWhenTold);
    EXPECT_EQ(keeper.session(), nullptr);
    EXPECT_TRUE(!first && !sync && !draft && !world && !sender) << "the objects end with the session";

    // Nothing reaches the device any more: not the hour's resend, not a new connection's burst.
    device->clearReceivedFrames();
    capture.clear();
    clock.advance(DeviceTimeSender::resendInterval + 1s);
    clock.settle();
    device->unplug();
    clock.settle();
    device->plugIn();
    advance(5s);
    // Makes sure the zero below does not come from a device that is not there.
    ASSERT_TRUE(hid->isConnected());
    EXPECT_EQ(timeFrames(), 0);
    EXPECT_TRUE(capture.lines().filter(QStringLiteral("[WorldTime]")).isEmpty())
        << capture.lines().join(u'\n').toStdString();

    // The next sign-in starts afresh and sends to the connected device again.
    account.signIn(AuthUser { .id = 2, .email = QStringLiteral("bo@example.com") });
    ASSERT_NE(keeper.session(), nullptr);
    // The text typed by the first user must not show up for the second.
    EXPECT_TRUE(keeper.session()->feedbackDraft().content().isEmpty());
    // The device has been connected for a while, yet the new sender counts from its own start.
    EXPECT_EQ(keeper.session()->timeSender().connectedAt(), clock.now());
    advance(5s);
    EXPECT_EQ(capture.count(QStringLiteral("[WorldTime] Cmd06 send 5/5, 1 cities")), 1);
    EXPECT_EQ(timeFrames(), 5);
}
