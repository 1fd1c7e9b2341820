/*
 * Checks two ways the system asks the program to quit, Unix signals and logind's announcement of a
 * shutdown, which both arrive as Qt signals on the event loop. The first test raises real signals
 * in its own process. The second puts a client and a fake logind on a private bus and follows a
 * delay lock from being taken through its release to the next one.
 */
#include "app/ShutdownMonitor.h"
#include "platform/linux/LogindClient.h"
#include "platform/linux/TerminationSignals.h"

#include "support/Coro.h"
#include "support/FakeLogind.h"
#include "support/PrivateBus.h"

#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

using namespace korvel;

TEST(TerminationSignals, TermIntAndHupBecomeQuitRequestsOnTheEventLoop)
{
    TerminationSignals signals;
    // Must succeed before the raises below: by default each of these signals ends the process.
    ASSERT_TRUE(signals.install());
    QSignalSpy requested(&signals, &TerminationSignals::terminationRequested);
    ::raise(SIGTERM);
    ::raise(SIGINT);
    ::raise(SIGHUP);
    EXPECT_EQ(requested.count(), 0); // nothing runs inside the handler
    ASSERT_TRUE(test::waitUntil([&] { return requested.count() == 3; }));
    QStringList names;
    for (const auto& r : requested)
        names << TerminationSignals::name(r.at(0).toInt());
    EXPECT_EQ(names, (QStringList { QStringLiteral("SIGTERM"), QStringLiteral("SIGINT"), QStringLiteral("SIGHUP") }));
}

TEST(ShutdownMonitor, HoldsADelayLockAndTurnsShutdownIntoAQuitRequest)
{
    test::PrivateBus bus;
    ASSERT_TRUE(bus.isUp()) << "dbus-daemon did not start";
    test::FakeLogind logind(bus);
    ASSERT_TRUE(logind.isUp());
    LogindClient client(bus.connect(QStringLiteral("korvel-client")));
    ShutdownMonitor monitor(client, client);
    QSignalSpy requested(&monitor, &ShutdownMonitor::shutdownRequested);

    ASSERT_TRUE(monitor.start());
    // The lock arrives through the event loop, so start() returning true does not yet mean it is
    // held.
    ASSERT_TRUE(test::waitUntil([&] { return monitor.holdsDelay(); }));
    ASSERT_EQ(logind.locks().size(), 1u);
    EXPECT_EQ(logind.locks()[0].what, QStringLiteral("shutdown"));
    EXPECT_EQ(logind.locks()[0].mode, QStringLiteral("delay"));
    EXPECT_TRUE(logind.held(0));

    ASSERT_TRUE(logind.prepareForShutdown(true));
    ASSERT_TRUE(test::waitUntil([&] { return requested.count() == 1; }));
    EXPECT_TRUE(logind.held(0)); // the quit runs while logind waits

    monitor.releaseDelay(); // e.g. the quit was cancelled
    EXPECT_TRUE(test::waitUntil([&] { return !logind.held(0); }));

    ASSERT_TRUE(logind.prepareForShutdown(false)); // called off: ready for the next one
    // Released locks stay in the list, so the new one has index 1.
    ASSERT_TRUE(test::waitUntil([&] { return logind.locks().size() == 2 && monitor.holdsDelay(); }));
    EXPECT_TRUE(logind.held(1));
}
