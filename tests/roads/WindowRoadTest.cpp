#include "MediaRoadFixture.h"

#include "pagekit/SidebarItem.h"

#include <QSignalSpy>

using namespace korvel;
using namespace korvel::test;

namespace {

// The main window on a desktop with a tray and on one without: how it closes, quits and outlives an
// unplug, through the whole application, with the simulated device's own controls in the window.
class WindowRoad : public MediaRoadFixture {
protected:
    SidebarItem selected() const { return dashboard()->property("selected").value<SidebarItem>(); }
};

enum class Act { closeWindow, ctrlQ, unplugFromTheWindow };

struct WindowRow {
    const char* name;
    bool tray;
    Act act;
    bool quits; // the application ends (its quit path says terminate)
    bool windowShown; // the window is still up afterwards
};

class WindowActs : public WindowRoad, public ::testing::WithParamInterface<WindowRow> { };

} // namespace

// Each act on the About page of the dual-mode device, on either desktop.
TEST_P(WindowActs, OnEitherDesktop)
{
    const WindowRow& row = GetParam();
    trayHosts.setPresent(row.tray);
    start(QStringLiteral("3.0.0"));
    EXPECT_EQ(app->shell()->hasTray(), row.tray);
    ASSERT_TRUE(openPage("about"));
    ASSERT_TRUE(runUntil([&] { return selected() == SidebarItem::about; }));
    QSignalSpy terminate(&app->launchDelegate(), &AppLaunchDelegate::terminate);

    switch (row.act) {
    case Act::closeWindow:
        window()->close();
        break;
    case Act::ctrlQ:
        QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
        break;
    case Act::unplugFromTheWindow:
        ASSERT_TRUE(click("simulatedPlugButton"));
        ASSERT_TRUE(runUntil([&] { return !device().isPluggedIn() && !app->hidManager().isConnected(); }));
        // Both links gone for the dashboard's 2 s, and a while longer.
        ASSERT_TRUE(
            runUntil([&] { return capture.containsPart(QStringLiteral("[MainDashboardView] triggerWarning — ")); }));
        runFor(3s);
        EXPECT_EQ(selected(), SidebarItem::worldTime);
        EXPECT_EQ(capture.contains(QStringLiteral("[MainDashboardView] triggerWarning — ordering out main window")),
            row.tray);
        EXPECT_EQ(capture.contains(
                      QStringLiteral("[MainDashboardView] triggerWarning — no system tray: the main window stays")),
            !row.tray);
        break;
    }
    if (row.quits) {
        ASSERT_TRUE(runUntil([&] { return terminate.count() == 1; }));
        EXPECT_TRUE(capture.contains(QStringLiteral("[Launch] quit requested (Quit)")));
    } else {
        runFor(3s);
        EXPECT_EQ(terminate.count(), 0);
    }
    EXPECT_EQ(window()->isVisible(), row.windowShown);
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowActs,
    ::testing::Values(WindowRow { "CloseWithATrayHides", true, Act::closeWindow, false, false },
        WindowRow { "CloseWithoutATrayQuits", false, Act::closeWindow, true, true },
        WindowRow { "CtrlQWithATrayQuits", true, Act::ctrlQ, true, true },
        WindowRow { "CtrlQWithoutATrayQuits", false, Act::ctrlQ, true, true },
        WindowRow { "UnplugWithATrayHides", true, Act::unplugFromTheWindow, false, false },
        WindowRow { "UnplugWithoutATrayStays", false, Act::unplugFromTheWindow, false, true }),
    [](const ::testing::TestParamInfo<WindowRow>& info) { return std::string(info.param.name); });

// Without a tray, closing the window on Photos quits the way the tray's Quit does: the storage the
// computer holds goes back to the device (Cmd0A) before Korvel ends.
TEST_F(WindowRoad, ClosingTheWindowWithoutATrayHandsTheStorageBackFirst)
{
    trayHosts.setPresent(false);
    start(QStringLiteral("3.0.0"));
    ASSERT_NO_FATAL_FAILURE(openMediaPage("photos"));
    device().clearReceivedFrames();
    QSignalSpy terminate(&app->launchDelegate(), &AppLaunchDelegate::terminate);

    window()->close();
    ASSERT_TRUE(runUntil([&] { return terminate.count() == 1; }));
    EXPECT_TRUE(device().receivedCommands().contains(HIDCmd::code::storageLeave));
    EXPECT_FALSE(device().storageGrantedToHost());
    EXPECT_TRUE(capture.containsPart(QStringLiteral("[StorageAccess] quitting — releasing storage")));
    EXPECT_TRUE(window()->isVisible());
}

// The older device switched to storage by Photos leaves storage mode from the window's own strip,
// as the user would on the device: it pairs again and World Time opens.
TEST_F(WindowRoad, TheOlderDeviceLeavesStorageModeFromTheWindow)
{
    start(QStringLiteral("2.1.0"));
    EXPECT_FALSE(item("simulatedEndStorageModeButton")->isEnabled());
    ASSERT_TRUE(openPage("photos"));
    ASSERT_TRUE(runUntil([&] { return device().inStorageMode() && !app->hidManager().isConnected(); }));
    ASSERT_TRUE(runUntil([&] { return item("simulatedEndStorageModeButton")->isEnabled(); }));
    EXPECT_FALSE(item("simulatedTapButton")->isEnabled());
    shot(QStringLiteral("8-01-simulated-device-strip-storage-mode"));

    ASSERT_TRUE(click("simulatedEndStorageModeButton"));
    ASSERT_TRUE(runUntil([&] { return app->hidManager().postPairingDone(); }));
    EXPECT_FALSE(device().inStorageMode());
    EXPECT_FALSE(item("simulatedEndStorageModeButton")->isEnabled());
    ASSERT_TRUE(openPage("worldTime"));
    ASSERT_TRUE(runUntil([&] { return selected() == SidebarItem::worldTime; }));
}
