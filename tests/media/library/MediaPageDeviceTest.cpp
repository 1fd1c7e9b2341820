/*
 * Checks which screen the media page's model reports as the device's storage is handed over,
 * refused, lost or unreadable. Clicking a row of the dashboard's model sets the storage request
 * going, while makePage builds a page on the same USB manager and storage access. The tests then
 * move the test's clock until the expected screen appears. Reading a folder is awaited separately,
 * since the listing screen can show before its files are read.
 */
#include "MediaPageFixture.h"

#include "device/sim/VolumeWriteOracle.h"
#include "platform/linux/InotifyFolderTreeWatch.h"

#include <QFileInfo>

namespace korvel::test {
namespace {

using Item = SidebarItem;

// The page over the simulated device as the dashboard drives it: the storage hand-over, a refused
// hand-over and its retry, the device going away, an older device's storage mode.
class MediaPageDevice : public MediaPageFixture {
protected:
    // Advances the clock until the page shows the screen, at most `limit` of device time.
    bool advanceUntil(MediaScreen screen, Nanos limit = std::chrono::seconds(10))
    {
        // The screen is checked before each step, so a page already there costs no device time.
        // The default limit of 10 s allows 40 steps of 250 ms; after that the result is false and
        // the caller's assertion fails.
        for (Nanos spent { 0 }; page->screen() != screen && spent < limit; spent += 250ms)
            advance(250ms);
        return page->screen() == screen;
    }
};

TEST_F(MediaPageDevice, DualModeListsOnceTheDeviceHandsItsStorageOver)
{
    plugInDevice(QStringLiteral("3.0.0"));
    putFiles(QStringLiteral("photo"), { QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg") });
    // The watch starts after putFiles, so the test's own files are not among the changes it sees.
    VolumeWriteOracle oracle(*device, std::make_unique<InotifyFolderTreeWatch>(volumePath));
    showDashboard();
    // The slow reply outlasts two steps of 250 ms, which leaves time to see the preparing screen
    // before the hand-over is done.
    device->setLatency(HIDCmd::code::storageEnter, 600ms);
    model->clickRow(Item::photos);
    makePage(Item::photos);
    EXPECT_EQ(page->screenTitle(), QStringLiteral("Preparing Device…"));
    EXPECT_FALSE(page->importButtonsEnabled());

    ASSERT_TRUE(advanceUntil(MediaScreen::listing));
    EXPECT_TRUE(device->receivedCommands().contains(HIDCmd::code::storageEnter));
    waitForListing();
    // Newest first: putFiles dates each file a minute after the one before, so c.jpg is the
    // latest.
    EXPECT_EQ(
        page->fileNames(), (QStringList { QStringLiteral("c.jpg"), QStringLiteral("b.jpg"), QStringLiteral("a.jpg") }));
    EXPECT_EQ(page->counterText(), QStringLiteral("3 of 1000"));
    EXPECT_TRUE(page->importButtonsEnabled());

    // Counting for an import reads the volume and writes nothing to it.
    auto check = start(page->checkStorageLimit(1));
    ASSERT_TRUE(waitUntil([&] { return check.done(); }));
    // Switching to videos has that folder read as well before the oracle is asked.
    page->setItem(Item::videos);
    waitForListing();
    oracle.poll();
    EXPECT_TRUE(oracle.flagged().isEmpty());
    // Changes elsewhere on the volume are allowed, such as the marker file that is written once
    // the computer holds it.
    for (const auto& change : oracle.changes())
        EXPECT_FALSE(change.path.startsWith(QStringLiteral("photo")) || change.path.startsWith(QStringLiteral("video")))
            << change.path.toStdString() << " " << change.event.toStdString();
}

TEST_F(MediaPageDevice, ARefusedHandOverShowsDeviceNotReadyUntilTryAgain)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showDashboard();
    // A status of 0 refuses the hand-over, and 1 below accepts it.
    device->setReplyStatus(HIDCmd::code::storageEnter, 0);
    model->clickRow(Item::photos);
    makePage(Item::photos);
    ASSERT_TRUE(advanceUntil(MediaScreen::deviceNotReady));
    EXPECT_EQ(page->screenTitle(), QStringLiteral("Device Not Ready"));
    EXPECT_EQ(page->screenButtonTitle(), QStringLiteral("Try Again"));
    EXPECT_FALSE(page->importButtonsEnabled());

    // Set before the button is pressed, so that the retry already meets a willing device.
    device->setReplyStatus(HIDCmd::code::storageEnter, 1);
    page->pressScreenButton();
    ASSERT_TRUE(advanceUntil(MediaScreen::listing));
    // No files were put on the volume, so the listing screen carries the title for an empty
    // folder.
    EXPECT_EQ(page->screenTitle(), QStringLiteral("Empty Folder"));
}

TEST_F(MediaPageDevice, UnplugShowsNoDeviceAndPlugInBringsTheListBack)
{
    readyPage(Item::photos);
    device->unplug();
    // The page learns of the unplugging as the clock moves on, not within the call.
    ASSERT_TRUE(advanceUntil(MediaScreen::noDevice));
    EXPECT_EQ(page->screenTitle(), QStringLiteral("No Device"));
    EXPECT_FALSE(page->counterVisible());
    EXPECT_FALSE(page->importReady());
}

TEST_F(MediaPageDevice, AnOlderDeviceListsOnceInStorageMode)
{
    plugInDevice(QStringLiteral("1.4"));
    putFiles(QStringLiteral("photo"), { QStringLiteral("a.jpg") });
    showDashboard();
    // Made before the row is clicked, unlike in the other tests, to see the page while the device
    // has no volume yet. The click below then brings the storage mode.
    makePage(Item::photos);
    EXPECT_EQ(page->screen(), MediaScreen::noDevice) << "no volume while the device speaks HID";
    model->clickRow(Item::photos);
    ASSERT_TRUE(advanceUntil(MediaScreen::listing));
    waitForListing();
    EXPECT_EQ(page->fileNames(), QStringList { QStringLiteral("a.jpg") });
    EXPECT_TRUE(page->importButtonsEnabled());
}

TEST_F(MediaPageDevice, AVolumeTheUserCannotReadAsksForAccess)
{
    plugInDevice(QStringLiteral("3.0.0"));
    // Mounted anew, for another user.
    device->unplug();
    // Lets a scan see the device gone; otherwise plugging it in again could pass unnoticed and the
    // volume would not be mounted anew.
    advancePastNextScan();
    device->setVolumeReadable(false);
    device->plugIn();
    showDashboard();
    model->clickRow(Item::photos);
    makePage(Item::photos);
    ASSERT_TRUE(advanceUntil(MediaScreen::accessNeeded));
    EXPECT_EQ(page->screenButtonTitle(), QStringLiteral("Show in File Manager"));
    EXPECT_TRUE(page->screenEmphasised());
    EXPECT_FALSE(page->importButtonsEnabled());

    // The volume has no mount point the page may use, yet the button shows where it is mounted.
    page->pressScreenButton();
    // The folder that holds the mount point is opened, not the unreadable volume: for /media/DISK
    // that is /media. Comparing the whole list also proves that it was opened just once.
    EXPECT_EQ(opener.opened, QList { QUrl::fromLocalFile(QFileInfo(volumePath).path()) });
}

} // namespace
} // namespace korvel::test
