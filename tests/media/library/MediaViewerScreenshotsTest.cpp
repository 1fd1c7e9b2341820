/*
 * Takes pictures of the photo picker, the picture viewer, the video loading state and the sync
 * banner in the running dashboard. The first test brings them up one after another in a single
 * window and ends each before the next; the second follows an older device's banner through three
 * moments. advance() moves the simulated clock, while the number given to save() is real time for
 * animations, so both are needed to reach a given moment.
 */
#include "MediaScreenshotFixture.h"

#include "media/image/PictureFixtures.h"
#include "media/video/TestClips.h"

#include <QDir>
#include <QQuickItem>

namespace korvel::test {
namespace {

using Item = SidebarItem;

// Pictures of the media page's picker, viewers and sync banner.
class MediaViewerScreenshots : public MediaScreenshotFixture {
protected:
    // Puts a real JPEG on the volume, so that the viewer has something to decode. The fill covers
    // the quadrants and keeps just their size, which leaves each file one colour to tell it by.
    void writePicture(const char* name, QRgb colour)
    {
        QDir().mkpath(volumePath + QStringLiteral("/photo"));
        QImage image = quadrants(360, 360);
        image.fill(colour);
        image.save(volumePath + QStringLiteral("/photo/") + QLatin1StringView(name), "JPEG");
    }
};

TEST_F(MediaViewerScreenshots, PickerViewersAndBanners)
{
    plugInDevice(QStringLiteral("3.0.0"));
    writePicture("IMG_0001.jpg", qRgb(40, 120, 200));
    writePicture("IMG_0002.jpg", qRgb(220, 120, 40));
    showView();
    showPage(Item::photos, MediaScreen::listing);

    // The picker's dialog at the Pictures folder.
    browser()->pressFromPhotos();
    ASSERT_TRUE(waitUntil([&] { return browser()->isPhotoPickerPresented(); }));
    save(QStringLiteral("picker-dialog"), 1000);
    QObject* dialog = harness->root->findChild<QObject*>(QStringLiteral("pickerDialog"));
    ASSERT_NE(dialog, nullptr);
    // Closes the dialog by calling its method by name, as a person's Cancel would; the page's
    // picker state follows a little later, hence the wait.
    QMetaObject::invokeMethod(dialog, "reject");
    ASSERT_TRUE(waitUntil([&] { return !browser()->isPhotoPickerPresented(); }));

    // The picture viewer with its counter and Edit.
    QList<QUrl> files;
    for (const auto& e : browser()->entries())
        files.append(QUrl::fromLocalFile(e.path));
    // Stops here if the listing is incomplete, since files[0] must exist below.
    ASSERT_EQ(files.size(), 2);
    browser()->openPreview(files[0], files);
    ASSERT_TRUE(waitUntil([&] { return browser()->preview()->isShown(); }));
    save(QStringLiteral("preview-picture"), 800);
    browser()->closePreview();

    // The banner on a dual-mode device, then on an older one.
    browser()->showSyncBanner(3);
    save(QStringLiteral("banner-dual-mode"), 600);
    advance(3s);

    // The videos page: "Loading video from Photos…" and the video viewer.
    view->clickRow(Item::videos);
    showPage(Item::videos, MediaScreen::listing);
    const QString clip = volumePath + QStringLiteral("/video/CLIP.avi");
    ASSERT_TRUE(makeClip(clip, { "testsrc=size=360x360:rate=10:duration=1" }, { "-c:v", "mjpeg", "-f", "avi" }));
    // The clip was written while the page was already open, so the listing has to be asked for
    // again. The wait needs an entry as well as an idle reader, because the reader may not have
    // started yet.
    browser()->bumpRefreshID();
    ASSERT_TRUE(waitUntil([&] { return !browser()->listing().isReading() && !browser()->entries().isEmpty(); }));
    // Kept and put back, because the page uses this text for its other conversions too.
    const QString busyMessage = browser()->convertingMessage();
    browser()->setConvertingMessage(QStringLiteral("Loading video from Photos…"));
    browser()->setConverting(true);
    save(QStringLiteral("loading-video-from-photos"));
    browser()->setConverting(false);
    browser()->setConvertingMessage(busyMessage);
}

TEST_F(MediaViewerScreenshots, BannerOfAnOlderDevice)
{
    plugInDevice(QStringLiteral("1.4"));
    showView();
    showPage(Item::photos, MediaScreen::listing);
    browser()->showSyncBanner(1);
    save(QStringLiteral("banner-older-device"), 600);
    // Catches the banner on its way out; the further second below brings the total to 2.9 seconds,
    // when it is over.
    advance(1900ms);
    save(QStringLiteral("banner-older-device-flying"), 250);
    advance(1s);
    save(QStringLiteral("banner-older-device-done"), 400);
}

} // namespace
} // namespace korvel::test
