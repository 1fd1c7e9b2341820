#include "platform/linux/QtPositioningLocationBackend.h"

#include "GeoClueFakeService.h"
#include "core/Log.h"
#include "core/VirtualClock.h"
#include "support/Coro.h"
#include "support/PrivateBus.h"
#include "worldtime/CurrentLocationProvider.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

#include <optional>

using namespace korvel;
using namespace korvel::test;
using namespace std::chrono_literals;

// The computer's location as the world-time page asks for it, through Qt Positioning's GeoClue
// plugin, against a fake GeoClue on a private bus that stands in for the system bus. Every case
// ends within the provider's time-out on the virtual clock.
TEST(QtPositioningLocationBackend, AnswersFromGeoClueOrEndsWithinTheTimeout)
{
    // The process opens the system bus once and keeps it, so the private bus that stands in for it
    // lasts as long as the process: a repeated run finds it again.
    static PrivateBus& bus = [] -> PrivateBus& {
        static PrivateBus* made = new PrivateBus;
        qAddPostRoutine([] { delete made; });
        return *made;
    }();
    ASSERT_TRUE(bus.isUp()) << "dbus-daemon is needed";
    // Read once, at the process's first use of the system bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());
    const QString probe = QStringLiteral("org.korvel.SystemBusProbe");
    static const bool probeRegistered = bus.connect(QStringLiteral("probe")).registerService(probe);
    ASSERT_TRUE(probeRegistered);
    ASSERT_TRUE(QDBusConnection::systemBus().interface()->isServiceRegistered(probe).value())
        << "the system bus was opened before the test pointed it at the private bus";

    struct Case {
        const char* name;
        std::optional<GeoClueAnswer> service; // none: GeoClue is not there at all
        int statusBefore;
        int statusAfter;
        std::optional<LocationError::Code> error; // none: the fake's position
        bool needsTimeout;
    };
    const Case cases[] = {
        { "a fix answers the question and is the location", GeoClueAnswer::fix, LocationBackend::notDetermined,
            LocationBackend::authorized, std::nullopt, false },
        { "a refused start is a denial", GeoClueAnswer::refuse, LocationBackend::notDetermined, LocationBackend::denied,
            LocationError::Code::denied, false },
        { "no GeoClue: restricted, denied at once", std::nullopt, LocationBackend::restricted,
            LocationBackend::restricted, LocationError::Code::denied, false },
        { "a GeoClue that never answers: denied after the time-out", GeoClueAnswer::silent,
            LocationBackend::notDetermined, LocationBackend::notDetermined, LocationError::Code::denied, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log::Silence quiet;
        VirtualClock clock;
        ScopedClock scoped { clock };
        std::optional<GeoClueFakeService> geoClue;
        if (c.service) {
            geoClue.emplace(bus, *c.service, 45.7612, 4.8411, 35.0);
            ASSERT_TRUE(geoClue->isUp());
        }
        QtPositioningLocationBackend backend;
        CurrentLocationProvider provider(&backend);
        EXPECT_EQ(backend.authorizationStatus(), c.statusBefore);
        EXPECT_EQ(backend.locationServicesEnabled(), c.service.has_value());

        auto answer = start(provider.currentLocation());
        if (c.needsTimeout) {
            // GeoClue has started the client and stays quiet: nobody answers until the clock says so.
            ASSERT_TRUE(waitUntil([&] { return geoClue->starts() > 0; }));
            EXPECT_FALSE(answer.done());
            clock.advance(CurrentLocationProvider::answerTimeout);
        }
        ASSERT_TRUE(waitUntil([&] { return answer.done(); }));
        const CurrentLocationProvider::Result& result = answer.value();
        if (c.error) {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error().code, *c.error);
        } else {
            ASSERT_TRUE(result.has_value()) << qPrintable(result.error().description());
            EXPECT_DOUBLE_EQ(result->latitude, 45.7612);
            EXPECT_DOUBLE_EQ(result->longitude, 4.8411);
            EXPECT_DOUBLE_EQ(result->horizontalAccuracy, 35.0);
        }
        EXPECT_EQ(backend.authorizationStatus(), c.statusAfter);
    }
}
