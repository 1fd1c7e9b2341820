/*
 * Runs the media page's QML against a plugged-in test device and checks what the user sees around
 * a drop and a batch import. The tests open the photos listing, act on the model behind the page
 * and read the QML items back by name. The batch tests import generated pictures into the volume's
 * photo folder and wait for the model's finished signal before they check the outcome. Two of them
 * put a stepped writer into the page's services, so their callback runs in the middle of a batch.
 * Each test ends by requiring that QML logged no warnings.
 */
#include "MediaViewFixture.h"

#include "media/image/PictureFixtures.h"
#include "support/SteppedMediaWriter.h"

#include <QDir>
#include <QQuickItem>
#include <QTemporaryDir>

namespace korvel::test {
namespace {

using Item = SidebarItem;

// The drop zone and the batch card as the page's QML shows them.
class MediaIntakeView : public MediaViewFixture {
public:
    // A count of 3 writes p0.png, p1.png and p2.png into the user's folder and returns them in
    // that order. The names start at 0 on every call, so a second call in the same test writes
    // over the first one's files.
    QList<BatchPhotoSource> pictures(int count)
    {
        QList<BatchPhotoSource> sources;
        for (int i = 0; i < count; ++i) {
            const QString path = user.filePath(QStringLiteral("p%1.png").arg(i));
            // Closed at the end of each turn of the loop, so the bytes are written out before an
            // import opens the file.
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
        // Waits in real time with the event loop running, so that animations can move on before
        // the window is grabbed. Runs without a screenshot folder have returned above and don't
        // pay for it.
        QTest::qWait(450);
        const QString out = QDir(dir).filePath(QStringLiteral("media"));
        QDir().mkpath(out);
        EXPECT_TRUE(harness->window.grabWindow().save(QDir(out).filePath(name + QStringLiteral(".png"))));
    }

    // Removed with the fixture, so the source paths stay good for the whole test.
    QTemporaryDir user;
};

TEST_F(MediaIntakeView, TheDropZoneShowsWhileADragHoversOverAReadyPage)
{
    plugInDevice(QStringLiteral("3.0.0"));
    putFiles(QStringLiteral("photo"), { QStringLiteral("IMG_0001.jpg") });
    showView();
    showPage(Item::photos, MediaScreen::listing);
    QQuickItem* zone = item("dropZone");
    ASSERT_NE(zone, nullptr);
    EXPECT_FALSE(zone->isVisible());
    browser()->setDropTargeted(true);
    // Waits for full opacity rather than for visibility, which would already hold in the middle of
    // a fade and put a half-drawn zone into the picture below.
    ASSERT_TRUE(waitUntil([&] { return zone->opacity() == 1.0; }));
    EXPECT_TRUE(zone->isVisible());
    QQuickItem* text = item("dropZoneText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("Drop to add"));
    picture(QStringLiteral("photos-drop-zone"));

    // Not while the page cannot take an import.
    browser()->setConverting(true);
    // The drag still counts as hovering here, so it is the conversion alone that hides the zone.
    ASSERT_TRUE(waitUntil([&] { return !zone->isVisible(); }));
    browser()->setConverting(false);
    browser()->setDropTargeted(false);
    ASSERT_TRUE(waitUntil([&] { return !zone->isVisible(); }));
    EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
}

// Samples the card from inside the writer's step, once for each photo that reaches the writer, and
// presses Cancel during the second of three.
TEST_F(MediaIntakeView, TheBatchCardCountsAndCancelsOnce)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showView();
    showPage(Item::photos, MediaScreen::listing);
    QStringList texts;
    QList<bool> cancelEnabled;
    // Stays true only if every step found the plain busy message hidden and the card and overlay
    // showing.
    bool messageHidden = true;
    SteppedMediaWriter writer;
    // Declared after the writer, so the services that point to the writer are destroyed before it.
    const auto services = replaceServices(*browser(), [&](auto& objects) { objects.writer = &writer; });
    writer.setStep([&](int n) {
        // The overlay fades in over the first frames of its animation; a loaded machine may not
        // have drawn one yet.
        EXPECT_TRUE(QTest::qWaitFor([&] { return item("busyOverlay")->isVisible(); }, 5000));
        texts.append(item("batchProgressText")->property("text").toString());
        cancelEnabled.append(item("batchCancelButton")->isEnabled());
        messageHidden = messageHidden && !item("busyMessage")->isVisible() && item("batchProgressCard")->isVisible()
            && item("busyOverlay")->isVisible();
        if (n == 2) {
            picture(QStringLiteral("photos-batch-card"));
            // Emits the button's signal directly, so no mouse position or window focus is
            // involved.
            QMetaObject::invokeMethod(item("batchCancelButton"), "clicked");
            // Lets the page take up the cancel before the button is read again; this second
            // reading in step 2 is the third entry of cancelEnabled.
            QTest::qWait(50);
            cancelEnabled.append(item("batchCancelButton")->isEnabled());
            EXPECT_EQ(item("batchCancelButton")->opacity(), 0.5);
            picture(QStringLiteral("photos-batch-cancelling"));
        }
    });
    // Connected before the batch starts, so its end can't be missed.
    QSignalSpy ends(browser(), &MediaBrowserModel::batchImportFinished);
    browser()->startBatchImport(pictures(3), volumePath + QStringLiteral("/photo"));
    ASSERT_TRUE(waitUntil([&] { return ends.count() == 1; }));
    // The card counts the photos already done: 0 during the first step, 1 during the second. There
    // is no third entry, because the cancel keeps the third photo from the writer.
    EXPECT_EQ(texts, (QStringList { QStringLiteral("Adding photos… 0 / 3"), QStringLiteral("Adding photos… 1 / 3") }));
    EXPECT_EQ(cancelEnabled, (QList<bool> { true, true, false }));
    EXPECT_TRUE(messageHidden);
    // The photo under way when Cancel was pressed still counts, which gives 2 and not 1.
    EXPECT_EQ(ends[0][0].toInt(), 2);
    ASSERT_TRUE(waitUntil([&] { return !item("busyOverlay")->isVisible(); }));
    EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
}

// The device is unplugged during the second photo of a batch: the card goes away without going on
// through the rest, and the page's "Import Failed" dialog says why.
TEST_F(MediaIntakeView, UnpluggingDuringABatchStopsItAndThePageSaysWhy)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showView();
    showPage(Item::photos, MediaScreen::listing);
    QList<int> started;
    SteppedMediaWriter writer;
    const auto services = replaceServices(*browser(), [&](auto& objects) { objects.writer = &writer; });
    writer.setStep([&](int n) {
        // Noted before the unplug, so the photo that is interrupted is in the list too.
        started.append(n);
        if (n == 2)
            device->unplug();
    });
    QSignalSpy ends(browser(), &MediaBrowserModel::batchImportFinished);
    browser()->startBatchImport(pictures(4), volumePath + QStringLiteral("/photo"));
    ASSERT_TRUE(waitUntil([&] { return ends.count() == 1; }));
    EXPECT_EQ(started, (QList<int> { 1, 2 }));
    // Of four photos, the third and fourth never reached the writer, and two are reported as
    // skipped.
    EXPECT_EQ(ends[0][2].toInt(), 2) << "skipped";
    ASSERT_TRUE(waitUntil([&] { return item("importFailedLayer")->isVisible(); }));
    // Only the opening sentence is fixed; the text after it is free to change.
    EXPECT_TRUE(browser()->importErrorText().startsWith(QStringLiteral("The device was disconnected. ")))
        << browser()->importErrorText().toStdString();
    picture(QStringLiteral("photos-batch-unplugged"));
    EXPECT_TRUE(waitUntil([&] { return !item("busyOverlay")->isVisible(); }));
    EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
}

// On an older device the banner of a finished batch flies into the sidebar, where the "Media sync
// complete" card stays: the page reports through the services the dashboard hands it.
TEST_F(MediaIntakeView, AnOlderDevicesBatchEndsInTheSidebarsCard)
{
    plugInDevice(QStringLiteral("1.4"));
    showView();
    showPage(Item::photos, MediaScreen::listing);
    QSignalSpy ends(browser(), &MediaBrowserModel::batchImportFinished);
    browser()->startBatchImport(pictures(2), volumePath + QStringLiteral("/photo"));
    ASSERT_TRUE(waitUntil([&] { return ends.count() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return browser()->syncBanner()->isVisible(); }));
    EXPECT_FALSE(view->showSyncDoneCard()) << "hidden while the banner shows";
    // The test's clock is moved on by 2.9 s in all instead of waiting for it. The card has to stay
    // hidden until the banner's time is over.
    advance(1900ms);
    advance(1s);
    EXPECT_TRUE(view->showSyncDoneCard());
    // The model's flag turns first and the QML item follows it, hence the separate wait.
    ASSERT_TRUE(waitUntil([&] { return item("syncDoneCard")->isVisible(); }));
    EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
}

} // namespace
} // namespace korvel::test
