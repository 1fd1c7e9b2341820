#include "dashboard/DashboardFixture.h"

#include "device/protocol/HIDCmd.h"
#include "firmware/page/FirmwareDashboardModel.h"

#include <QJsonArray>

using namespace korvel;
using namespace korvel::test;
using Item = SidebarItem;

namespace {

class DashboardLifecycle : public DashboardFixture {
protected:
    // Puts an older device into storage mode before the dashboard exists, as a previous run left it.
    void switchToStorageOutsideTheDashboard()
    {
        device->receiveReport(HIDCmd::toReport(HIDCmd::Cmd02));
        advance(50ms);
        ASSERT_FALSE(hid->isConnected());
        advancePastNextScan();
        ASSERT_TRUE(usb->isConnected());
    }
};

} // namespace

TEST_F(DashboardLifecycle, AppearingWithTheHidLinkMarksTheLinkReady)
{
    plugInDevice(QStringLiteral("3.0.0"));
    beginSession();
    model = std::make_unique<MainDashboardModel>(env.get());
    model->appear();
    EXPECT_TRUE(
        capture.contains(QStringLiteral("[MainDashboardView] onAppear — hid.isConnected=true, usb.isConnected=true")));
    EXPECT_TRUE(model->isHIDReady());
    EXPECT_EQ(model->selected(), Item::worldTime);
    EXPECT_FALSE(model->showLogoutConfirm() || model->showAccountDialog() || model->showForgotPassword()
        || model->showSystemLibraryTip() || model->showStorageModeWarning() || model->showSyncDoneCard());
}

TEST_F(DashboardLifecycle, AppearingWithOnlyTheVolumeOpensPhotos)
{
    plugInDevice(QStringLiteral("1.4"));
    switchToStorageOutsideTheDashboard();
    showDashboard();
    EXPECT_TRUE(
        capture.contains(QStringLiteral("[MainDashboardView] onAppear — hid.isConnected=false, usb.isConnected=true")));
    EXPECT_EQ(model->selected(), Item::photos);
    EXPECT_FALSE(model->isHIDReady());
    EXPECT_EQ(session->timeSender().connectedAt(), std::nullopt);
}

TEST_F(DashboardLifecycle, UnplugHidesTheWindowTwoSecondsAfterTheLastLinkWent)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showDashboard();
    model->clickRow(Item::theme);
    ASSERT_EQ(model->selected(), Item::theme);

    // The HID link goes at once, the volume with the next scan half a second later.
    advancePastNextScan();
    advance(1500ms);
    device->unplug();
    clock.settle();
    EXPECT_TRUE(capture.contains(QStringLiteral(
        "[MainDashboardView] hidManager.isConnected → false; mainWindow.isVisible=true, isMiniaturized=false")));
    EXPECT_FALSE(model->isHIDReady());
    advance(untilNextScan());
    ASSERT_FALSE(usb->isConnected());

    advance(2s - 1ms);
    EXPECT_TRUE(window.visible) << "the volume's check replaced the HID link's";
    EXPECT_EQ(model->selected(), Item::theme);
    const int checksBeforeTheWarning = updateLaunches();
    advance(1ms);
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(window.orderOutCalls, 1);
    EXPECT_TRUE(capture.contains(QStringLiteral("[MainDashboardView] triggerWarning — ordering out main window")));
    EXPECT_EQ(hid->firmwareVersion(), std::nullopt);
    EXPECT_EQ(model->selected(), Item::worldTime);
    EXPECT_GT(updateLaunches(), checksBeforeTheWarning) << "the cleared version launches the checks";

    advance(10s);
    EXPECT_EQ(window.orderOutCalls, 1) << "a finished check does not run again";
}

// On a desktop without a tray the window could not come back once hidden: the unplug goes back to
// World Time and forgets the version, and the window stays.
TEST_F(DashboardLifecycle, WithoutATrayTheUnplugLeavesTheWindowUpOnWorldTime)
{
    window.tray = false;
    plugInDevice(QStringLiteral("3.0.0"));
    showDashboard();
    model->clickRow(Item::theme);
    device->unplug();
    clock.settle();
    advance(5s);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(window.orderOutCalls, 0);
    EXPECT_EQ(model->selected(), Item::worldTime);
    EXPECT_EQ(hid->firmwareVersion(), std::nullopt);
    EXPECT_TRUE(
        capture.contains(QStringLiteral("[MainDashboardView] triggerWarning — no system tray: the main window stays")));
    EXPECT_FALSE(capture.containsPart(QStringLiteral("ordering out main window")));
}

// A failure on the page holds the device's going until it is dismissed: the page and the window stay
// however long both links are away, and go once it is read. A link that returns meanwhile ends it.
TEST_F(DashboardLifecycle, AFailureShownHoldsTheUnplugUntilItIsDismissed)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showDashboard();
    model->clickRow(Item::theme);
    model->pageHost()->setShowingFailure(true);
    device->unplug();
    clock.settle();
    advance(10s);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(model->selected(), Item::theme);
    EXPECT_EQ(
        capture.count(QStringLiteral("[MainDashboardView] device gone — waiting until the failure shown is dismissed")),
        1);

    model->pageHost()->setShowingFailure(false);
    clock.settle();
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(window.orderOutCalls, 1);
    EXPECT_EQ(model->selected(), Item::worldTime);

    // Again, but the device comes back before the failure is read: nothing goes afterwards.
    window.visible = true;
    model->clickRow(Item::about);
    model->pageHost()->setShowingFailure(true);
    device->plugIn();
    advance(2s);
    ASSERT_TRUE(hid->isConnected());
    device->unplug();
    clock.settle();
    advance(5s);
    EXPECT_EQ(
        capture.count(QStringLiteral("[MainDashboardView] device gone — waiting until the failure shown is dismissed")),
        2);
    device->plugIn();
    advance(2s);
    ASSERT_TRUE(hid->isConnected());
    model->pageHost()->setShowingFailure(false);
    clock.settle();
    advance(5s);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(window.orderOutCalls, 1);
    EXPECT_EQ(model->selected(), Item::about);
}

TEST_F(DashboardLifecycle, TheHidLinkComingBackWithinTwoSecondsChangesNothing)
{
    plugInDevice(QStringLiteral("2.0"));
    showDashboard();
    device->unplug();
    clock.settle();
    EXPECT_FALSE(model->isHIDReady());
    advance(1500ms);
    device->plugIn();
    advance(500ms);
    ASSERT_TRUE(hid->isConnected());
    EXPECT_TRUE(model->isHIDReady());
    advance(5s);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(window.orderOutCalls, 0);
    // The sender was told of both: the first connection's burst never ran, the second one's did.
    EXPECT_EQ(capture.count(QStringLiteral("[WorldTime] Cmd06 send 5/5, 1 cities")), 1);
    EXPECT_FALSE(session->timeSender().isBurstPending());
}

TEST_F(DashboardLifecycle, AnOlderDeviceUnpluggedHidesExactlyTwoSecondsLater)
{
    plugInDevice(QStringLiteral("2.0"));
    showDashboard();
    device->unplug();
    clock.settle();
    advance(2s - 1ms);
    EXPECT_TRUE(window.visible);
    advance(1ms);
    EXPECT_FALSE(window.visible);
}

TEST_F(DashboardLifecycle, ADualModeDeviceKeepingItsVolumeStaysShown)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showDashboard();
    // The HID interface drops on its own; the volume stays.
    Q_EMIT device->hidDetached(device->hidInfo());
    clock.settle();
    ASSERT_FALSE(hid->isConnected());
    advance(5s);
    EXPECT_TRUE(window.visible);
    EXPECT_FALSE(model->isHIDReady());
    Q_EMIT device->hidAttached(device->hidInfo());
    advance(500ms);
    EXPECT_TRUE(model->isHIDReady());
}

TEST_F(DashboardLifecycle, OlderDeviceSwitchingToStorageAndBack)
{
    plugInDevice(QStringLiteral("1.4"));
    showDashboard();
    model->clickRow(Item::photos);
    advance(50ms);
    ASSERT_FALSE(hid->isConnected()) << "the device left HID for its volume";
    EXPECT_TRUE(model->isHIDReady()) << "an intended drop keeps the bookkeeping";
    EXPECT_TRUE(model->isSwitchingToStorage());

    advancePastNextScan();
    ASSERT_TRUE(usb->isConnected());
    EXPECT_FALSE(model->isSwitchingToStorage());
    advance(5s);
    EXPECT_TRUE(window.visible) << "no check started for the switch";

    // The user ends storage mode on the device: the HID link returns at once, the volume goes
    // with the next scan and its check finds the link up.
    device->endStorageMode();
    advancePastNextScan();
    ASSERT_TRUE(hid->isConnected());
    ASSERT_FALSE(usb->isConnected());
    advance(5s);
    EXPECT_TRUE(window.visible);
    EXPECT_EQ(window.orderOutCalls, 0);
}

TEST_F(DashboardLifecycle, EndingStorageModeWithoutTheHidLinkHidesTheWindow)
{
    plugInDevice(QStringLiteral("1.4"));
    showDashboard();
    model->clickRow(Item::photos);
    advancePastNextScan();
    ASSERT_TRUE(usb->isConnected());

    device->setOpenFailure(HIDTransport::ErrorExclusiveAccess);
    device->endStorageMode();
    advance(untilNextScan());
    ASSERT_FALSE(usb->isConnected());
    ASSERT_FALSE(hid->isConnected());
    advance(2s - 1ms);
    EXPECT_TRUE(window.visible);
    advance(1ms);
    EXPECT_FALSE(window.visible);
    EXPECT_EQ(model->selected(), Item::worldTime);
}

TEST_F(DashboardLifecycle, AFirmwareOperationHoldsTheDisconnectChecksBack)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showDashboard();
    model->setFirmwareOperationInProgress(true);
    EXPECT_TRUE(updates.isDeviceOperationInProgress());
    EXPECT_TRUE(model->isBusy());

    device->unplug();
    advancePastNextScan();
    ASSERT_FALSE(usb->isConnected());
    advance(10s);
    EXPECT_TRUE(window.visible);
    EXPECT_TRUE(model->isHIDReady()) << "the drop is part of the operation";

    model->setFirmwareOperationInProgress(false);
    EXPECT_FALSE(updates.isDeviceOperationInProgress());
}

TEST_F(DashboardLifecycle, TheDevicePageRunsOnTheDashboardsFirmwareOperation)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showDashboard();
    FirmwareDashboardModel page;
    page.setDashboard(model->pageHost());
    std::vector<bool> changes;
    QObject::connect(&model->firmwareOperation(), &FirmwareOperation::runningChanged,
        [&](bool running) { changes.push_back(running); });

    // What the dashboard holds, the page reads: no second operation starts beside it.
    model->setFirmwareOperationInProgress(true);
    EXPECT_TRUE(page.isOperationInProgress());
    capture.clear();
    page.startFirmwareUpdate(FirmwareInfo { 1, QStringLiteral("3.1.0"), {}, {}, std::nullopt });
    EXPECT_EQ(capture.lines().filter(QStringLiteral("an operation is running — the new update is ignored")).size(), 1)
        << capture.lines().join(u'\n').toStdString();
    model->setFirmwareOperationInProgress(false);
    EXPECT_FALSE(page.isOperationInProgress());

    // What the page runs, the dashboard and the forced-update screen follow. Without a firmware
    // service the run ends at once.
    changes.clear();
    page.startFirmwareUpdate(FirmwareInfo { 1, QStringLiteral("3.1.0"), {}, {}, std::nullopt });
    clock.settle();
    EXPECT_EQ(changes, (std::vector<bool> { true, false }));
    EXPECT_FALSE(model->isBusy());
    EXPECT_FALSE(updates.isDeviceOperationInProgress());
}

TEST_F(DashboardLifecycle, FirmwareVersionChangesScheduleASyncLaunchChecksAndLeaveTheThemePage)
{
    plugInDevice(QStringLiteral("2.0"));
    showDashboard();
    model->clickRow(Item::theme);
    ASSERT_EQ(model->selected(), Item::theme);
    advance(1s);
    ASSERT_TRUE(waitUntil([&] { return !deviceReports.reports.isEmpty(); }));
    const auto reportsBefore = deviceReports.reports.size();
    const int checksBefore = updateLaunches();

    // A device with older firmware takes its place within the grace period.
    device->unplug();
    device->setFirmwareVersion(QStringLiteral("1.4"));
    advance(500ms);
    device->plugIn();
    advance(500ms);
    ASSERT_EQ(hid->firmwareVersion(), QStringLiteral("1.4"));
    EXPECT_EQ(model->selected(), Item::worldTime);
    EXPECT_FALSE(model->visibleItems().contains(Item::theme));
    EXPECT_GT(updateLaunches(), checksBefore) << "the new version launches the checks";
    advance(1s);
    ASSERT_TRUE(waitUntil([&] { return deviceReports.reports.size() > reportsBefore; }));
    EXPECT_EQ(deviceReports.reports.back().value(QStringLiteral("device_firmware_version")).toString(),
        QStringLiteral("1.4"));
    EXPECT_TRUE(window.visible);
}

TEST_F(DashboardLifecycle, APageChangeClosesTheCropEditor)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showDashboard();
    model->clickRow(Item::photos);
    model->setMediaEditing(true);
    EXPECT_TRUE(model->isBusy());
    EXPECT_FALSE(model->isRowEnabled(Item::photos));

    // Unplugged with the editor open: back on World Time, and the editor is gone with its page.
    device->unplug();
    advance(5s);
    EXPECT_EQ(model->selected(), Item::worldTime);
    EXPECT_FALSE(model->isMediaEditing());
    EXPECT_FALSE(model->isBusy());
}

TEST_F(DashboardLifecycle, TheHidLinkComingUpClosesTheWarningAndTheSyncCard)
{
    plugInDevice(QStringLiteral("1.4"));
    switchToStorageOutsideTheDashboard();
    showDashboard();
    model->clickRow(Item::worldTime);
    EXPECT_TRUE(model->showStorageModeWarning());
    model->syncAnimationDone();
    EXPECT_TRUE(model->showSyncDoneCard());

    device->endStorageMode();
    advance(500ms);
    ASSERT_TRUE(hid->isConnected());
    EXPECT_FALSE(model->showStorageModeWarning());
    EXPECT_FALSE(model->showSyncDoneCard());
    EXPECT_TRUE(model->isHIDReady());
}

TEST_F(DashboardLifecycle, ACheckCancelledByTheLinkComingBackNeverActs)
{
    plugInDevice(QStringLiteral("1.4"));
    showDashboard();
    advancePastNextScan();

    // The HID link flaps just before a scan, then the user opens Photos just before the first
    // check would have run: the switch to storage drops the link again, and the volume only shows
    // at the scan after the check's time.
    advance(1900ms);
    device->unplug();
    advance(300ms);
    device->plugIn();
    advance(1600ms);
    ASSERT_TRUE(hid->isConnected());
    model->clickRow(Item::photos);
    advance(50ms);
    ASSERT_FALSE(hid->isConnected());
    ASSERT_FALSE(usb->isConnected());
    advance(100ms); // past the time of the cancelled check
    EXPECT_TRUE(window.visible);
    advancePastNextScan();
    EXPECT_TRUE(usb->isConnected());
    EXPECT_EQ(window.orderOutCalls, 0);
}
