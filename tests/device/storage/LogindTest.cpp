/*
 * Tests the logind-backed sleep inhibitor and power monitor against a fake login1 service on a
 * private D-Bus daemon. Calls travel from the test thread over the bus to FakeLogind on its own
 * thread, which keeps the read end of each lock's pipe so a test can see when the last holder lets
 * go. PrepareForSleep signals go the other way, from the service connection to the monitor. Each
 * bus test needs the fixture's SetUp to register the service first and is skipped when no
 * dbus-daemon is available. A last test covers a connection that never came up.
 */
#include "QtPrinters.h"
#include "support/Coro.h"
#include "support/PrivateBus.h"

#include "core/Log.h"
#include "device/storage/LogindPowerMonitor.h"
#include "device/storage/LogindSleepInhibitor.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

using namespace korvel;

namespace {

// logind's Manager as far as Korvel uses it: Inhibit hands out the write end of a pipe and keeps
// the read end, which reads end-of-file once every copy of the lock is closed.
class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // The four arguments of one Inhibit call in the order they arrived, with the read end of the
    // pipe made for it. FakeLogind owns that descriptor and closes it in its destructor, so copies
    // returned by locks() must not close it.
    struct Lock {
        QStringList args;
        int readEnd;
    };

    ~FakeLogind() override
    {
        for (const auto& l : m_locks)
            ::close(l.readEnd);
    }

    // Returns a copy taken under the mutex, because Inhibit appends on the service thread while
    // the test reads on its own.
    std::vector<Lock> locks() const
    {
        std::lock_guard lock(m_mutex);
        return m_locks;
    }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return {};
        // QDBusUnixFileDescriptor duplicates the descriptor it is given, so the original write end
        // is closed right after. Left open, it would keep the pipe from reaching end-of-file
        // however many holders had let go.
        QDBusUnixFileDescriptor handed(fds[1]);
        ::close(fds[1]);
        std::lock_guard lock(m_mutex);
        m_locks.push_back({ { what, who, why, mode }, fds[0] });
        return handed;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Lock> m_locks;
};

// Polls without waiting. While a write end is open and nothing has been written, poll returns 0
// and the answer is false; once all are closed it reports the hang-up and read returns 0.
// End-of-file stays readable, so asking again gives the same answer.
bool closedByAllHolders(int readEnd)
{
    pollfd p { readEnd, POLLIN, 0 };
    if (::poll(&p, 1, 0) != 1)
        return false;
    char c;
    return ::read(readEnd, &c, 1) == 0;
}

struct LogindTest : ::testing::Test {
    test::PrivateBus bus;
    QThread serviceThread;
    FakeLogind* logind = nullptr;
    std::optional<QDBusConnection> service;

    void SetUp() override
    {
        if (!bus.isUp())
            GTEST_SKIP() << "dbus-daemon is not available";
        service = bus.connect(QStringLiteral("fake-logind"));
        ASSERT_TRUE(service->isConnected());
        logind = new FakeLogind;
        // The slots run on the service thread, so the fake can answer even while the test thread
        // is blocked in a D-Bus call.
        logind->moveToThread(&serviceThread);
        serviceThread.start();
        ASSERT_TRUE(service->registerService(QStringLiteral("org.freedesktop.login1")));
        ASSERT_TRUE(service->registerObject(
            QStringLiteral("/org/freedesktop/login1"), logind, QDBusConnection::ExportAllSlots));
    }
    // Runs after a skipped SetUp too, when service is empty, the thread never started and logind
    // is null. Otherwise the order matters: the object leaves the bus first, then the thread ends,
    // and the fake is deleted once no slot can be running on it.
    void TearDown() override
    {
        if (service)
            service->unregisterObject(QStringLiteral("/org/freedesktop/login1"));
        serviceThread.quit();
        serviceThread.wait();
        delete logind;
    }
};

TEST_F(LogindTest, InhibitorLocksAreHeldUntilReleased)
{
    LogindSleepInhibitor inhibitor(bus.connect(QStringLiteral("korvel")));
    const auto idle
        = inhibitor.inhibit(SleepInhibitor::Kind::IdleBlock, QStringLiteral("Korvel is importing media to the device"));
    const auto delay = inhibitor.inhibit(SleepInhibitor::Kind::SleepDelay, QStringLiteral("hand-back"));
    ASSERT_NE(idle, 0u);
    ASSERT_NE(delay, 0u);
    EXPECT_NE(idle, delay);
    const auto locks = logind->locks();
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_EQ(locks[0].args,
        QStringList({ QStringLiteral("idle"), QStringLiteral("Korvel"),
            QStringLiteral("Korvel is importing media to the device"), QStringLiteral("block") }));
    EXPECT_EQ(locks[1].args,
        QStringList({ QStringLiteral("sleep"), QStringLiteral("Korvel"), QStringLiteral("hand-back"),
            QStringLiteral("delay") }));

    // Give the bus a moment to drop its own copies, then check that only Korvel's remain.
    ASSERT_TRUE(test::waitUntil([&] { return inhibitor.heldCount() == 2; }));
    EXPECT_FALSE(closedByAllHolders(locks[0].readEnd));
    // Releasing one lock must close just its own descriptor: the first pipe reaches end-of-file
    // while the second is still held.
    inhibitor.release(idle);
    EXPECT_TRUE(test::waitUntil([&] { return closedByAllHolders(locks[0].readEnd); }));
    EXPECT_FALSE(closedByAllHolders(locks[1].readEnd));
    inhibitor.release(delay);
    EXPECT_TRUE(test::waitUntil([&] { return closedByAllHolders(locks[1].readEnd); }));
}

TEST_F(LogindTest, PrepareForSleepBecomesSleepAndWake)
{
    LogindPowerMonitor monitor(bus.connect(QStringLiteral("korvel")));
    ASSERT_TRUE(monitor.start());
    QSignalSpy sleeps(&monitor, &SystemPowerMonitor::willSleep);
    QSignalSpy wakes(&monitor, &SystemPowerMonitor::didWake);
    // Sends the signal from the connection that owns the login1 name, as logind itself would: true
    // before sleep, false after waking.
    auto signal = [&](bool sleeping) {
        auto message = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        message << sleeping;
        ASSERT_TRUE(service->send(message));
    };
    signal(true);
    ASSERT_TRUE(test::waitUntil([&] { return sleeps.count() == 1; }));
    EXPECT_EQ(wakes.count(), 0);
    signal(false);
    ASSERT_TRUE(test::waitUntil([&] { return wakes.count() == 1; }));
    EXPECT_EQ(sleeps.count(), 1);
}

TEST(LogindWithoutBus, SaysSoOnceAndHoldsNothing)
{
    log::Silence quiet;
    log::Capture capture;
    // No connection was registered under this name, so QDBusConnection yields an unconnected one.
    // Both inhibit calls return 0, the value for no lock, and releasing 0 adds no log line.
    LogindSleepInhibitor inhibitor(QDBusConnection(QStringLiteral("korvel-no-bus")));
    EXPECT_EQ(inhibitor.inhibit(SleepInhibitor::Kind::IdleBlock, QStringLiteral("a")), 0u);
    EXPECT_EQ(inhibitor.inhibit(SleepInhibitor::Kind::SleepDelay, QStringLiteral("b")), 0u);
    inhibitor.release(0);
    // Compares the whole log, so a second notice from the second inhibit call would fail here. It
    // is read before the monitor exists, which keeps the monitor's own lines out of it.
    EXPECT_EQ(
        capture.lines(), QStringList { QString::fromUtf8("[Power] no system bus — sleep inhibitors unavailable") });
    LogindPowerMonitor monitor(QDBusConnection(QStringLiteral("korvel-no-bus")));
    EXPECT_FALSE(monitor.start());
    // What the coordinator logs names what failed on this system.
    EXPECT_TRUE(monitor.failureDescription().startsWith(
        QStringLiteral("logind over the system bus — no connection to the system bus")))
        << monitor.failureDescription().toStdString();
}

} // namespace

#include "LogindTest.moc"
