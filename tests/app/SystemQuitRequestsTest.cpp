#include "app/ShutdownMonitor.h"
#include "app/TerminationSignals.h"

#include "support/Coro.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QSignalSpy>

#include "support/PrivateBus.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace korvel;

TEST(TerminationSignals, TermIntAndHupBecomeQuitRequestsOnTheEventLoop)
{
    TerminationSignals signals;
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

namespace {

// systemd-logind as far as the shutdown path uses it, on a private bus: Inhibit hands out the
// write end of a pipe, so the test sees the lock end when the read end reports a hang-up.
class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    struct Lock {
        QString what, who, why, mode;
        int readEnd = -1;
    };
    std::vector<Lock> locks;

    ~FakeLogind() override
    {
        for (auto& l : locks)
            ::close(l.readEnd);
    }

    bool held(std::size_t i) const
    {
        pollfd p { locks.at(i).readEnd, POLLIN, 0 };
        return ::poll(&p, 1, 0) == 0;
    }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return {};
        locks.push_back({ what, who, why, mode, fds[0] });
        QDBusUnixFileDescriptor handed(fds[1]); // duplicates it
        ::close(fds[1]);
        return handed;
    }

Q_SIGNALS:
    void PrepareForShutdown(bool start);
};

} // namespace

TEST(ShutdownMonitor, HoldsADelayLockAndTurnsShutdownIntoAQuitRequest)
{
    test::PrivateBus bus;
    ASSERT_TRUE(bus.isUp()) << "dbus-daemon did not start";
    auto service = QDBusConnection::connectToBus(bus.address(), QStringLiteral("fake-logind"));
    FakeLogind logind;
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/login1"), &logind,
        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.login1")));
    {
        auto client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("korvel-client"));
        ShutdownMonitor monitor(client);
        QSignalSpy requested(&monitor, &ShutdownMonitor::shutdownRequested);

        ASSERT_TRUE(monitor.start());
        ASSERT_TRUE(test::waitUntil([&] { return monitor.holdsDelay(); }));
        ASSERT_EQ(logind.locks.size(), 1u);
        EXPECT_EQ(logind.locks[0].what, QStringLiteral("shutdown"));
        EXPECT_EQ(logind.locks[0].mode, QStringLiteral("delay"));
        EXPECT_TRUE(logind.held(0));

        Q_EMIT logind.PrepareForShutdown(true);
        ASSERT_TRUE(test::waitUntil([&] { return requested.count() == 1; }));
        EXPECT_TRUE(logind.held(0)); // the quit runs while logind waits

        monitor.releaseDelay(); // e.g. the quit was cancelled
        EXPECT_FALSE(logind.held(0));

        Q_EMIT logind.PrepareForShutdown(false); // called off: ready for the next one
        ASSERT_TRUE(test::waitUntil([&] { return logind.locks.size() == 2 && monitor.holdsDelay(); }));
        EXPECT_TRUE(logind.held(1));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("korvel-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
}

#include "SystemQuitRequestsTest.moc"
