#include "MediaViewFixture.h"

#include "media/image/PictureFixtures.h"

#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>

namespace korvel::test {
namespace {

using Item = SidebarItem;

// Pictures of the media page in the dashboard over the simulated device, with the window's error
// dialog over it, for a person to look at. Runs only when KORVEL_SCREENSHOT_DIR names the folder
// to write them to (scripts/screenshots does so, under Xvfb).
class MediaScreenshots : public MediaViewFixture {
protected:
    void SetUp() override
    {
        out = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR");
        if (out.isEmpty())
            GTEST_SKIP() << "KORVEL_SCREENSHOT_DIR is not set";
        out = QDir(out).filePath(QStringLiteral("media"));
        QDir().mkpath(out);
    }

    void save(const QString& name)
    {
        clock.settle();
        QTest::qWait(450);
        const QImage image = harness->window.grabWindow();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(QDir(out).filePath(name + QStringLiteral(".png"))));
        EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
    }

    QString out;
};

TEST_F(MediaScreenshots, ListingCounterAndDialogs)
{
    plugInDevice(QStringLiteral("3.0.0"));
    putFiles(QStringLiteral("photo"),
        { QStringLiteral("IMG_0001.jpg"), QStringLiteral("IMG_0002.jpg"), QStringLiteral("beach <b>at noon.jpg") });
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
    file.close();
    browser()->importFiles({ QUrl::fromLocalFile(picture) });
    ASSERT_TRUE(waitUntil([&] { return browser()->hasCropEdit(); }));
    save(QStringLiteral("photos-crop-editor"));
    browser()->cancelCropEdit();

    showPage(Item::background, MediaScreen::listing);
    browser()->setConverting(true);
    save(QStringLiteral("background-busy-overlay"));
    browser()->setConverting(false);
}

TEST_F(MediaScreenshots, StateScreens)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showView();
    device->setLatency(HIDCmd::code::storageEnter, std::chrono::seconds(30));
    showPage(Item::photos, MediaScreen::preparing);
    save(QStringLiteral("state-preparing"));
    device->setLatency(HIDCmd::code::storageEnter, 0ms);

    view->clickRow(Item::worldTime);
    advance(std::chrono::seconds(40));
    device->setReplyStatus(HIDCmd::code::storageEnter, 0);
    showPage(Item::photos, MediaScreen::deviceNotReady);
    save(QStringLiteral("state-device-not-ready"));
    device->setReplyStatus(HIDCmd::code::storageEnter, 1);

    device->unplug();
    advancePastNextScan();
    device->setVolumeReadable(false);
    device->plugIn();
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
