#include "support/Coro.h"
#include "support/PrivateBus.h"

#include "platform/linux/LinuxTrayHostWatch.h"

#include <QDBusMessage>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

using namespace korvel;

namespace {

// The panel's side of the StatusNotifier protocol as far as the watch asks about it.
class FakeStatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)

public:
    bool isHostRegistered() const { return hostRegistered; }
    std::atomic<bool> hostRegistered = false;
};

// A panel on the test's own bus, served from a thread of its own, as a panel process would.
struct Panel {
    test::PrivateBus& bus;
    QThread thread;
    FakeStatusNotifierWatcher watcher;
    std::optional<QDBusConnection> connection;

    explicit Panel(test::PrivateBus& b)
        : bus(b)
    {
        watcher.moveToThread(&thread);
        thread.start();
    }
    ~Panel()
    {
        if (connection) {
            connection->unregisterObject(LinuxTrayHostWatch::watcherPath);
            connection->unregisterService(LinuxTrayHostWatch::watcherService);
        }
        thread.quit();
        thread.wait();
    }
    bool startWatcher()
    {
        connection = bus.connect(QStringLiteral("panel"));
        return connection->registerObject(
                   LinuxTrayHostWatch::watcherPath, &watcher, QDBusConnection::ExportAllProperties)
            && connection->registerService(LinuxTrayHostWatch::watcherService);
    }
    bool registerHost()
    {
        watcher.hostRegistered = true;
        return connection->send(QDBusMessage::createSignal(LinuxTrayHostWatch::watcherPath,
            QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("StatusNotifierHostRegistered")));
    }
};

// Lets the bus deliver what is in flight, so that "nothing happened" means nothing will.
void settle()
{
    test::waitUntil([] { return false; }, 300);
}

} // namespace

TEST(LinuxTrayHostWatch, ATrayThatComesUpAfterKorvelIsNoticed)
{
    test::PrivateBus bus;
    if (!bus.isUp())
        GTEST_SKIP() << "dbus-daemon is not available";

    enum class Start { nothing, watcherWithoutHost, watcherWithHost };
    struct Case {
        const char* what;
        Start atStart;
        bool seenAtStart;
    };
    const Case cases[] = {
        { "the panel is up", Start::watcherWithHost, true },
        { "no panel yet", Start::nothing, false },
        { "the watcher is up, its host (the panel) not yet", Start::watcherWithoutHost, false },
    };
    for (const auto& c : cases) {
        Panel panel(bus);
        if (c.atStart != Start::nothing) {
            ASSERT_TRUE(panel.startWatcher()) << c.what;
        }
        panel.watcher.hostRegistered = c.atStart == Start::watcherWithHost;

        LinuxTrayHostWatch watch(bus.connect(QStringLiteral("korvel")));
        QSignalSpy appeared(&watch, &TrayHostWatch::hostAppeared);
        watch.start();
        // The usual case is answered at once, so the icon shows with the window.
        EXPECT_EQ(appeared.count(), c.seenAtStart ? 1 : 0) << c.what;
        if (c.seenAtStart)
            continue;

        settle();
        EXPECT_EQ(appeared.count(), 0) << c.what;
        if (c.atStart == Start::nothing) {
            // A watcher without a host is not yet a tray.
            ASSERT_TRUE(panel.startWatcher()) << c.what;
            settle();
            EXPECT_EQ(appeared.count(), 0) << c.what;
        }
        ASSERT_TRUE(panel.registerHost()) << c.what;
        EXPECT_TRUE(test::waitUntil([&] { return appeared.count() == 1; }, 5000)) << c.what;

        // Once is enough: a panel that restarts is Qt's tray icon's business.
        ASSERT_TRUE(panel.registerHost());
        settle();
        EXPECT_EQ(appeared.count(), 1) << c.what;
    }
}

TEST(LinuxTrayHostWatch, WithoutASessionBusItWaitsQuietly)
{
    LinuxTrayHostWatch watch(QDBusConnection(QStringLiteral("korvel-no-bus")));
    QSignalSpy appeared(&watch, &TrayHostWatch::hostAppeared);
    watch.start();
    settle();
    EXPECT_EQ(appeared.count(), 0);
}

#include "TrayHostWatchTest.moc"
