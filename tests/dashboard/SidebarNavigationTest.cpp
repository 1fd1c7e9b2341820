/*
 * Drives the dashboard model with sidebar clicks, hovers and dialog actions while a test device is
 * plugged in, and checks the selection, the row states, the frames the device received and the
 * log. Each test plugs in a device with a chosen firmware version before it shows the dashboard,
 * because the rows and the links follow from that version: here 1.4 and 2.0 swap the HID link for
 * the volume, while 3.0.0 offers both at once. Frames and log lines are cleared just before the
 * step under test, so that only its own effects are counted. Link changes show up only after the
 * clock has been moved on.
 */
#include "dashboard/DashboardFixture.h"
#include "dashboard/SidebarNames.h"

#include "dashboard/StorageGauge.h"
#include "device/protocol/HIDCmd.h"

using namespace korvel;
using namespace korvel::test;
using Item = SidebarItem;

namespace {

class SidebarNavigation : public DashboardFixture {
protected:
    // Keeps the model's order, so comparing the joined names checks the order of the rows as well
    // as which ones are there.
    QList<SidebarItem> listedRows() const
    {
        QList<SidebarItem> items;
        for (const auto& row : model->rows()->rows())
            items << row.item;
        return items;
    }
    QList<SidebarItem> enabledRows() const
    {
        QList<SidebarItem> items;
        for (const auto& row : model->rows()->rows())
            if (row.enabled)
                items << row.item;
        return items;
    }
    // Callers read one field at once and do not keep the reference, since the next click or hover
    // can change the rows.
    const SidebarRowsModel::Row& row(SidebarItem item) const
    {
        for (const auto& r : model->rows()->rows())
            if (r.item == item)
                return r;
        // The function has to return a reference even when the row is missing. ADD_FAILURE is used
        // because the ASSERT macros work only in functions that return void; the test then goes on
        // with a default row.
        static const SidebarRowsModel::Row none {};
        ADD_FAILURE() << "row not listed: " << sidebarCaseName(item).toStdString();
        return none;
    }
    // Clicking a media row makes the model send the switch command, after which the HID link goes
    // and the volume comes. Needs a shown dashboard and a device that is not dual mode, since a
    // dual-mode one is sent no such command and keeps its HID link. Leaves photos selected, which
    // callers rely on. A failed assertion ends only this helper, not the calling test.
    void enterStorageModeFromTheDashboard()
    {
        model->clickRow(Item::photos);
        advancePastNextScan();
        ASSERT_TRUE(usb->isConnected());
        ASSERT_FALSE(hid->isConnected());
    }
};

} // namespace

TEST_F(SidebarNavigation, RowsFollowTheDevice)
{
    struct Case {
        const char* what;
        const char* firmware;
        // Runs after the dashboard is shown, to bring the device into the state that the case is
        // about.
        std::function<void()> setUp;
        const char* listed;
        const char* enabled;
    };
    const Case cases[] = {
        { "older device, HID link", "1.4", [] {}, "worldTime photos videos background firmware feedback about",
            "worldTime photos videos background firmware feedback about" },
        { "theme-capable device", "2.0", [] {}, "worldTime photos videos background theme firmware feedback about",
            "worldTime photos videos background theme firmware feedback about" },
        // The version read over HID stays after the link drops, so Theme stays listed.
        { "older device in storage mode", "2.0", [this] { enterStorageModeFromTheDashboard(); },
            "worldTime photos videos background theme firmware feedback about",
            "worldTime photos videos background theme firmware feedback about" },
        { "no device (version forgotten)", "2.0",
            [this] {
                // The loss is noticed only after some time, hence the 3 seconds. Theme then leaves
                // the list because the version is forgotten with the device, and only the two rows
                // that need no device stay enabled.
                device->unplug();
                advance(3s);
            },
            "worldTime photos videos background firmware feedback about", "worldTime about" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Called by hand so that each case starts without the device and dashboard of the one
        // before. The test framework calls it once more after the last case, so it has to bear
        // repeated calls, the first of them before this test has plugged anything in.
        TearDown();
        plugInDevice(QString::fromLatin1(c.firmware));
        showDashboard();
        c.setUp();
        EXPECT_EQ(sidebarNames(listedRows()), QString::fromLatin1(c.listed));
        EXPECT_EQ(sidebarNames(enabledRows()), QString::fromLatin1(c.enabled));
    }
}

TEST_F(SidebarNavigation, OlderDeviceSwitchesToStorageForAMediaPage)
{
    plugInDevice(QStringLiteral("1.4"));
    showDashboard();
    // Drops what connecting and showing the dashboard produced, so the exact counts below belong
    // to the click alone.
    device->clearReceivedFrames();
    capture.clear();

    model->clickRow(Item::photos);
    EXPECT_EQ(capture.lines().filter(QStringLiteral("[Nav]")),
        (QStringList { QStringLiteral("[Nav] tapped photos hid=true usb=false isStorageOnly=false"),
            QStringLiteral("[Nav] sending switchToDisk (Cmd02)") }));
    const auto frames = device->receivedFrames(0x02);
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].raw, HIDCmd::toReport(HIDCmd::Cmd02));
    // Spells out the first bytes as sent. The check above builds its expectation with toReport, so
    // it would not notice a mistake inside toReport itself.
    EXPECT_EQ((std::array { frames[0].raw[0], frames[0].raw[1], frames[0].raw[2], frames[0].raw[3] }),
        (std::array<std::uint8_t, 4> { 0x5A, 0x04, 0x02, 0x00 }));
    // The selection moves at once, before the volume is there; the busy state covers the wait in
    // between.
    EXPECT_EQ(model->selected(), Item::photos);
    EXPECT_TRUE(model->isBusy());
    EXPECT_EQ(sidebarNames(enabledRows()), QString()) << "every row waits for a link to come back";
    EXPECT_TRUE(row(Item::photos).highlighted) << "the selected row keeps its highlight";

    model->clickRow(Item::worldTime);
    EXPECT_EQ(model->selected(), Item::photos) << "a disabled row ignores clicks";

    // Only the volume comes back: the storage-only rules apply.
    advancePastNextScan();
    ASSERT_TRUE(usb->isConnected());
    EXPECT_FALSE(model->isBusy());
    // Still the one frame from the click: the return of the volume must not trigger a second
    // switch.
    EXPECT_EQ(device->receivedFrames(0x02).size(), 1);
}

TEST_F(SidebarNavigation, StorageOnlyDeviceWarnsForPagesThatNeedTheHidLink)
{
    plugInDevice(QStringLiteral("2.0"));
    showDashboard();
    enterStorageModeFromTheDashboard();
    device->clearReceivedFrames();

    // These pages need the HID link, which is gone in storage mode. The click is answered with a
    // warning, and photos, selected by the helper above, stays selected.
    for (auto item : { Item::worldTime, Item::theme, Item::firmware }) {
        SCOPED_TRACE(sidebarCaseName(item).toStdString());
        capture.clear();
        // Clicking the firmware row normally launches an update check, so the count is taken first
        // to show that the warning comes before any launch.
        const int checksBefore = updateLaunches();
        model->clickRow(item);
        EXPECT_TRUE(capture.contains(
            QStringLiteral("[Nav] tapped %1 hid=false usb=true isStorageOnly=true").arg(sidebarCaseName(item))));
        EXPECT_TRUE(model->showStorageModeWarning());
        EXPECT_EQ(model->selected(), Item::photos);
        EXPECT_EQ(updateLaunches(), checksBefore) << "no update check";
        model->dismissStorageModeWarning();
        EXPECT_FALSE(model->showStorageModeWarning());
        EXPECT_EQ(model->selected(), Item::photos) << "confirming changes nothing else";
    }

    // Feedback opens without the HID link, so the selection moves and no warning stands in the
    // way.
    model->clickRow(Item::feedback);
    EXPECT_EQ(model->selected(), Item::feedback);
    capture.clear();
    // Coming back to a media page would call for the switch command, but the device is already in
    // storage mode and there is no HID link to send it over. The model logs the skip and does not
    // turn busy, since no link change is coming.
    model->clickRow(Item::videos);
    EXPECT_EQ(model->selected(), Item::videos);
    EXPECT_TRUE(capture.contains(QStringLiteral("[Nav] skipped switchToDisk — hid not connected")));
    EXPECT_TRUE(device->receivedFrames().isEmpty());
    EXPECT_FALSE(model->isBusy());
}

// With both links up, the media page can open straight away: no switch command, no wait and no
// busy state.
TEST_F(SidebarNavigation, DualModeDeviceSendsNothingOnNavigation)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showDashboard();
    device->clearReceivedFrames();
    capture.clear();
    model->clickRow(Item::videos);
    EXPECT_EQ(capture.lines().filter(QStringLiteral("[Nav]")),
        (QStringList { QStringLiteral("[Nav] tapped videos hid=true usb=true isStorageOnly=false"),
            QStringLiteral("[Nav] dual mode — no Cmd02 on navigation") }));
    EXPECT_TRUE(device->receivedFrames(0x02).isEmpty());
    EXPECT_FALSE(model->isBusy());
}

// The three media rows share one page kind, so only the title tells them apart. worldTime comes
// last because the dashboard opens on it; clicked first, it would not show a change of page.
TEST_F(SidebarNavigation, EachRowShowsItsPageWithItsTitle)
{
    using Kind = PageKind;
    const struct {
        Item item;
        Kind kind;
        const char* title;
    } cases[] = {
        { Item::photos, Kind::Media, "Photo Management" },
        { Item::videos, Kind::Media, "Video Management" },
        { Item::background, Kind::Media, "Background Management" },
        { Item::theme, Kind::Theme, "Theme" },
        { Item::firmware, Kind::Firmware, "Device Management" },
        { Item::feedback, Kind::Feedback, "Feedback" },
        { Item::about, Kind::About, "About" },
        { Item::worldTime, Kind::WorldTime, "World Time" },
    };
    plugInDevice(QStringLiteral("3.0.0"));
    showDashboard();
    for (const auto& c : cases) {
        SCOPED_TRACE(sidebarCaseName(c.item).toStdString());
        model->clickRow(c.item);
        // Lets work queued by the click finish before the page is read.
        clock.settle();
        ASSERT_EQ(model->selected(), c.item);
        EXPECT_EQ(model->pageKind(), c.kind);
        EXPECT_EQ(model->pageTitle(), QString::fromUtf8(c.title));
    }
}

TEST_F(SidebarNavigation, DeviceAndAboutLaunchTheUpdateChecksEachTime)
{
    plugInDevice(QStringLiteral("2.0"));
    showDashboard();
    // Showing the dashboard may launch checks of its own, so the test counts from here.
    const int appChecks = updateLaunches();
    for (auto item : { Item::firmware, Item::about, Item::about, Item::feedback, Item::worldTime }) {
        model->clickRow(item);
        clock.settle();
    }
    // One click on firmware and two on about make three. The second about click hits a row that is
    // already selected and still counts, while feedback and worldTime add nothing.
    EXPECT_EQ(updateLaunches(), appChecks + 3);
    // The firmware check asks the server at most once a minute.
    const auto firmwareLookups = firmwareLookup.versions().size();
    EXPECT_GE(firmwareLookups, 1);
    // Moves past the limit, so the next click on about is allowed exactly one more lookup.
    advance(FirmwareUpdateManager::checkInterval);
    model->clickRow(Item::about);
    clock.settle();
    EXPECT_EQ(firmwareLookup.versions().size(), firmwareLookups + 1);
    // Filtering by the device's version leaves the count unchanged, so every lookup carried that
    // version.
    EXPECT_EQ(firmwareLookup.versions().filter(QStringLiteral("2.0")).size(), firmwareLookup.versions().size());
}

TEST_F(SidebarNavigation, HoverHighlightsEnabledRowsAndSurvivesAQuickMove)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showDashboard();
    model->hoverEntered(Item::photos);
    EXPECT_TRUE(row(Item::photos).highlighted);
    // Entering the next row before leaving the first keeps the next one's highlight.
    model->hoverEntered(Item::videos);
    // The late exit names photos while videos is already hovered, so it has to be ignored. An exit
    // clears the hover only for the row that currently holds it.
    model->hoverExited(Item::photos);
    EXPECT_EQ(model->hoveredSidebarItem(), Item::videos);
    EXPECT_TRUE(row(Item::videos).highlighted);
    EXPECT_FALSE(row(Item::photos).highlighted);
    model->hoverExited(Item::videos);
    EXPECT_EQ(model->hoveredSidebarItem(), std::nullopt);

    // Media editing disables the rows, which separates the two reasons for a highlight: hovering
    // needs an enabled row, being selected does not.
    model->setMediaEditing(true);
    model->hoverEntered(Item::about);
    EXPECT_FALSE(row(Item::about).highlighted) << "a disabled row draws no hover";
    EXPECT_TRUE(row(Item::worldTime).highlighted) << "the selected row keeps its highlight";
}

TEST_F(SidebarNavigation, HeaderAccountAndSignOut)
{
    plugInDevice(QStringLiteral("3.0.0"));
    AuthUser user;
    user.id = 7;
    user.email = QStringLiteral("ada@example.com");
    account.signIn(user);
    showDashboard();
    EXPECT_EQ(model->userName(), QStringLiteral("ada"));

    model->openAccountDialog();
    EXPECT_TRUE(model->showAccountDialog());
    // Swaps one dialog for the other, so the two are never open together.
    model->forgotPasswordFromAccountDialog();
    EXPECT_FALSE(model->showAccountDialog());
    EXPECT_TRUE(model->showForgotPassword());
    model->setShowForgotPassword(false);
    EXPECT_FALSE(model->showAccountDialog()) << "closing the sheet leaves the account dialog closed";

    // Signing out is offered while the rows are busy, and Cancel changes nothing.
    model->setFirmwareOperationInProgress(true);
    model->requestSignOut();
    EXPECT_TRUE(model->showLogoutConfirm());
    model->cancelSignOut();
    EXPECT_FALSE(model->showLogoutConfirm());
    EXPECT_TRUE(auth.isAuthenticated());

    // Asks again after a cancel, which also shows that cancelling does not keep the dialog from
    // opening later.
    model->requestSignOut();
    model->confirmSignOut();
    EXPECT_FALSE(auth.isAuthenticated());
    EXPECT_EQ(model->userName(), QString());
    EXPECT_TRUE(model->showLogoutConfirm()) << "the dialog goes with the dashboard";
}

TEST_F(SidebarNavigation, SyncDoneCardFollowsTheMediaPage)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showDashboard();
    model->syncAnimationDone();
    EXPECT_TRUE(model->showSyncDoneCard());
    // Adding media hides a card left over from the sync before it; otherwise the old result would
    // show beside the new banner.
    model->mediaAdded();
    EXPECT_FALSE(model->showSyncDoneCard()) << "a new banner starts with the card hidden";
    model->syncAnimationDone();
    model->dismissSyncDoneCard();
    EXPECT_FALSE(model->showSyncDoneCard());

    model->showLibraryTip();
    EXPECT_TRUE(model->showSystemLibraryTip());
    const auto steps = MainDashboardModel::systemLibraryTipSteps();
    ASSERT_EQ(steps.size(), 5);
    // The ids count from 1 while the list counts from 0, so index 0 carries id 1 and index 4
    // carries id 5.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(steps[i].toMap().value(QStringLiteral("id")).toInt(), i + 1);
}

TEST_F(SidebarNavigation, StorageGaugeFollowsTheVolume)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showDashboard();
    // The volume's size can arrive later than the link, so the test waits for a real total before
    // comparing.
    ASSERT_TRUE(waitUntil([&] { return usb->volumeTotal() > 0; }));
    EXPECT_TRUE(model->showsStorageGauge());
    // The expected caption and fraction come from StorageGauge itself. This checks that the model
    // passes on the right volume figures, not how they are formatted.
    EXPECT_EQ(model->storageCaption(), StorageGauge::caption(usb->volumeAvailable(), usb->volumeTotal()));
    EXPECT_DOUBLE_EQ(model->storageFraction(), StorageGauge::fillFraction(usb->volumeAvailable(), usb->volumeTotal()));

    device->unplug();
    advancePastNextScan();
    EXPECT_FALSE(model->showsStorageGauge());
}

// A dual-mode device's storage is the computer's while a media page is shown.
TEST_F(SidebarNavigation, MediaPagesAcquireTheStorageAndLeavingHandsItBack)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showDashboard();
    advance(1s); // the new session's reset (Cmd0A) is done
    device->clearReceivedFrames();

    model->clickRow(Item::photos);
    ASSERT_TRUE(clock.advanceUntil([&] { return device->storageGrantedToHost(); }, 3s));
    // 0x09 asks for the storage and 0x0A hands it back. The list keeps growing from the clear
    // above, so each later check shows the whole sequence so far.
    EXPECT_EQ(storageCommands(), (QList<std::uint8_t> { 0x09 }));

    model->clickRow(Item::videos);
    model->clickRow(Item::background);
    // Leaves time for a delayed hand-back to show up; moving between media pages must cause none.
    advance(3s);
    EXPECT_EQ(storageCommands(), (QList<std::uint8_t> { 0x09 })) << "still on a media page";

    model->clickRow(Item::worldTime);
    ASSERT_TRUE(clock.advanceUntil([&] { return !device->storageGrantedToHost(); }, 5s));
    EXPECT_EQ(storageCommands(), (QList<std::uint8_t> { 0x09, 0x0A }));
    EXPECT_EQ(storage->state(), StorageAccessCoordinator::State::released);

    model->clickRow(Item::photos);
    ASSERT_TRUE(clock.advanceUntil([&] { return device->storageGrantedToHost(); }, 3s));
    // The dashboard goes away while photos is still selected, so no click on another row can
    // release the storage. Disappearing has to do it, or the device would stay without its
    // storage.
    model->disappear();
    ASSERT_TRUE(clock.advanceUntil([&] { return !device->storageGrantedToHost(); }, 5s));
}
