/*
 * Runs the logind client against a fake logind on a private bus. Inhibitor requests go out and are
 * compared with what the fake recorded, while the fake's sleep and shutdown signals come back as
 * Qt signals. Effects that cross the bus are polled with waitUntil, because they arrive some time
 * after the call that caused them. The last test uses a connection that was never opened and
 * checks the failure path.
 */
#include "device/storage/QtPrinters.h"
#include "support/Coro.h"
#include "support/FakeLogind.h"
#include "support/PrivateBus.h"

#include "core/Log.h"
#include "platform/linux/LogindClient.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>

using namespace korvel;

namespace {

// The fake is optional so that it is built only once the bus is known to be up, and TearDown drops
// it while the bus still exists.
struct LogindClientTest : ::testing::Test {
    test::PrivateBus bus;
    std::optional<test::FakeLogind> logind;

    void SetUp() override
    {
        // A skip here keeps the test body from running, but TearDown still runs; resetting an
        // optional that was never filled does nothing.
        if (!bus.isUp())
            GTEST_SKIP() << "dbus-daemon is not available";
        logind.emplace(bus);
        ASSERT_TRUE(logind->isUp());
    }
    void TearDown() override { logind.reset(); }
};

TEST_F(LogindClientTest, InhibitorLocksAreHeldUntilReleased)
{
    LogindClient client(bus.connect(QStringLiteral("korvel")));
    const auto idle
        = client.inhibit(SleepInhibitor::Kind::idleBlock, QStringLiteral("Korvel is importing media to the device"));
    const auto delay = client.inhibit(SleepInhibitor::Kind::sleepDelay, QStringLiteral("hand-back"));
    const auto shutdown = client.inhibit(SleepInhibitor::Kind::shutdownDelay, QStringLiteral("quit first"));
    // Zero is the token for a lock that was not obtained, as the test without a bus shows, so it
    // must not appear here.
    ASSERT_NE(idle, 0u);
    ASSERT_NE(delay, 0u);
    ASSERT_NE(shutdown, 0u);
    EXPECT_NE(idle, delay);
    EXPECT_NE(delay, shutdown);
    const auto locks = logind->locks();
    ASSERT_EQ(locks.size(), 3u);
    auto args = [](const test::FakeLogindManager::Lock& l) { return QStringList { l.what, l.who, l.why, l.mode }; };
    // The kind alone decides the first and last argument: idleBlock becomes idle with block, while
    // sleepDelay becomes sleep with delay. The caller's text is passed on unchanged as the reason.
    EXPECT_EQ(args(locks[0]),
        QStringList({ QStringLiteral("idle"), QStringLiteral("Korvel"),
            QStringLiteral("Korvel is importing media to the device"), QStringLiteral("block") }));
    EXPECT_EQ(args(locks[1]),
        QStringList({ QStringLiteral("sleep"), QStringLiteral("Korvel"), QStringLiteral("hand-back"),
            QStringLiteral("delay") }));
    EXPECT_EQ(args(locks[2]),
        QStringList({ QStringLiteral("shutdown"), QStringLiteral("Korvel"), QStringLiteral("quit first"),
            QStringLiteral("delay") }));

    // Give the bus a moment to drop its own copies, then check that only Korvel's remain.
    ASSERT_TRUE(test::waitUntil([&] { return client.heldCount() == 3; }));
    // A logind lock lasts as long as a descriptor for it is open. Each release below must
    // therefore end its own lock and leave the next one held.
    EXPECT_TRUE(logind->held(0));
    client.release(idle);
    EXPECT_TRUE(test::waitUntil([&] { return !logind->held(0); }));
    EXPECT_TRUE(logind->held(1));
    client.release(delay);
    EXPECT_TRUE(test::waitUntil([&] { return !logind->held(1); }));
    EXPECT_TRUE(logind->held(2));
    client.release(shutdown);
    EXPECT_TRUE(test::waitUntil([&] { return !logind->held(2); }));
}

TEST_F(LogindClientTest, SleepAndShutdownSignalsBecomeNotices)
{
    LogindClient client(bus.connect(QStringLiteral("korvel")));
    ASSERT_TRUE(client.start());
    ASSERT_TRUE(client.start()); // the coordinator and the shutdown path both start it
    QSignalSpy sleeps(&client, &SystemPowerMonitor::willSleep);
    QSignalSpy wakes(&client, &SystemPowerMonitor::didWake);
    QSignalSpy shutdowns(&client, &SystemPowerMonitor::willShutDown);
    QSignalSpy cancels(&client, &SystemPowerMonitor::shutdownCancelled);
    auto counts = [&] { return std::array { sleeps.count(), wakes.count(), shutdowns.count(), cancels.count() }; };

    // Every step compares all four counts, so a signal turned into the wrong notice fails as well
    // as a missing one. If the repeated start had subscribed twice, the first count would reach 2.
    ASSERT_TRUE(logind->prepareForSleep(true));
    ASSERT_TRUE(test::waitUntil([&] { return counts() == std::array<qsizetype, 4> { 1, 0, 0, 0 }; }));
    ASSERT_TRUE(logind->prepareForSleep(false));
    ASSERT_TRUE(test::waitUntil([&] { return counts() == std::array<qsizetype, 4> { 1, 1, 0, 0 }; }));
    ASSERT_TRUE(logind->prepareForShutdown(true));
    ASSERT_TRUE(test::waitUntil([&] { return counts() == std::array<qsizetype, 4> { 1, 1, 1, 0 }; }));
    ASSERT_TRUE(logind->prepareForShutdown(false));
    ASSERT_TRUE(test::waitUntil([&] { return counts() == std::array<qsizetype, 4> { 1, 1, 1, 1 }; }));
}

TEST(LogindClientWithoutBus, SaysSoOnceAndHoldsNothing)
{
    log::Silence quiet;
    log::Capture capture;
    // A connection made from a name that was never connected is a valid object that reports itself
    // as disconnected.
    LogindClient client(QDBusConnection(QStringLiteral("korvel-no-bus")));
    EXPECT_EQ(client.inhibit(SleepInhibitor::Kind::idleBlock, QStringLiteral("a")), 0u);
    EXPECT_EQ(client.inhibit(SleepInhibitor::Kind::sleepDelay, QStringLiteral("b")), 0u);
    // The token of a failed request can be handed straight back without a check by the caller.
    client.release(0);
    // Two requests failed but one line is logged, so repeated attempts do not fill the log.
    EXPECT_EQ(
        capture.lines(), QStringList { QString::fromUtf8("[Power] no system bus — sleep inhibitors unavailable") });
    EXPECT_FALSE(client.start());
    // What the coordinator logs names what failed on this system.
    EXPECT_TRUE(client.failureDescription().startsWith(
        QStringLiteral("logind over the system bus — no connection to the system bus")))
        << client.failureDescription().toStdString();
}

} // namespace
