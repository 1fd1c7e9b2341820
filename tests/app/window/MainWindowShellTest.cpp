#include "WindowFixtures.h"

#include "app/window/MenuBarContent.h"
#include "app/window/SimulatedDeviceMenu.h"
#include "device/sim/SimulatedDevice.h"
#include "support/Coro.h"
#include "support/QuickHarness.h"

#include <QAction>
#include <QMenu>
#include <QQuickItem>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::FakeHIDLink;
using korvel::test::FakeLoginItemService;
using korvel::test::FakeVolumeLink;

namespace {

// Collects every warning Qt reports (QML warnings included) while it exists.
struct WarningCollector {
    static inline QStringList* sink = nullptr;
    QStringList warnings;
    QtMessageHandler previous;
    WarningCollector()
    {
        sink = &warnings;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type != QtDebugMsg && type != QtInfoMsg && sink)
                sink->append(text);
        });
    }
    ~WarningCollector()
    {
        qInstallMessageHandler(previous);
        sink = nullptr;
    }
};

struct Shell : test::ShellFakes {
    log::Capture capture;
    WarningCollector collector;
    int attachCalls = 0;
    QList<bool> windowFlags;
    int quitCalls = 0;
    std::unique_ptr<SimulatedDevice> device;
    std::unique_ptr<MainWindowShell> shell;

    // The window opens on a stored session: the dashboard.
    Shell() { account.signIn(test::ann()); }

    bool load(bool atLogin, bool simulated = false)
    {
        if (simulated)
            device = std::make_unique<SimulatedDevice>(dir.filePath(QStringLiteral("volume")));
        MainWindowShell::Environment env = shellEnvironment();
        env.attachStorage = [this] { ++attachCalls; };
        env.setWindowVisible = [this](bool v) { windowFlags.append(v); };
        env.quit = [this] { ++quitCalls; };
        env.launchedAtLogin = atLogin;
        env.simulatedDevice = device.get();
        shell = std::make_unique<MainWindowShell>(env);
        if (!shell->load()) {
            ADD_FAILURE() << capture.lines().join(u'\n').toStdString();
            return false;
        }
        return test::waitUntil([&] { return attachCalls == 1; }, 5000);
    }
    QStringList menuTexts() const
    {
        QStringList texts;
        for (QAction* a : shell->menuBar()->menu()->actions())
            texts.append(a->isSeparator() ? QStringLiteral("—") : a->text());
        return texts;
    }
};

} // namespace

TEST(MainWindowShell, TheWindowComesUpWithItsContentAndStartTask)
{
    Shell s;
    ASSERT_TRUE(s.load(false));
    QQuickWindow* window = s.shell->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), QStringLiteral("main"));
    EXPECT_EQ(window->title(), QStringLiteral("Korvel"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_GE(window->minimumWidth(), 1200);
    EXPECT_GE(window->minimumHeight(), 620);
    EXPECT_TRUE(s.capture.contains(QStringLiteral("[AppWindow] MainWindowContent.task: hid=false usb=false")));
    EXPECT_EQ(s.windowFlags, QList<bool> { true });
    EXPECT_EQ(s.capture.lines().filter(QStringLiteral("[UpdateChecks] launchUpdateChecks")).size(), 1);
    EXPECT_TRUE(s.collector.warnings.isEmpty()) << s.collector.warnings.join(u'\n').toStdString();

    // On a desktop with a tray, closing the window leaves Korvel running; the window is hidden and
    // can come back.
    s.trayHosts.appear();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(s.windowFlags.back(), false);
    s.hid.setConnected(true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(s.shell->window(), window);
}

TEST(MainWindowShell, StartedAtLoginWithoutADeviceTheWindowStaysHidden)
{
    Shell s;
    ASSERT_TRUE(s.load(true));
    EXPECT_FALSE(s.shell->window()->isVisible());
    EXPECT_TRUE(s.capture.contains(QStringLiteral("[AppWindow] launched at login — hiding main window")));
    EXPECT_EQ(s.windowFlags, QList<bool> { false });
    EXPECT_TRUE(s.capture.lines().filter(QStringLiteral("[UpdateChecks] launchUpdateChecks")).isEmpty());

    s.usb.setConnected(true);
    EXPECT_TRUE(s.shell->window()->isVisible());
    EXPECT_TRUE(s.capture.containsPart(QStringLiteral("[AppWindow] showMainWindow(usb-connected) windows=[")));
    EXPECT_EQ(s.capture.lines().filter(QStringLiteral("[UpdateChecks] launchUpdateChecks")).size(), 1);
}

TEST(MainWindowShell, TrayMenu)
{
    Shell s;
    s.loginService.currentStatus = LoginItemStatus::notRegistered;
    ASSERT_TRUE(s.load(true));
    EXPECT_EQ(s.menuTexts(),
        (QStringList { QStringLiteral("Open Korvel"), QStringLiteral("—"), QStringLiteral("Launch at Login"),
            QStringLiteral("—"), QStringLiteral("Quit") }));
    MenuBarContent& menu = *s.shell->menuBar();

    // First run registered the login item, so the toggle starts checked; it follows the manager.
    EXPECT_TRUE(menu.launchAtLoginAction()->isChecked());
    menu.launchAtLoginAction()->trigger();
    EXPECT_FALSE(s.loginItem->isEnabled());
    EXPECT_EQ(s.loginService.unregisterCalls, 1);
    s.loginService.failRegister = true;
    menu.launchAtLoginAction()->trigger();
    EXPECT_FALSE(menu.launchAtLoginAction()->isChecked()); // put back after the failure

    menu.openAction()->trigger();
    EXPECT_TRUE(s.shell->window()->isVisible());
    EXPECT_FALSE(s.capture.containsPart(QStringLiteral("showMainWindow("))); // "Open Korvel" logs nothing

    menu.quitAction()->trigger();
    EXPECT_EQ(s.quitCalls, 1);
}

// The icon's own click (a left click in an XEmbed tray, the panel's activation of a status
// notifier item) opens the same menu as the right button.
TEST(MainWindowShell, AClickOnTheTrayIconOpensItsMenu)
{
    Shell s;
    ASSERT_TRUE(s.load(false));
    s.trayHosts.appear();
    MenuBarContent& tray = *s.shell->menuBar();
    ASSERT_NE(tray.trayIcon(), nullptr);
    QMenu* menu = tray.menu();
    Q_EMIT tray.trayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(menu->isVisible());
    Q_EMIT tray.trayIcon()->activated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(test::waitUntil([&] { return menu->isVisible(); }, 5000));
    menu->hide();
}

TEST(MainWindowShell, TheSimulatedDeviceMenuOnlyWithTheSimulatedDevice)
{
    {
        Shell s;
        ASSERT_TRUE(s.load(false));
        EXPECT_FALSE(s.menuTexts().contains(QStringLiteral("Simulated device")));
    }
    Shell s;
    ASSERT_TRUE(s.load(false, true));
    EXPECT_EQ(s.menuTexts().indexOf(QStringLiteral("Simulated device")), 3);
    auto* sim = s.shell->menuBar()->menu()->findChild<SimulatedDeviceMenu*>();
    ASSERT_TRUE(sim);
    EXPECT_EQ(sim->plugAction()->text(), QStringLiteral("Unplug"));
    EXPECT_FALSE(sim->endStorageModeAction()->isEnabled());
    const int homeType = s.device->homeType();
    sim->tapAction()->trigger();
    EXPECT_EQ(s.device->homeType(), homeType % 3 + 1);
    sim->plugAction()->trigger();
    EXPECT_FALSE(s.device->isPluggedIn());
    EXPECT_EQ(sim->plugAction()->text(), QStringLiteral("Plug in"));
    EXPECT_FALSE(sim->tapAction()->isEnabled());
    sim->plugAction()->trigger();
    EXPECT_TRUE(s.device->isPluggedIn());
}

TEST(MainWindowShell, AlertsAreDrawnAboveTheContentAndAnswered)
{
    Shell s;
    ASSERT_TRUE(s.load(false));
    auto first = test::start(s.alerts.present({ QStringLiteral("An import is in progress."),
        QStringLiteral("Quit anyway?"), { QStringLiteral("Quit"), QStringLiteral("Cancel") } }));
    auto* layer = s.shell->window()->findChild<QQuickItem*>(QStringLiteral("alertLayer"));
    ASSERT_TRUE(layer);
    ASSERT_TRUE(test::waitUntil([&] { return layer->opacity() == 1.0; }, 3000));
    QQuickItem* cancel = test::findItem(layer, QStringLiteral("alertButton1"));
    ASSERT_TRUE(cancel);
    const QPointF centre = cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2));
    QTest::mouseClick(s.shell->window(), Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(test::waitUntil([&] { return first.done(); }));
    EXPECT_EQ(first.value(), 1);

    auto second = test::start(
        s.alerts.present({ QStringLiteral("Quit?"), QString(), { QStringLiteral("Quit"), QStringLiteral("Cancel") } }));
    ASSERT_TRUE(test::waitUntil([&] { return layer->opacity() == 1.0; }, 3000));
    QTest::keyClick(s.shell->window(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return second.done(); }));
    EXPECT_EQ(second.value(), 0);
    EXPECT_TRUE(s.collector.warnings.isEmpty()) << s.collector.warnings.join(u'\n').toStdString();
}

// Return answers with the default button (the first), Escape with the last ("Cancel") or the only one.
TEST(MainWindowShell, AlertsAnswerReturnAndEscape)
{
    Shell s;
    ASSERT_TRUE(s.load(false));
    auto* layer = s.shell->window()->findChild<QQuickItem*>(QStringLiteral("alertLayer"));
    ASSERT_TRUE(layer);
    struct Case {
        QStringList buttons;
        Qt::Key key;
        int answer;
    };
    const Case cases[] = {
        { { QStringLiteral("Quit"), QStringLiteral("Cancel") }, Qt::Key_Return, 0 },
        { { QStringLiteral("Quit"), QStringLiteral("Cancel") }, Qt::Key_Escape, 1 },
        { { QStringLiteral("OK") }, Qt::Key_Return, 0 },
        { { QStringLiteral("OK") }, Qt::Key_Escape, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons.join(u',').toStdString() + " " + std::to_string(c.key));
        auto answer = test::start(s.alerts.present({ QStringLiteral("Quit?"), QString(), c.buttons }));
        ASSERT_TRUE(test::waitUntil([&] { return layer->opacity() == 1.0; }, 3000));
        QTest::keyClick(s.shell->window(), c.key);
        ASSERT_TRUE(test::waitUntil([&] { return answer.done(); }));
        EXPECT_EQ(answer.value(), c.answer);
        ASSERT_TRUE(test::waitUntil([&] { return layer->opacity() == 0.0; }, 3000));
    }
    EXPECT_TRUE(s.collector.warnings.isEmpty()) << s.collector.warnings.join(u'\n').toStdString();
}

// Where the desktop has no tray, a hidden window could only come back with a second start: its
// close quits through the application's quit path and leaves the window up until the quit is
// carried out. With a tray, closing hides it as before. Ctrl+Q quits on both.
TEST(MainWindowShell, TheWindowsCloseAndCtrlQOnADesktopWithAndWithoutATray)
{
    struct Row {
        const char* desktop;
        bool tray;
        bool closeQuits;
    };
    for (const Row& row : { Row { "with a tray", true, false }, Row { "without a tray", false, true } }) {
        SCOPED_TRACE(row.desktop);
        Shell s;
        s.trayHosts.setPresent(row.tray);
        ASSERT_TRUE(s.load(false));
        EXPECT_EQ(s.shell->hasTray(), row.tray);
        QQuickWindow* window = s.shell->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

        window->close();
        EXPECT_EQ(s.quitCalls, row.closeQuits ? 1 : 0);
        EXPECT_EQ(window->isVisible(), row.closeQuits) << "the window stays while the quit is decided";
        EXPECT_EQ(s.capture.contains(QStringLiteral("[AppWindow] main window closed with no system tray — quitting")),
            row.closeQuits);

        s.shell->showMainWindow(QStringLiteral("test"));
        ASSERT_TRUE(window->isVisible());
        const int before = s.quitCalls;
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(s.quitCalls, before + 1);
        EXPECT_TRUE(s.capture.contains(QStringLiteral("[AppWindow] Ctrl+Q — quitting")));
        // A plain Q is the focused control's.
        QTest::keyClick(window, Qt::Key_Q);
        EXPECT_EQ(s.quitCalls, before + 1);
    }
}

// A tray that comes up after Korvel (a panel started later) takes over: from then on the close hides.
TEST(MainWindowShell, ATrayThatComesUpLaterMakesTheCloseHideTheWindow)
{
    Shell s;
    s.trayHosts.setPresent(false);
    ASSERT_TRUE(s.load(false));
    EXPECT_FALSE(s.shell->hasTray());
    s.trayHosts.appear();
    EXPECT_TRUE(s.shell->hasTray());
    s.shell->window()->close();
    EXPECT_FALSE(s.shell->window()->isVisible());
    EXPECT_EQ(s.quitCalls, 0);
}

// With the simulated device, a strip below the content offers what its tray menu offers: Tab
// reaches its buttons and Space presses them. Without it there is no strip.
TEST(MainWindowShell, TheSimulatedDeviceStripIsReachedByTabAndPressedBySpace)
{
    {
        Shell s;
        ASSERT_TRUE(s.load(false));
        QQuickItem* strip = test::findItem(s.shell->window()->contentItem(), QStringLiteral("simulatedDeviceStrip"));
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->height(), 0);
        EXPECT_EQ(test::findItem(s.shell->window()->contentItem(), QStringLiteral("simulatedPlugButton")), nullptr);
    }
    Shell s;
    ASSERT_TRUE(s.load(false, true));
    QQuickWindow* window = s.shell->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const auto button
        = [&](const char* name) { return test::findItem(window->contentItem(), QString::fromLatin1(name)); };
    QQuickItem* plug = button("simulatedPlugButton");
    ASSERT_NE(plug, nullptr);
    EXPECT_EQ(plug->property("text").toString(), QStringLiteral("Unplug"));
    EXPECT_FALSE(button("simulatedEndStorageModeButton")->isEnabled());
    EXPECT_TRUE(button("simulatedTapButton")->isEnabled());
    // Below the content, at the window's bottom edge, inside the window.
    const QPointF bottom = plug->mapToScene(QPointF(0, plug->height()));
    EXPECT_LE(bottom.y(), window->height());
    EXPECT_GT(bottom.y(), window->height() - 40);

    // Tab goes through the window's controls until it reaches the strip's first button.
    for (int presses = 0; presses < 60 && window->activeFocusItem() != plug; ++presses)
        QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_EQ(window->activeFocusItem(), plug);
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_FALSE(s.device->isPluggedIn());
    EXPECT_EQ(plug->property("text").toString(), QStringLiteral("Plug in"));
    EXPECT_FALSE(button("simulatedTapButton")->isEnabled());

    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(s.device->isPluggedIn());
    EXPECT_EQ(plug->property("text").toString(), QStringLiteral("Unplug"));

    // The next Tab reaches the tap button (end storage mode is off for a device on HID); Space taps
    // the screen, which moves the home screen on to its next theme.
    const int homeType = s.device->homeType();
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_EQ(window->activeFocusItem(), button("simulatedTapButton"));
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_EQ(s.device->homeType(), homeType % 3 + 1);
}
