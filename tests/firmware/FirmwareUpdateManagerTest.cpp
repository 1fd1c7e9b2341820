/*
 * Tests when a device is told of newer firmware and how often the server is asked about it.
 * FakeService stands in for the server: a test sets its answer with offer or fail, and the manager
 * reaches it through the lookup it was built with. A test then runs a manual check, which returns
 * its outcome, or a periodic one, which returns nothing, and reads the manager's state and the
 * list of questions asked. Both helpers drain the events of a virtual clock and expect the
 * coroutine to be finished, so no test waits in real time.
 */
#include "support/Coro.h"

#include "core/VirtualClock.h"
#include "firmware/FirmwareUpdateManager.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

// The server as the manager sees it: what it offers, or a failure; every question recorded.
struct FakeService {
    // Until a test calls offer or fail, each question gets this error, so a check cannot find
    // firmware that no test offered.
    std::expected<FirmwareInfo, RequestError> answer = std::unexpected(RequestError(APIError::invalidResponse()));
    QStringList asked;

    FirmwareUpdateManager::Lookup lookup()
    {
        // The lambda only forwards to a static coroutine. That coroutine takes the service pointer
        // and the version as parameters, which live in its own frame, so it does not depend on the
        // lambda object still existing when it resumes.
        return [this](std::optional<QString> version) { return respond(this, std::move(version)); };
    }
    static QCoro::Task<std::expected<FirmwareInfo, RequestError>> respond(
        FakeService* self, std::optional<QString> version)
    {
        // A question without a version is recorded as an empty string, so the size of asked counts
        // questions of both kinds.
        self->asked.append(version.value_or(QString()));
        co_return self->answer;
    }
    void offer(const char* version) { answer = FirmwareInfo { .id = 7, .version = QString::fromLatin1(version) }; }
    void fail() { answer = std::unexpected(RequestError(APIError::httpError(500, QStringLiteral("Failed")))); }
};

class FirmwareUpdateManagerTest : public ::testing::Test {
protected:
    std::expected<void, RequestError> check(const std::optional<QString>& version)
    {
        auto started = test::start(manager.checkForUpdate(version));
        VirtualClock::drainEvents();
        EXPECT_TRUE(started.done());
        // A coroutine still suspended after the drain has already failed the test; the success
        // returned in its place avoids reading a result that does not exist yet.
        return started.done() ? started.value() : std::expected<void, RequestError> {};
    }
    void periodic(const std::optional<QString>& version)
    {
        auto started = test::start(manager.checkIfNeeded(version));
        VirtualClock::drainEvents();
        EXPECT_TRUE(started.done());
    }

    // The order of these members matters: scoped is built from clock, and the manager's lookup
    // points into service, so the objects referred to come first and are destroyed last.
    VirtualClock clock;
    ScopedClock scoped { clock };
    FakeService service;
    FirmwareUpdateManager manager { service.lookup() };
};

} // namespace

TEST_F(FirmwareUpdateManagerTest, ACheckPublishesNewerCompatibleFirmwareOnly)
{
    struct Case {
        const char* device;
        const char* server;
        FirmwareUpdateManager::State state;
    };
    using State = FirmwareUpdateManager::State;
    // 0.9 to 1.0 is newer but not compatible, so it stays idle like the older and equal versions.
    // The version with a line break reads as 1.2, which 1.1 does not exceed.
    const Case cases[] = {
        { "3.0.0", "3.1.0", State::available },
        { "3.1.0", "3.1.0", State::idle },
        { "2.1", "1.9.9", State::idle },
        { "0.9", "1.0", State::idle },
        { "1.2\n", "1.1", State::idle },
        { "1.4", "1.5", State::available },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " → " + c.server);
        // Clears what the case before found. It comes before the spy, so the change back to idle
        // is not counted as one made by the check.
        manager.setIdle();
        service.offer(c.server);
        QSignalSpy changes(&manager, &FirmwareUpdateManager::stateChanged);
        ASSERT_TRUE(check(QString::fromLatin1(c.device)).has_value());
        EXPECT_EQ(manager.state(), c.state);
        EXPECT_EQ(manager.isUpdateAvailable(), c.state == State::available);
        // One signal for the step from idle to available and none when the state stays idle; a
        // check announces nothing in between.
        EXPECT_EQ(changes.size(), c.state == State::available ? 1 : 0);
        if (c.state == State::available) {
            EXPECT_EQ(manager.availableFirmware()->version, QString::fromLatin1(c.server));
        }
    }
}

TEST_F(FirmwareUpdateManagerTest, AFailedManualCheckKeepsWhatWasKnown)
{
    service.offer("3.1.0");
    ASSERT_TRUE(check(QStringLiteral("3.0.0")).has_value());
    ASSERT_TRUE(manager.isUpdateAvailable());
    service.fail();
    const auto failed = check(QStringLiteral("3.0.0"));
    // The error goes to the caller of the manual check, while the state keeps the update found
    // earlier.
    ASSERT_FALSE(failed.has_value());
    EXPECT_TRUE(failed.error().isHttpStatus(500));
    EXPECT_TRUE(manager.isUpdateAvailable());

    // A successful check that finds nothing newer clears it.
    service.offer("3.0.0");
    ASSERT_TRUE(check(QStringLiteral("3.0.0")).has_value());
    EXPECT_FALSE(manager.isUpdateAvailable());
}

TEST_F(FirmwareUpdateManagerTest, NoVersionNoQuestion)
{
    for (const auto& version : { std::optional<QString>(), std::optional<QString>(QString()) }) {
        ASSERT_TRUE(check(version).has_value());
        periodic(version);
    }
    EXPECT_TRUE(service.asked.isEmpty());
    // Nothing was attempted, so the periodic check is not held back.
    periodic(QStringLiteral("3.0.0"));
    EXPECT_EQ(service.asked.size(), 1);
}

TEST_F(FirmwareUpdateManagerTest, PeriodicChecksAskAtMostOnceAMinute)
{
    service.fail();
    periodic(QStringLiteral("3.0.0"));
    periodic(QStringLiteral("3.0.0"));
    EXPECT_EQ(service.asked.size(), 1) << "a failed check also counts";
    clock.advance(59s);
    periodic(QStringLiteral("3.0.0"));
    EXPECT_EQ(service.asked.size(), 1);
    // 59 s and 1 s make exactly 60 s since the failed question, and at 60 s the next one is let
    // through.
    clock.advance(1s);
    service.offer("3.1.0");
    periodic(QStringLiteral("3.0.0"));
    EXPECT_EQ(service.asked.size(), 2);
    ASSERT_TRUE(manager.isUpdateAvailable());

    // While an update is known only a manual check asks again.
    clock.advance(10min);
    // Ten minutes rule out the one-minute limit as the reason why nothing is asked here.
    periodic(QStringLiteral("3.0.0"));
    EXPECT_EQ(service.asked.size(), 2);
    ASSERT_TRUE(check(QStringLiteral("3.0.0")).has_value());
    EXPECT_EQ(service.asked.size(), 3);
}

TEST_F(FirmwareUpdateManagerTest, AWallClockSetBackDoesNotStopThePeriodicChecks)
{
    // The wall clock of this virtual clock never moves; what counts is that only the monotonic
    // time is read: a check a minute later asks again whatever the date says.
    class BackwardsClock final : public Clock {
    public:
        explicit BackwardsClock(VirtualClock& inner)
            : m_inner(inner)
        {
        }
        Nanos now() const override { return m_inner.now(); }
        // Each reading is a day earlier than the one before, so an interval taken from this clock
        // would be negative.
        QDateTime wallNow() const override { return m_wall = m_wall.addDays(-1); }
        TimerId callAfter(Nanos d, std::function<void()> fn) override { return m_inner.callAfter(d, std::move(fn)); }
        void cancel(TimerId id) override { m_inner.cancel(id); }

    private:
        VirtualClock& m_inner;
        mutable QDateTime m_wall = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    };
    BackwardsClock backwards(clock);
    // BackwardsClock forwards now and the timers to clock, so advancing clock still moves the time
    // the manager sees.
    Clock::setInstance(&backwards);
    service.fail();
    periodic(QStringLiteral("3.0.0"));
    clock.advance(61s);
    periodic(QStringLiteral("3.0.0"));
    // Put back before backwards goes out of scope, or the installed pointer would refer to a
    // destroyed clock.
    Clock::setInstance(&clock);
    EXPECT_EQ(service.asked.size(), 2);
}
