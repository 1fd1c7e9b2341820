// The real korvel program with the simulated device, driven through its tray menu the way a panel
// does: over D-Bus, with the StatusNotifierItem and dbusmenu protocols. The test starts its own X
// server and session bus, and stands in for the panel's StatusNotifierWatcher.

#include "support/Coro.h"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// How long the program may take for a step. The sanitized build rendering in software on a busy
// machine can take half a minute to start; a step that works never comes near this.
constexpr int patienceMs = 90000;

// The panel side of the tray protocol: takes the program's registration.
class FakeStatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return items; }
    QStringList items;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message)
    {
        // A name that is a path means the item lives at that path of the caller.
        items.append(service.startsWith(u'/') ? message.service() + service : service);
    }

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();
};

struct MenuNode {
    int id = 0;
    QVariantMap properties;
    QList<MenuNode> children;
    QString label() const { return properties.value(QStringLiteral("label")).toString(); }
    const MenuNode* find(const QString& text) const
    {
        if (label() == text)
            return this;
        for (const auto& child : children) {
            if (const MenuNode* found = child.find(text))
                return found;
        }
        return nullptr;
    }
};

void readNode(const QDBusArgument& argument, MenuNode& node)
{
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        MenuNode childNode;
        readNode(child.variant().value<QDBusArgument>(), childNode);
        node.children.append(childNode);
    }
    argument.endArray();
    argument.endStructure();
}

class TrayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString dbusDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (xvfb.isEmpty() || dbusDaemon.isEmpty())
            GTEST_SKIP() << "needs Xvfb and dbus-daemon";

        x.start(xvfb,
            { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
        ASSERT_TRUE(x.waitForStarted(10000));
        ASSERT_TRUE(korvel::test::waitUntil([&] { return x.canReadLine(); }, 20000)) << "Xvfb gave no display";
        display = QStringLiteral(":") + QString::fromUtf8(x.readLine()).trimmed();

        bus.start(
            dbusDaemon, { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address") });
        ASSERT_TRUE(bus.waitForStarted(10000));
        ASSERT_TRUE(korvel::test::waitUntil([&] { return bus.canReadLine(); }, 20000)) << "no bus address";
        busAddress = QString::fromUtf8(bus.readLine()).trimmed();

        connection
            = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(busAddress, QStringLiteral("panel")));
        ASSERT_TRUE(connection->isConnected());

        for (const char* sub : { "run", "config", "data", "cache" })
            ASSERT_TRUE(QDir(home.path()).mkdir(QLatin1StringView(sub)));
        QFile::setPermissions(
            home.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override
    {
        for (QProcess* p : { &korvel, &bus, &x }) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        if (connection)
            QDBusConnection::disconnectFromBus(QStringLiteral("panel"));
    }

    // The panel comes up: its StatusNotifierWatcher, with itself registered as the host.
    void startPanel()
    {
        ASSERT_TRUE(connection->registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(connection->registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
    }

    // A session as an earlier version left it in the settings: with no keyring on the test's bus it
    // lasts the run, and the window opens on the dashboard.
    void storeSession()
    {
        QDir().mkpath(home.path() + QStringLiteral("/config/korvel"));
        QFile settings(home.path() + QStringLiteral("/config/korvel/korvel.conf"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[General]\nauth_token=test-session-token\n");
    }

    void startKorvel(QStringList args, const QStringList& environment = {})
    {
        auto env = QProcessEnvironment::systemEnvironment();
        for (const QString& variable : environment)
            env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        // What the program does is checked here; its leaks are checked in-process by the other tests.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
            env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        args.prepend(QStringLiteral("--simulated-device"));
        korvel.setProcessEnvironment(env);
        korvel.start(QStringLiteral(KORVEL_EXECUTABLE), args);
        ASSERT_TRUE(korvel.waitForStarted(10000));
    }

    QString output()
    {
        seen += korvel.readAllStandardOutput();
        return QString::fromUtf8(seen);
    }
    bool waitForLine(const QString& line, qsizetype from = 0)
    {
        return korvel::test::waitUntil([&] { return output().indexOf(line, from) >= 0; }, patienceMs);
    }

    // The tray's menu as the panel sees it.
    MenuNode menu()
    {
        const QString item = watcher.items.value(0);
        const qsizetype slash = item.indexOf(u'/');
        const QString service = slash < 0 ? item : item.left(slash);
        const QString path = slash < 0 ? QStringLiteral("/StatusNotifierItem") : item.mid(slash);
        QDBusInterface sni(service, path, QStringLiteral("org.kde.StatusNotifierItem"), *connection);
        menuService = service;
        menuPath = sni.property("Menu").value<QDBusObjectPath>().path();
        QDBusInterface dbusmenu(menuService, menuPath, QStringLiteral("com.canonical.dbusmenu"), *connection);
        const QDBusMessage reply = dbusmenu.call(QStringLiteral("GetLayout"), 0, -1, QStringList());
        MenuNode root;
        if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
            readNode(reply.arguments().at(1).value<QDBusArgument>(), root);
        return root;
    }

    // Clicks the menu item with that text, as the panel does.
    bool click(const QString& text)
    {
        const MenuNode root = menu();
        const MenuNode* node = root.find(text);
        if (!node)
            return false;
        QDBusInterface dbusmenu(menuService, menuPath, QStringLiteral("com.canonical.dbusmenu"), *connection);
        const QDBusMessage reply = dbusmenu.call(QStringLiteral("Event"), node->id, QStringLiteral("clicked"),
            QVariant::fromValue(QDBusVariant(QVariant(0))), 0u);
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    QProcess x;
    QProcess bus;
    QProcess korvel;
    QString display;
    QString busAddress;
    std::unique_ptr<QDBusConnection> connection;
    FakeStatusNotifierWatcher watcher;
    QTemporaryDir home;
    QByteArray seen;
    QString menuService;
    QString menuPath;
};

} // namespace

TEST_F(TrayEndToEnd, UnpluggingAndPluggingTheSimulatedDeviceFromTheTrayBringsTheWindowBack)
{
    startPanel();
    // The dashboard, not the sign-in screen, hides the window when the device goes.
    storeSession();
    startKorvel({});
    ASSERT_TRUE(waitForLine(QStringLiteral("[AppWindow] MainWindowContent: hidManager.isConnected → true")))
        << output().toStdString();
    ASSERT_TRUE(korvel::test::waitUntil([&] { return !watcher.items.isEmpty(); }, patienceMs))
        << "the tray never registered";

    const MenuNode root = menu();
    QStringList top;
    for (const auto& child : root.children)
        top.append(child.properties.value(QStringLiteral("type")).toString() == u"separator" ? QStringLiteral("—")
                                                                                             : child.label());
    EXPECT_EQ(top,
        (QStringList { QStringLiteral("Open Korvel"), QStringLiteral("—"), QStringLiteral("Launch at Login"),
            QStringLiteral("Simulated device"), QStringLiteral("—"), QStringLiteral("Quit") }));

    ASSERT_TRUE(click(QStringLiteral("Unplug")));
    ASSERT_TRUE(waitForLine(QStringLiteral("[AppWindow] MainWindowContent: hidManager.isConnected → false")))
        << output().toStdString();
    // Neither link comes back within 2 s: the dashboard hides the window.
    ASSERT_TRUE(
        waitForLine(QStringLiteral("[AppWindow] main window isVisible=false — setting activationPolicy to accessory")))
        << output().toStdString();

    const qsizetype before = output().size();
    ASSERT_TRUE(click(QStringLiteral("Plug in")));
    ASSERT_TRUE(
        waitForLine(QStringLiteral("[AppWindow] found window, isVisible=false — calling makeKeyAndOrderFront"), before))
        << output().mid(before).toStdString();
    const QString after = output().mid(before);
    const qsizetype show = after.indexOf(QStringLiteral("[AppWindow] showMainWindow("));
    ASSERT_GE(show, 0);
    const QString showLine = after.mid(show, after.indexOf(u'\n', show) - show);
    EXPECT_TRUE(showLine.startsWith(QStringLiteral("[AppWindow] showMainWindow(hid-connected) windows=["))
        || showLine.startsWith(QStringLiteral("[AppWindow] showMainWindow(usb-connected) windows=[")))
        << showLine.toStdString();
    EXPECT_TRUE(showLine.contains(QStringLiteral("\"main visible=false\""))) << showLine.toStdString();
    ASSERT_TRUE(waitForLine(
        QStringLiteral("[AppWindow] main window isVisible=true — setting activationPolicy to regular"), before));

    ASSERT_TRUE(click(QStringLiteral("Quit")));
    EXPECT_TRUE(korvel.waitForFinished(patienceMs));
}

TEST_F(TrayEndToEnd, APairingNeverAnsweredBringsTheWindowAndReconnectingPairs)
{
    startPanel();
    // The first six Cmd01 go unanswered: the first pairing fails.
    startKorvel({ QStringLiteral("--simulated-unanswered=01:6") });
    ASSERT_TRUE(waitForLine(QStringLiteral("[HID] Pairing failed — no Cmd01 ack after 6 attempts")))
        << output().toStdString();
    ASSERT_TRUE(waitForLine(QStringLiteral("[AppWindow] showMainWindow(pairing-failed) windows=[")));
    EXPECT_FALSE(output().contains(QStringLiteral("hidManager.isConnected → true")));
    ASSERT_TRUE(korvel::test::waitUntil([&] { return !watcher.items.isEmpty(); }, patienceMs));

    // "Please unplug and reconnect the device": done from the tray, and this time it pairs.
    ASSERT_TRUE(click(QStringLiteral("Unplug")));
    ASSERT_TRUE(waitForLine(QStringLiteral("[HID] onDisconnect")));
    ASSERT_TRUE(click(QStringLiteral("Plug in")));
    ASSERT_TRUE(waitForLine(QStringLiteral("[AppWindow] showMainWindow(hid-connected) windows=[")))
        << output().toStdString();
    ASSERT_TRUE(click(QStringLiteral("Quit")));
    EXPECT_TRUE(korvel.waitForFinished(patienceMs));
}

// Started at login before the panel, Korvel shows its icon once the panel is up; its menu speaks
// the user's language.
TEST_F(TrayEndToEnd, APanelThatComesUpLaterGetsTheIconAndTheMenuIsTranslated)
{
    startKorvel({}, { QStringLiteral("LANGUAGE=de"), QStringLiteral("LANG=de_DE.UTF-8"), QStringLiteral("LC_ALL=") });
    ASSERT_TRUE(waitForLine(QStringLiteral("[AppWindow] no system tray yet — waiting for one")))
        << output().toStdString();
    ASSERT_TRUE(waitForLine(QStringLiteral("[AppWindow] MainWindowContent: hidManager.isConnected → true")));
    EXPECT_TRUE(watcher.items.isEmpty());

    startPanel();
    ASSERT_TRUE(waitForLine(QStringLiteral("[AppWindow] system tray appeared — showing the tray icon")))
        << output().toStdString();
    ASSERT_TRUE(korvel::test::waitUntil([&] { return !watcher.items.isEmpty(); }, patienceMs))
        << "the tray never registered";

    const MenuNode root = menu();
    QStringList top;
    for (const auto& child : root.children) {
        if (child.properties.value(QStringLiteral("type")).toString() != u"separator")
            top.append(child.label());
    }
    EXPECT_EQ(top.join(QStringLiteral(" | ")).toStdString(),
        "Korvel öffnen | Beim Anmelden starten | Simuliertes Gerät | Beenden");
    // A demo does not change what the user's login starts.
    const MenuNode* launchAtLogin = root.find(QStringLiteral("Beim Anmelden starten"));
    ASSERT_NE(launchAtLogin, nullptr);
    EXPECT_EQ(launchAtLogin->properties.value(QStringLiteral("enabled"), true).toBool(), false);

    ASSERT_TRUE(click(QStringLiteral("Beenden")));
    EXPECT_TRUE(korvel.waitForFinished(patienceMs));
}

#include "TrayEndToEndTest.moc"
