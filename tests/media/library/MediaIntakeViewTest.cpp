#include "MediaViewFixture.h"

#include "media/image/PictureFixtures.h"

#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>

namespace korvel::test {
namespace {

using Item = SidebarItem;

// The drop zone and the batch card as the page's QML shows them.
class MediaIntakeView : public MediaViewFixture {
public:
    QList<BatchPhotoSource> pictures(int count)
    {
        QList<BatchPhotoSource> sources;
        for (int i = 0; i < count; ++i) {
            const QString path = user.filePath(QStringLiteral("p%1.png").arg(i));
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(encodedAs(quadrants(320, 240), "PNG"));
            sources.append(BatchPhotoSource::file(QUrl::fromLocalFile(path)));
        }
        return sources;
    }

    // Pictures of the page go to KORVEL_SCREENSHOT_DIR/media when it is set (scripts/screenshots).
    void picture(const QString& name)
    {
        const QString dir = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        clock.settle();
        QTest::qWait(450);
        const QString out = QDir(dir).filePath(QStringLiteral("media"));
        QDir().mkpath(out);
        EXPECT_TRUE(harness->window.grabWindow().save(QDir(out).filePath(name + QStringLiteral(".png"))));
    }

    QTemporaryDir user;
};

TEST_F(MediaIntakeView, TheDropZoneShowsWhileADragHoversOverAReadyPage)
{
    plugInDevice(QStringLiteral("3.0.0"));
    putFiles(QStringLiteral("photo"), { QStringLiteral("IMG_0001.jpg") });
    showView();
    showPage(Item::photos, MediaScreen::listing);
    EXPECT_EQ(browser()->environment(), pageEnv.get()) << "the dashboard hands its environment in";
    QQuickItem* zone = item("dropZone");
    ASSERT_NE(zone, nullptr);
    EXPECT_FALSE(zone->isVisible());
    browser()->setDropTargeted(true);
    ASSERT_TRUE(waitUntil([&] { return zone->opacity() == 1.0; }));
    EXPECT_TRUE(zone->isVisible());
    QQuickItem* text = item("dropZoneText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("Drop to add"));
    picture(QStringLiteral("photos-drop-zone"));

    // Not while the page cannot take an import.
    browser()->setConverting(true);
    ASSERT_TRUE(waitUntil([&] { return !zone->isVisible(); }));
    browser()->setConverting(false);
    browser()->setDropTargeted(false);
    ASSERT_TRUE(waitUntil([&] { return !zone->isVisible(); }));
    EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
}

TEST_F(MediaIntakeView, TheBatchCardCountsAndCancelsOnce)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showView();
    showPage(Item::photos, MediaScreen::listing);
    QStringList texts;
    QList<bool> cancelEnabled;
    bool messageHidden = true;
    browser()->setBatchItemHook([&](int n) {
        // The overlay fades in over the first frames of its animation; a loaded machine may not
        // have drawn one yet.
        EXPECT_TRUE(QTest::qWaitFor([&] { return item("busyOverlay")->isVisible(); }, 5000));
        texts.append(item("batchProgressText")->property("text").toString());
        cancelEnabled.append(item("batchCancelButton")->isEnabled());
        messageHidden = messageHidden && !item("busyMessage")->isVisible() && item("batchProgressCard")->isVisible()
            && item("busyOverlay")->isVisible();
        if (n == 2) {
            picture(QStringLiteral("photos-batch-card"));
            QMetaObject::invokeMethod(item("batchCancelButton"), "clicked");
            QTest::qWait(50);
            cancelEnabled.append(item("batchCancelButton")->isEnabled());
            EXPECT_EQ(item("batchCancelButton")->opacity(), 0.5);
            picture(QStringLiteral("photos-batch-cancelling"));
        }
    });
    QSignalSpy ends(browser(), &MediaBrowserModel::batchImportFinished);
    browser()->startBatchImport(pictures(3), volumePath + QStringLiteral("/photo"));
    ASSERT_TRUE(waitUntil([&] { return ends.count() == 1; }));
    EXPECT_EQ(texts, (QStringList { QStringLiteral("Adding photos… 0 / 3"), QStringLiteral("Adding photos… 1 / 3") }));
    EXPECT_EQ(cancelEnabled, (QList<bool> { true, true, false }));
    EXPECT_TRUE(messageHidden);
    EXPECT_EQ(ends[0][0].toInt(), 2);
    ASSERT_TRUE(waitUntil([&] { return !item("busyOverlay")->isVisible(); }));
    EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
}

} // namespace
} // namespace korvel::test
