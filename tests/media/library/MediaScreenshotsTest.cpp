/*
 * Leads the media page through its listing, dialogs, crop editor and state screens and saves a
 * picture at each stop. A test plugs in a simulated device of some firmware version, shows the
 * dashboard, waits for a known screen, brings the browser or the device into the wanted state and
 * calls save(). One window serves a whole test, so dialogs, selections and device settings are
 * mostly taken back before the next picture.
 */
#include "MediaScreenshotFixture.h"

#include "media/image/PictureFixtures.h"

#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>

namespace korvel::test {
namespace {

using Item = SidebarItem;

// The media page's listing, dialogs, crop editor and state screens, with the window's error
// dialog over them.
class MediaScreenshots : public MediaScreenshotFixture { };

TEST_F(MediaScreenshots, ListingCounterAndDialogs)
{
    plugInDevice(QStringLiteral("3.0.0"));
    // The markup in the third name lets the pictures show whether file names are drawn as plain
    // text.
    putFiles(QStringLiteral("photo"),
        { QStringLiteral("IMG_0001.jpg"), QStringLiteral("IMG_0002.jpg"), QStringLiteral("beach <b>at noon.jpg") });
    // Ten files fill the background folder to its capacity, which is what makes the import at the
    // end of this test end in a refusal.
    putFiles(QStringLiteral("Ani_bg"), numbered(10, QStringLiteral("background_%1.avi")));
    showView();
    showPage(Item::photos, MediaScreen::listing);
    QQuickItem* fromFiles = findItem(harness->root.get(), QStringLiteral("fromFilesButton"));
    ASSERT_NE(fromFiles, nullptr);
    EXPECT_TRUE(browser()->importButtonsEnabled());
    EXPECT_TRUE(fromFiles->isEnabled());
    EXPECT_EQ(fromFiles->opacity(), 1.0);
    save(QStringLiteral("photos-listing"));

    QSet<QString> three;
    for (const auto& e : browser()->entries())
        three.insert(e.path);
    browser()->setSelectedPaths(three);
    save(QStringLiteral("photos-delete-3"));
    browser()->setSelectedPaths({});

    browser()->setImportError(QStringLiteral("The file could not be read."));
    save(QStringLiteral("photos-import-failed"));
    browser()->closeImportError();

    showPage(Item::videos, MediaScreen::listing);
    save(QStringLiteral("videos-empty"));

    showPage(Item::background, MediaScreen::listing);
    save(QStringLiteral("background-full"));
    browser()->pressFromFiles();
    // The refusal goes to the shared presenter and not to the page's own import error, so the wait
    // looks there.
    ASSERT_TRUE(waitUntil([] { return AppErrorPresenter::shared().hasMessage(); }));
    save(QStringLiteral("background-capacity-refusal"));
}

TEST_F(MediaScreenshots, CropEditorAndBusyOverlay)
{
    plugInDevice(QStringLiteral("3.0.0"));
    putFiles(QStringLiteral("photo"), { QStringLiteral("IMG_0001.jpg") });
    showView();
    showPage(Item::photos, MediaScreen::listing);
    QTemporaryDir user;
    const QString picture = user.filePath(QStringLiteral("quadrants.png"));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encodedAs(quadrants(800, 600), "PNG"));
    // Closed before the import reads the path, so that buffered bytes have reached the file.
    file.close();
    browser()->importFiles({ QUrl::fromLocalFile(picture) });
    ASSERT_TRUE(waitUntil([&] { return browser()->hasCropEdit(); }));
    save(QStringLiteral("photos-crop-editor"));
    browser()->cancelCropEdit();

    showPage(Item::background, MediaScreen::listing);
    // The flag is set by hand and no conversion runs, so the overlay stays up until it is taken
    // back.
    browser()->setConverting(true);
    save(QStringLiteral("background-busy-overlay"));
    browser()->setConverting(false);
}

TEST_F(MediaScreenshots, StateScreens)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showView();
    // showPage() waits for at most 60 steps of 250 ms, which is 15 seconds, so a reply due after
    // 30 seconds keeps the page on the preparing screen.
    device->setLatency(HIDCmd::code::storageEnter, std::chrono::seconds(30));
    showPage(Item::photos, MediaScreen::preparing);
    save(QStringLiteral("state-preparing"));
    device->setLatency(HIDCmd::code::storageEnter, 0ms);

    view->clickRow(Item::worldTime);
    // Forty seconds outlast the 30-second reply, so the slow request is over before the next visit
    // asks again.
    advance(std::chrono::seconds(40));
    device->setReplyStatus(HIDCmd::code::storageEnter, 0);
    showPage(Item::photos, MediaScreen::deviceNotReady);
    save(QStringLiteral("state-device-not-ready"));
    device->setReplyStatus(HIDCmd::code::storageEnter, 1);

    device->unplug();
    // The scan notices that the device has gone, so that plugging it in below is a new connection
    // that meets an unreadable volume.
    advancePastNextScan();
    device->setVolumeReadable(false);
    device->plugIn();
    // Gives the page up to 20 steps of 250 ms, 5 seconds; the assertion after the loop tells
    // success from running out of steps.
    for (int i = 0; i < 20 && browser()->screen() != MediaScreen::accessNeeded; ++i)
        advance(250ms);
    ASSERT_EQ(browser()->screen(), MediaScreen::accessNeeded);
    save(QStringLiteral("state-access-needed"));
}

TEST_F(MediaScreenshots, OlderDeviceUnplugged)
{
    plugInDevice(QStringLiteral("1.4"));
    showView();
    showPage(Item::photos, MediaScreen::listing);
    device->unplug();
    for (int i = 0; i < 20 && browser()->screen() != MediaScreen::noDevice; ++i)
        advance(250ms);
    ASSERT_EQ(browser()->screen(), MediaScreen::noDevice);
    save(QStringLiteral("state-no-device"));
}

} // namespace
} // namespace korvel::test
