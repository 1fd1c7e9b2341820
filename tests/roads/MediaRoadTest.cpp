#include "MediaRoadFixture.h"

#include "app/SingleInstance.h"
#include "app/window/MenuBarContent.h"
#include "dashboard/MainDashboardModel.h"
#include "media/edit/CropStateStore.h"
#include "media/edit/FakeMediaPlayback.h"
#include "media/edit/PhotoEditController.h"
#include "media/library/MediaGridController.h"
#include "media/video/TestClips.h"
#include "pagekit/SidebarItem.h"
#include "support/SteppedMediaWriter.h"

#include <QAction>
#include <QApplication>
#include <QDirIterator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>

#include <algorithm>
#include <csignal>

using namespace korvel;
using namespace korvel::test;

namespace {

class MediaRoad : public MediaRoadFixture {
protected:
    // The crop editor's "Confirm", then the picture's file on the volume.
    void confirmCrop()
    {
        shot(QStringLiteral("2-crop-editor"));
        ASSERT_TRUE(clickText(QStringLiteral("Confirm")));
    }
    qsizetype indexOf(std::uint8_t command, qsizetype from = 0) const
    {
        const auto commands = device().receivedCommands();
        return commands.indexOf(command, from);
    }
    // A video of the user's in the Pictures folder: 320 × 240 at 10 frames a second, with sound.
    QString userClip(const QString& name, int seconds)
    {
        const QString clip = home.path() + QStringLiteral("/Pictures/") + name;
        const QString duration = QStringLiteral(":duration=") + QString::number(seconds);
        EXPECT_TRUE(makeClip(clip,
            { QStringLiteral("testsrc=size=320x240:rate=10") + duration,
                QStringLiteral("sine=frequency=440:sample_rate=44100") + duration },
            { QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                QStringLiteral("-shortest") }));
        return clip;
    }
    // The open crop editor's controller, if one shows.
    QObject* cropEditor() const
    {
        QQuickItem* host = item("cropEditorHost");
        auto* view = host ? host->property("item").value<QQuickItem*>() : nullptr;
        return view ? view->property("controller").value<QObject*>() : nullptr;
    }
    // The grid of the shown media page.
    MediaGridController* grid() const
    {
        return page() ? page()->property("grid").value<MediaGridController*>() : nullptr;
    }
    // The crop editor once it shows, laid out as the user sees it.
    PhotoEditController* shownEditor()
    {
        PhotoEditController* editor = nullptr;
        if (!runUntil([&] {
                editor = qobject_cast<PhotoEditController*>(cropEditor());
                return editor && shows("cropArea");
            }))
            return nullptr;
        settleRealTime(300);
        return QQuickTest::qWaitForPolish(window()) ? editor : nullptr;
    }
    // Drags the picture in the crop area by (dx, dy), as the mouse would.
    void dragPicture(int dx, int dy)
    {
        QQuickItem* area = item("cropArea");
        ASSERT_NE(area, nullptr);
        const QPoint from = area->mapToScene(QPointF(area->width() / 2, area->height() / 2)).toPoint();
        QTest::mousePress(window(), Qt::LeftButton, {}, from);
        for (int i = 1; i <= 10; ++i) {
            QTest::mouseMove(window(), from + QPoint(dx * i / 10, dy * i / 10));
            step();
        }
        QTest::mouseRelease(window(), Qt::LeftButton, {}, from + QPoint(dx, dy));
        step();
    }
};

// Within half a per cent of the rectangle's side.
void expectSameCrop(const QRectF& got, const QRectF& want)
{
    const double tolerance = 0.005 * want.width();
    EXPECT_NEAR(got.x(), want.x(), tolerance);
    EXPECT_NEAR(got.y(), want.y(), tolerance);
    EXPECT_NEAR(got.width(), want.width(), tolerance);
    EXPECT_NEAR(got.height(), want.height(), tolerance);
}

// The mean difference of two pictures of one size, per colour channel (0 … 255).
double meanDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * x.width() * x.height());
}

} // namespace

// A photo from the user's files on the dual-mode device: opening Photos acquires the storage
// (Cmd09), the cropped photo lands in `photo` as a 360 × 360 JPEG and in the listing, and leaving the page hands the
// storage back (Cmd0A) with nothing written while the device owned it.
TEST_F(MediaRoad, APhotoFromFilesOnTheDualModeDeviceWithTheStorageHandOver)
{
    start(QStringLiteral("3.0.0"));
    ASSERT_TRUE(app->hidManager().dualModeSession());
    device().clearReceivedFrames();

    ASSERT_TRUE(openPage("photos"));
    ASSERT_TRUE(runUntil([&] { return device().storageGrantedToHost(); }));
    EXPECT_TRUE(device().receivedCommands().contains(HIDCmd::code::storageEnter));
    ASSERT_TRUE(pageShows(MediaScreen::listing));
    EXPECT_TRUE(browser()->isFolderEmpty());
    shot(QStringLiteral("2-01-photos-empty-dual-mode"));

    pickFromFiles(userPhoto(QStringLiteral("harbour.jpg")));
    confirmCrop();
    ASSERT_TRUE(runUntil([&] { return filesOnVolume(QStringLiteral("photo")).size() == 1; }));
    const QString written = filesOnVolume(QStringLiteral("photo")).first();
    EXPECT_TRUE(written.startsWith(QStringLiteral("harbour"))) << written.toStdString();
    EXPECT_TRUE(written.endsWith(QStringLiteral(".jpg"))) << written.toStdString();
    EXPECT_EQ(pictureSize(volumePath() + QStringLiteral("/photo/") + written), QSize(360, 360));
    ASSERT_TRUE(runUntil([&] { return browser()->fileNames().contains(written); }));
    shot(QStringLiteral("2-02-photo-imported"));

    // Leaving the page: flushed, then Cmd0A, and the device owns its storage again.
    ASSERT_TRUE(openPage("worldTime"));
    ASSERT_TRUE(runUntil([&] { return !device().storageGrantedToHost(); }));
    EXPECT_GT(indexOf(HIDCmd::code::storageLeave), indexOf(HIDCmd::code::storageEnter));
    const QStringList lines = capture.lines();
    const auto flushed = std::find_if(lines.begin(), lines.end(),
        [](const QString& l) { return l.startsWith(QStringLiteral("[StorageAccess] flushed ")); });
    EXPECT_NE(flushed, lines.end());
}

// The same photo on an older device: opening Photos sends Cmd02 and the device shows only its
// volume; the photo lands; World Time then asks the user to end storage mode on the device, and
// once that is done the device pairs again and World Time opens.
TEST_F(MediaRoad, APhotoOnAnOlderDeviceInStorageModeThenStorageModeEnds)
{
    start(QStringLiteral("2.1.0"));
    EXPECT_FALSE(app->hidManager().dualModeSession());
    device().clearReceivedFrames();

    ASSERT_TRUE(openPage("photos"));
    ASSERT_TRUE(runUntil([&] { return device().inStorageMode(); }));
    EXPECT_TRUE(device().receivedCommands().contains(HIDCmd::code::disk));
    EXPECT_FALSE(device().receivedCommands().contains(HIDCmd::code::storageEnter));
    ASSERT_TRUE(pageShows(MediaScreen::listing));
    ASSERT_TRUE(runUntil([&] { return !app->hidManager().isConnected() && app->usbManager().isConnected(); }));
    // The window stays while the device switches to its volume.
    EXPECT_TRUE(window()->isVisible());
    shot(QStringLiteral("2-03-photos-older-device-storage-mode"));

    pickFromFiles(userPhoto(QStringLiteral("garden.jpg")));
    confirmCrop();
    ASSERT_TRUE(runUntil([&] { return filesOnVolume(QStringLiteral("photo")).size() == 1; }));
    EXPECT_EQ(pictureSize(volumePath() + QStringLiteral("/photo/") + filesOnVolume(QStringLiteral("photo")).first()),
        QSize(360, 360));
    ASSERT_TRUE(runUntil([&] { return browser()->fileNames().size() == 1; }));

    // World Time needs the HID link, which the device gives back only when the user ends storage
    // mode on it.
    ASSERT_TRUE(openPage("worldTime"));
    ASSERT_TRUE(runUntil([&] { return shows("storageWarningConfirmButton"); }));
    shot(QStringLiteral("2-04-older-device-end-storage-mode-warning"));
    device().endStorageMode();
    ASSERT_TRUE(runUntil([&] { return app->hidManager().postPairingDone() && !shows("storageWarningConfirmButton"); }));
    ASSERT_TRUE(openPage("worldTime"));
    ASSERT_TRUE(runUntil([&] { return dashboard()->property("pageKind").value<PageKind>() == PageKind::WorldTime; }));
}

// Unplugging the device on a media page: the page shows that no device is there, and with neither
// link back after 2 s the window hides. Plugging it in brings the window back, the device pairs
// and the storage is acquired again for the page.
TEST_F(MediaRoad, UnplugAndPlugInOnAMediaPage)
{
    start(QStringLiteral("3.0.0"));
    ASSERT_NO_FATAL_FAILURE(openMediaPage("photos"));
    // The first grant's own write is done before the cable goes: the simulated volume outlives an
    // unplug, where a real one would take a late write nowhere. The file shows as soon as it is
    // created; its write is done when the oracle has seen it closed.
    const QString marker = QStringLiteral(".metadata_never_index");
    VolumeWriteOracle* oracle = app->volumeOracle();
    ASSERT_NE(oracle, nullptr);
    ASSERT_TRUE(runUntil([&] {
        oracle->poll();
        const QList<VolumeWriteOracle::Change> changes = oracle->changes();
        return std::ranges::any_of(changes, [&](const VolumeWriteOracle::Change& change) {
            return change.path == marker && change.event == QLatin1String("write");
        });
    }));

    device().unplug();
    ASSERT_TRUE(runUntil([&] { return !app->hidManager().isConnected(); }));
    shot(QStringLiteral("7-01-unplugged"));
    ASSERT_TRUE(runUntil([&] { return !window()->isVisible(); }));
    EXPECT_TRUE(capture.containsPart(QStringLiteral("main window isVisible=false")));

    device().clearReceivedFrames();
    device().plugIn();
    ASSERT_TRUE(runUntil([&] { return window()->isVisible(); }));
    ASSERT_TRUE(runUntil([&] { return app->hidManager().postPairingDone(); }));
    EXPECT_EQ(device().receivedCommands().value(0), HIDCmd::code::pairing);
    // The dashboard went back to World Time when it hid the window; Photos acquires anew.
    ASSERT_NO_FATAL_FAILURE(openMediaPage("photos"));
    shot(QStringLiteral("7-02-plugged-in-again"));
}

// Photos dropped on the page go in as one batch; in the grid one is renamed and another deleted
// after the confirmation, all while the host holds the storage, and the listing follows.
TEST_F(MediaRoad, DroppedPhotosGoInAsABatchThenTheGridRenamesAndDeletes)
{
    start(QStringLiteral("3.0.0"));
    ASSERT_NO_FATAL_FAILURE(openMediaPage("photos"));

    const QList<QUrl> dropped { userPhoto(QStringLiteral("beach.jpg")), userPhoto(QStringLiteral("dunes.jpg")),
        userPhoto(QStringLiteral("pier.jpg")) };
    ASSERT_TRUE(browser()->importReady());
    ASSERT_TRUE(browser()->dropItems(dropped));
    // The sync-complete banner counts what went in.
    ASSERT_TRUE(runUntil([&] { return item("syncCompleteCard") != nullptr; }));
    shot(QStringLiteral("2-05a-sync-complete-banner"));
    ASSERT_TRUE(runUntil([&] { return item("syncCompleteCard") == nullptr; }));
    ASSERT_TRUE(runUntil([&] { return filesOnVolume(QStringLiteral("photo")).size() == 3; }));
    ASSERT_TRUE(runUntil([&] { return !browser()->hasBatchProgress() && browser()->fileNames().size() == 3; }));
    EXPECT_TRUE(capture.containsPart(QStringLiteral("[Drop]")));
    for (const QString& name : filesOnVolume(QStringLiteral("photo")))
        EXPECT_EQ(pictureSize(volumePath() + QStringLiteral("/photo/") + name), QSize(360, 360)) << name.toStdString();
    ASSERT_TRUE(runUntil([&] { return grid() && grid()->rowCount() == 3; }));
    shot(QStringLiteral("2-05-dropped-photos-in-the-grid"));

    // A double click on a photo opens the viewer on it; Close ends it.
    grid()->circleDoubleTap(volumePath() + QStringLiteral("/photo/") + filesOnVolume(QStringLiteral("photo")).first());
    ASSERT_TRUE(runUntil([&] {
        QQuickItem* picture = item("previewPicture");
        return shows("previewPicture") && picture->property("paintedWidth").toDouble() > 0;
    }));
    EXPECT_EQ(item("previewFileName")->property("text").toString(), filesOnVolume(QStringLiteral("photo")).first());
    shot(QStringLiteral("2-05b-preview"));
    ASSERT_TRUE(click("previewCloseButton"));
    ASSERT_TRUE(runUntil([&] { return item("previewPicture") == nullptr; }));

    // Rename: the name tapped twice opens the field; the new name is committed.
    const QString first = volumePath() + QStringLiteral("/photo/") + filesOnVolume(QStringLiteral("photo")).first();
    grid()->nameTap(first);
    grid()->nameTap(first);
    ASSERT_TRUE(runUntil([&] { return browser()->state().renameTarget.has_value(); }));
    grid()->setRenameText(QStringLiteral("harbour at noon"));
    shot(QStringLiteral("2-05c-renaming"));
    grid()->commitRename();
    ASSERT_TRUE(runUntil(
        [&] { return filesOnVolume(QStringLiteral("photo")).contains(QStringLiteral("harbour at noon.jpg")); }));
    ASSERT_TRUE(runUntil([&] { return browser()->fileNames().contains(QStringLiteral("harbour at noon.jpg")); }));

    // Delete: the cell's Delete asks first; the dialog's Delete removes the file.
    const QString gone = volumePath() + QStringLiteral("/photo/") + QStringLiteral("harbour at noon.jpg");
    grid()->deleteFile(gone);
    ASSERT_TRUE(runUntil([&] { return browser()->showDeleteConfirmation(); }));
    // One file is counted in the singular.
    QQuickItem* title = nullptr;
    ASSERT_TRUE(runUntil([&] { return (title = findItem(item("deleteConfirmationLayer"), QStringLiteral("title"))); }));
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Delete 1 item?"));
    shot(QStringLiteral("2-06-delete-confirmation"));
    ASSERT_TRUE(clickIn("deleteConfirmationLayer", "deleteButton"));
    ASSERT_TRUE(runUntil([&] { return filesOnVolume(QStringLiteral("photo")).size() == 2; }));
    EXPECT_FALSE(filesOnVolume(QStringLiteral("photo")).contains(QStringLiteral("harbour at noon.jpg")));
    ASSERT_TRUE(runUntil([&] { return browser()->fileNames().size() == 2 && !browser()->showDeleteConfirmation(); }));
    EXPECT_TRUE(device().storageGrantedToHost());
    shot(QStringLiteral("2-07-after-rename-and-delete"));
}

// Several photos chosen at once in the "From Files" importer go in as one batch.
TEST_F(MediaRoad, SeveralPhotosChosenInTheImporterGoInAsABatch)
{
    start(QStringLiteral("3.0.0"));
    ASSERT_NO_FATAL_FAILURE(openMediaPage("photos"));

    ASSERT_NO_FATAL_FAILURE(pickFiles({ userPhoto(QStringLiteral("beach.jpg")), userPhoto(QStringLiteral("dunes.jpg")),
        userPhoto(QStringLiteral("pier.jpg")) }));
    ASSERT_TRUE(runUntil([&] { return filesOnVolume(QStringLiteral("photo")).size() == 3; }));
    ASSERT_TRUE(runUntil([&] { return !browser()->hasBatchProgress() && browser()->fileNames().size() == 3; }));
    EXPECT_FALSE(browser()->hasCropEdit());
    EXPECT_EQ(filesOnVolume(QStringLiteral("photo")),
        QStringList({ QStringLiteral("beach.jpg"), QStringLiteral("dunes.jpg"), QStringLiteral("pier.jpg") }));
}

// A single picture, chosen in the importer or dropped, leaves a copy of itself with the history:
// when its source has gone by the time the user presses Edit (the file moved away; a picture
// dragged from a web browser, whose copy the next drop clears), the editor still opens the
// full-size picture, not the 360 × 360 result on the device.
TEST_F(MediaRoad, ASinglePictureIsReEditedFromItsKeptCopyOnceItsSourceHasGone)
{
    struct Case {
        const char* page;
        const char* folder;
        bool dropped; // else chosen in "From Files"
    };
    const Case cases[] = { { "photos", "photo", false }, { "background", "Ani_bg", true } };
    // Should the device's AVI open instead, its editor plays it on a player of the test's own.
    ScopedPlaybackFactory players([] { return std::make_unique<FakeMediaPlayback>(); });
    start(QStringLiteral("3.0.0"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ASSERT_NO_FATAL_FAILURE(openMediaPage(c.page));
        const QString folder = QString::fromLatin1(c.folder);
        const QUrl source = userPhoto(QStringLiteral("lighthouse-") + folder + QStringLiteral(".png"));
        if (c.dropped) {
            QFile file(source.toLocalFile());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            ASSERT_TRUE(browser()->dropItems({}, QStringLiteral("image/png"), file.readAll()));
            ASSERT_TRUE(runUntil([&] { return browser()->hasCropEdit(); }));
            ASSERT_TRUE(runUntil([&] { return shows("cropEditorHost"); }));
        } else {
            ASSERT_NO_FATAL_FAILURE(pickFromFiles(source));
        }
        ASSERT_TRUE(clickText(QStringLiteral("Confirm")));
        // The banner says the picture is on the device; its history record is on its way then.
        ASSERT_TRUE(runUntil([&] { return item("syncCompleteCard") != nullptr; }, 120000));
        ASSERT_TRUE(runUntil([&] { return filesOnVolume(folder).size() == 1 && !browser()->isConverting(); }));
        const QString written = volumePath() + u'/' + folder + u'/' + filesOnVolume(folder).first();

        if (c.dropped) {
            // The next drop clears the copies of the last one; its editor is cancelled.
            ASSERT_TRUE(browser()->dropItems({ userPhoto(QStringLiteral("other.jpg")) }));
            ASSERT_TRUE(runUntil([&] { return browser()->hasCropEdit(); }));
            ASSERT_TRUE(runUntil([&] { return shows("cropEditorHost"); }));
            settleRealTime(300);
            ASSERT_TRUE(clickText(QStringLiteral("Cancel")));
            ASSERT_TRUE(runUntil([&] { return !browser()->hasCropEdit(); }));
        }
        ASSERT_TRUE(QFile::remove(source.toLocalFile()));

        ASSERT_TRUE(runUntil([&] { return grid() && grid()->rowCount() == 1; }));
        grid()->editFile(written);
        ASSERT_TRUE(runUntil([&] { return browser()->hasCropEdit(); }));
        EXPECT_EQ(browser()->cropTitle(), QStringLiteral("PHOTO EDIT"));
        EXPECT_EQ(browser()->cropImage().size(), QSize(800, 600)) << "the full-size picture, not the device's";
        EXPECT_TRUE(browser()->state().cropEdit->isReEdit);
        browser()->cancelCropEdit();
        ASSERT_TRUE(runUntil([&] { return !browser()->hasCropEdit(); }));
    }
}

// A photo is cropped, then edited again twice from the grid. Its first crop is what the editor's
// own Reset gives (the middle square); each re-edit opens on exactly the crop saved last, and its
// Confirm without a touch saves the same crop and writes the same picture again.
TEST_F(MediaRoad, AReEditOpensOnTheSavedCropAndConfirmingItUntouchedChangesNothing)
{
    start(QStringLiteral("3.0.0"));
    ASSERT_NO_FATAL_FAILURE(openMediaPage("photos"));
    const QUrl source = userPhoto(QStringLiteral("quay.jpg"));
    const QString written = volumePath() + QStringLiteral("/photo/quay.jpg");
    const auto savedCrop = [&] { return CropStateStore::shared().savedCropRect(source.toLocalFile()); };
    // Confirm, then the banner that says the photo is on the device.
    const auto confirmAndWait = [&] {
        ASSERT_TRUE(click("confirmButton"));
        ASSERT_TRUE(runUntil([&] { return item("syncCompleteCard") != nullptr; }));
        ASSERT_TRUE(runUntil([&] { return item("syncCompleteCard") == nullptr && !browser()->hasCropEdit(); }));
    };

    ASSERT_NO_FATAL_FAILURE(pickFromFiles(source));
    PhotoEditController* editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->geometry().cropRect());
    expectSameCrop(*editor->geometry().cropRect(), QRectF(100, 0, 600, 600));
    ASSERT_NO_FATAL_FAILURE(confirmAndWait());
    ASSERT_TRUE(savedCrop());
    expectSameCrop(*savedCrop(), QRectF(100, 0, 600, 600));

    // Zoomed in and moved, as the user crops it the second time.
    ASSERT_TRUE(runUntil([&] { return grid() && grid()->rowCount() == 1; }));
    grid()->editFile(written);
    ASSERT_NE(editor = shownEditor(), nullptr);
    expectSameCrop(*editor->geometry().cropRect(), QRectF(100, 0, 600, 600));
    ASSERT_TRUE(click("zoomInButton"));
    ASSERT_TRUE(click("zoomInButton"));
    ASSERT_NO_FATAL_FAILURE(dragPicture(-40, 30));
    const QRectF chosen = *editor->geometry().cropRect();
    EXPECT_LT(chosen.width(), 500);
    ASSERT_NO_FATAL_FAILURE(confirmAndWait());
    ASSERT_TRUE(savedCrop());
    expectSameCrop(*savedCrop(), chosen);
    const QImage picture(written);
    ASSERT_EQ(picture.size(), QSize(360, 360));

    // Opened again and confirmed untouched: the same crop, the same picture.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        grid()->editFile(written);
        ASSERT_NE(editor = shownEditor(), nullptr);
        expectSameCrop(*editor->geometry().cropRect(), chosen);
        shot(QStringLiteral("2-10-re-edit-opens-on-the-saved-crop"));
        ASSERT_NO_FATAL_FAILURE(confirmAndWait());
        expectSameCrop(*savedCrop(), chosen);
        EXPECT_LT(meanDifference(QImage(written), picture), 2.0);
    }
    EXPECT_EQ(filesOnVolume(QStringLiteral("photo")), QStringList { QStringLiteral("quay.jpg") });
}

// "From Files" on Photos, then on Videos, as a person uses them one after the other. Each importer
// opens in its own folder (Pictures, Videos) with no name filled in and its page's types as the
// filter. A path typed into it and taken with Enter leaves nothing of the dialog over the window
// (its completion list pops up as the folder's listing arrives): the next click reaches the
// editor.
TEST_F(MediaRoad, EachImporterOpensAfreshAndLeavesNothingOverTheWindow)
{
    const QString pictures = home.path() + QStringLiteral("/Pictures");
    const QString videos = home.path() + QStringLiteral("/Videos");
    ASSERT_TRUE(QDir().mkpath(videos));
    ASSERT_TRUE(QDir().mkpath(home.path() + QStringLiteral("/config")));
    QFile dirs(home.path() + QStringLiteral("/config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"" + QFile::encodeName(pictures) + "\"\nXDG_VIDEOS_DIR=\"" + QFile::encodeName(videos)
        + "\"\n");
    dirs.close();
    const QString photo = userPhoto(QStringLiteral("harbour.jpg")).toLocalFile();
    const QString clip = videos + QStringLiteral("/walk.mp4");
    ASSERT_TRUE(QFile::rename(userClip(QStringLiteral("walk.mp4"), 2), clip));
    ScopedPlaybackFactory players([] { return std::make_unique<FakeMediaPlayback>(); });
    start(QStringLiteral("3.0.0"));

    // Opens the page's importer; expects it fresh; types the path key by key and presses Enter.
    const auto importWithEnter = [&](const QString& folder, const QString& pattern, const QString& path) {
        ASSERT_TRUE(runUntil([&] { return browser() && browser()->importButtonsEnabled(); }));
        ASSERT_TRUE(click("fromFilesButton"));
        QFileDialog* dialog = nullptr;
        ASSERT_TRUE(runUntil([&] { return (dialog = shownFileDialog()) != nullptr; }, 20000));
        EXPECT_EQ(dialog->directory().absolutePath().toStdString(), folder.toStdString());
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        // (A name left in the field would be typed on, and the dialog would refuse the file with
        // a message box of its own.)
        ASSERT_EQ(edit->text().toStdString(), "");
        EXPECT_TRUE(dialog->selectedNameFilter().contains(pattern)) << dialog->selectedNameFilter().toStdString();
        EXPECT_EQ(dialog->nameFilters().join(u' ').count(QStringLiteral("*.")),
            browser()->importerNameFilters().join(u' ').count(QStringLiteral("*.")));
        dialog->activateWindow();
        edit->setFocus();
        for (const QChar c : path) {
            QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : edit;
            QTest::keyClick(to, c.toLatin1());
            step();
        }
        // The folder's listing arrives while the user reads what was typed.
        settleRealTime(500);
        QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : edit;
        QTest::keyClick(to, Qt::Key_Return);
        ASSERT_TRUE(runUntil([&] { return !browser()->isImporting() && shownFileDialog() == nullptr; }));
        ASSERT_TRUE(runUntil([&] { return browser()->hasCropEdit() || browser()->hasImportError(); }));
        EXPECT_FALSE(browser()->hasImportError()) << browser()->importErrorText().toStdString();
        ASSERT_NE(shownEditor(), nullptr);
        settleRealTime(500);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a popup of the dialog stays over the window";
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className() << " stays shown";
    };

    ASSERT_NO_FATAL_FAILURE(openMediaPage("photos"));
    ASSERT_NO_FATAL_FAILURE(importWithEnter(pictures, QStringLiteral("*.jpg"), photo));
    EXPECT_EQ(browser()->cropTitle(), QStringLiteral("PHOTO EDIT"));
    // The next click is the editor's.
    ASSERT_TRUE(click("confirmButton"));
    ASSERT_TRUE(runUntil([&] { return filesOnVolume(QStringLiteral("photo")).size() == 1; }));
    ASSERT_TRUE(runUntil([&] { return !browser()->hasCropEdit() && !browser()->isConverting(); }));

    ASSERT_NO_FATAL_FAILURE(openMediaPage("videos"));
    ASSERT_NO_FATAL_FAILURE(importWithEnter(videos, QStringLiteral("*.mp4"), clip));
    EXPECT_EQ(browser()->cropTitle(), QStringLiteral("VIDEO EDIT"));
    ASSERT_TRUE(click("cancelButton"));
    ASSERT_TRUE(runUntil([&] { return !browser()->hasCropEdit(); }));
}

// A video from the user's files on Videos: the crop editor shows its filmstrip, the trim keeps
// the first half, and the device gets a 360 × 360 AVI.
TEST_F(MediaRoad, AVideoFromFilesIsCroppedAndTrimmed)
{
    start(QStringLiteral("3.0.0"));
    ASSERT_NO_FATAL_FAILURE(openMediaPage("videos"));

    const QString clip = userClip(QStringLiteral("walk.mp4"), 2);
    // The editor's player is one of the test's own: what it plays reaches no test.
    QPointer<FakeMediaPlayback> player;
    ScopedPlaybackFactory players([&] {
        auto made = std::make_unique<FakeMediaPlayback>();
        player = made.get();
        return made;
    });
    pickFromFiles(QUrl::fromLocalFile(clip));
    EXPECT_EQ(browser()->cropTitle(), QStringLiteral("VIDEO EDIT"));
    ASSERT_TRUE(runUntil([&] { return player && player->source == QUrl::fromLocalFile(clip); }));
    // The editor's filmstrip fills with frames.
    QObject* editor = nullptr;
    ASSERT_TRUE(runUntil([&] {
        editor = cropEditor();
        return editor && !editor->property("thumbnails").value<QList<QUrl>>().isEmpty();
    }));
    shot(QStringLiteral("2-08-video-crop-editor"));
    // The end grip dragged to the middle of the strip keeps the first half; then Confirm.
    ASSERT_TRUE(QMetaObject::invokeMethod(editor, "filmstripDragChanged", Q_ARG(double, 300), Q_ARG(double, 300)));
    ASSERT_TRUE(QMetaObject::invokeMethod(editor, "filmstripDragChanged", Q_ARG(double, 150), Q_ARG(double, 300)));
    ASSERT_TRUE(QMetaObject::invokeMethod(editor, "filmstripDragEnded"));
    EXPECT_NEAR(editor->property("trimEnd").toDouble(), 0.5, 0.02);
    shot(QStringLiteral("2-08-video-crop-editor-trimmed"));
    ASSERT_TRUE(clickText(QStringLiteral("Confirm")));
    ASSERT_TRUE(runUntil([&] { return filesOnVolume(QStringLiteral("video")).size() == 1; }, 120000));
    const QString written = filesOnVolume(QStringLiteral("video")).first();
    EXPECT_TRUE(written.endsWith(QStringLiteral(".avi"))) << written.toStdString();
    const auto streams = probeStreams(volumePath() + QStringLiteral("/video/") + written);
    ASSERT_FALSE(streams.isEmpty());
    EXPECT_EQ(streams[0].value(QStringLiteral("width")).toInt(), 360);
    EXPECT_EQ(streams[0].value(QStringLiteral("height")).toInt(), 360);
    ASSERT_TRUE(runUntil([&] { return browser()->fileNames().contains(written); }));
    shot(QStringLiteral("2-09-video-imported"));
}

// A batch of photos onto a device too small for them all (`--simulated-capacity`): the volume
// refuses the first photo that does not fit, as a full volume does, and the batch ends there
// rather than failing the rest one by one. The page says that the device is full and how many
// photos did not arrive; what is on the volume is whole and within its size. A single photo
// cropped afterwards, and a background, are refused for want of space too.
TEST_F(MediaRoad, ABatchOntoAFullDeviceEndsAtTheFirstRefusalAndSaysTheDeviceIsFull)
{
    const qint64 capacity = 20 << 10;
    start(QStringLiteral("3.0.0"), capacity);
    ASSERT_NO_FATAL_FAILURE(openMediaPage("photos"));
    QList<QUrl> photos;
    for (int i = 0; i < 12; ++i)
        photos.append(userPhoto(QStringLiteral("shore-%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
    ASSERT_TRUE(browser()->dropItems(photos));
    ASSERT_TRUE(runUntil([&] { return browser()->hasImportError() && !browser()->isBatchRunning(); }));
    ASSERT_TRUE(runUntil([&] { return shows("importFailedLayer"); }));
    shot(QStringLiteral("2-11-batch-onto-a-full-device"));

    const QStringList written = filesOnVolume(QStringLiteral("photo"));
    ASSERT_GE(written.size(), 1);
    ASSERT_LT(written.size(), photos.size());
    qint64 used = 0;
    QDirIterator files(volumePath(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext())
        used += QFileInfo(files.next()).size();
    EXPECT_LE(used, capacity);
    for (const QString& name : written)
        EXPECT_EQ(pictureSize(volumePath() + QStringLiteral("/photo/") + name), QSize(360, 360)) << name.toStdString();
    const qsizetype missing = photos.size() - written.size();
    EXPECT_EQ(browser()->importErrorText().toStdString(),
        QStringLiteral("The device is full. %1 images could not be imported.").arg(missing).toStdString());
    // One refusal, and no photo tried after it.
    EXPECT_EQ(capture.lines().filter(QStringLiteral(" FAILED (")).size(), 1);
    EXPECT_TRUE(capture.containsPart(
        QStringLiteral("[BatchImport] stopped after item %1: the device is full").arg(written.size() + 1)));
    EXPECT_TRUE(capture.containsPart(QStringLiteral("[BatchImport] cancelled: %1 written, 1 failed, %2 skipped")
                                         .arg(written.size())
                                         .arg(missing - 1)));
    ASSERT_TRUE(clickIn("importFailedLayer", "okButton"));
    ASSERT_TRUE(runUntil([&] { return !browser()->hasImportError(); }));

    ASSERT_NO_FATAL_FAILURE(pickFromFiles(userPhoto(QStringLiteral("one-more.jpg"))));
    ASSERT_TRUE(click("confirmButton"));
    ASSERT_TRUE(runUntil([&] { return browser()->hasImportError(); }));
    EXPECT_TRUE(browser()->importErrorText().contains(QStringLiteral("No space left on device")))
        << browser()->importErrorText().toStdString();
    EXPECT_EQ(filesOnVolume(QStringLiteral("photo")), written);
    ASSERT_TRUE(clickIn("importFailedLayer", "okButton"));
    ASSERT_TRUE(runUntil([&] { return !browser()->hasImportError(); }));

    // Nor does a background, a three-second video made from a picture.
    ASSERT_NO_FATAL_FAILURE(openMediaPage("background"));
    ASSERT_NO_FATAL_FAILURE(pickFromFiles(userPhoto(QStringLiteral("dusk.jpg"))));
    ASSERT_TRUE(click("confirmButton"));
    ASSERT_TRUE(runUntil([&] { return browser()->hasImportError() && !browser()->isConverting(); }));
    EXPECT_TRUE(browser()->importErrorText().contains(QStringLiteral("No space left on device")))
        << browser()->importErrorText().toStdString();
    EXPECT_EQ(filesOnVolume(QStringLiteral("Ani_bg")), QStringList());
}

// The computer goes to sleep in the middle of a batch import: the item under way ends, the storage
// is flushed and handed back (Cmd0A) before the sleep is let through, and nothing is written while
// the device owns its storage. On waking, the page takes the storage again.
TEST_F(MediaRoad, SleepDuringABatchImportHandsTheStorageBackFirst)
{
    start(QStringLiteral("3.0.0"));
    ASSERT_NO_FATAL_FAILURE(openMediaPage("photos"));
    ASSERT_EQ(inhibitor.heldOfKind(SleepInhibitor::Kind::sleepDelay), 1);

    bool slept = false;
    SteppedMediaWriter writer;
    const auto stepped = replaceServices(*browser(), [&](auto& objects) { objects.writer = &writer; });
    writer.setStep([&](int n) {
        if (n == 2 && !slept) {
            slept = true;
            device().clearReceivedFrames();
            power.sleep();
        }
    });
    ASSERT_TRUE(browser()->dropItems({ userPhoto(QStringLiteral("one.jpg")), userPhoto(QStringLiteral("two.jpg")),
        userPhoto(QStringLiteral("three.jpg")) }));
    ASSERT_TRUE(runUntil([&] { return slept; }));
    // The storage goes back to the device, and only then may the computer sleep.
    ASSERT_TRUE(runUntil([&] { return !device().storageGrantedToHost(); }));
    ASSERT_TRUE(runUntil([&] { return inhibitor.heldOfKind(SleepInhibitor::Kind::sleepDelay) == 0; }));
    EXPECT_TRUE(device().receivedCommands().contains(HIDCmd::code::storageLeave));
    ASSERT_TRUE(runUntil([&] { return !browser()->isBatchRunning(); }));
    // Whatever reached the volume is whole.
    const QStringList written = filesOnVolume(QStringLiteral("photo"));
    EXPECT_GE(written.size(), 1);
    for (const QString& name : written)
        EXPECT_EQ(pictureSize(volumePath() + QStringLiteral("/photo/") + name), QSize(360, 360)) << name.toStdString();
    shot(QStringLiteral("7-03-slept-during-a-batch"));

    device().clearReceivedFrames();
    power.wake();
    ASSERT_TRUE(runUntil([&] { return device().storageGrantedToHost(); }));
    EXPECT_TRUE(device().receivedCommands().contains(HIDCmd::code::storageEnter));
    ASSERT_TRUE(runUntil([&] { return inhibitor.heldOfKind(SleepInhibitor::Kind::sleepDelay) == 1; }));
    ASSERT_TRUE(pageShows(MediaScreen::listing));
    ASSERT_TRUE(runUntil([&] { return browser()->fileNames().size() == written.size(); }));
}

namespace {

struct UnpluggedBatchRow {
    const char* name;
    bool tray;
};

class UnpluggedBatch : public MediaRoad, public ::testing::WithParamInterface<UnpluggedBatchRow> {
protected:
    SidebarItem selected() const { return dashboard()->property("selected").value<SidebarItem>(); }

    // Return as a person holding it a little long sends it: the press, the keyboard's repeats
    // while it is held, the release.
    void holdReturn()
    {
        const auto send = [&](QEvent::Type type, bool repeat) {
            QKeyEvent key(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
            QCoreApplication::sendEvent(window(), &key);
            step();
        };
        send(QEvent::KeyPress, false);
        for (int i = 0; i < 3; ++i) {
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        send(QEvent::KeyRelease, false);
    }
};

} // namespace

// Twenty-two photos dropped on Photos of the dual-mode device; before the fourth is written, the
// user unplugs the device from the window's strip by the keyboard. The batch stops and says why and
// how many did not arrive, and that message stays in front, with the page and the window, however
// long the device stays away, on either desktop. Return closes it and
// reaches nothing else (the strip's "Plug in" has the focus back and stays unpressed); only then
// does the window go (with a tray), or World Time show (without).
TEST_P(UnpluggedBatch, TheMessageStaysInFrontUntilReturnClosesIt)
{
    trayHosts.setPresent(GetParam().tray);
    start(QStringLiteral("3.0.0"));
    ASSERT_NO_FATAL_FAILURE(openMediaPage("photos"));
    QList<QUrl> photos;
    for (int i = 0; i < 22; ++i)
        photos.append(userPhoto(QStringLiteral("pier-%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
    bool unplugged = false;
    SteppedMediaWriter writer;
    const auto stepped = replaceServices(*browser(), [&](auto& objects) { objects.writer = &writer; });
    writer.setStep([&](int n) {
        if (n != 4 || unplugged)
            return;
        unplugged = true;
        QQuickItem* plug = item("simulatedPlugButton");
        ASSERT_NE(plug, nullptr);
        plug->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window(), Qt::Key_Space);
        EXPECT_FALSE(device().isPluggedIn());
    });
    ASSERT_TRUE(browser()->dropItems(photos));
    ASSERT_TRUE(runUntil([&] { return unplugged && browser() && browser()->hasImportError(); }));
    ASSERT_TRUE(runUntil([&] { return shows("importFailedLayer"); }));
    shot(QStringLiteral("7-07-unplugged-batch-message"));
    EXPECT_EQ(
        browser()->importErrorText().toStdString(), "The device was disconnected. 19 images could not be imported.");
    EXPECT_EQ(filesOnVolume(QStringLiteral("photo")).size(), 3);

    // Long past the dashboard's 2 s with the device away.
    runFor(10s);
    ASSERT_NE(browser(), nullptr) << "the page went away with its message";
    EXPECT_TRUE(browser()->hasImportError());
    EXPECT_TRUE(shows("importFailedLayer"));
    EXPECT_TRUE(window()->isVisible());
    EXPECT_FALSE(capture.containsPart(QStringLiteral("triggerWarning")));

    holdReturn();
    ASSERT_TRUE(runUntil([&] { return !browser() || !browser()->hasImportError(); }));
    if (GetParam().tray) {
        ASSERT_TRUE(runUntil([&] { return !window()->isVisible(); }));
        EXPECT_TRUE(capture.contains(QStringLiteral("[MainDashboardView] triggerWarning — ordering out main window")));
    } else {
        ASSERT_TRUE(runUntil([&] { return selected() == SidebarItem::worldTime; }));
        EXPECT_TRUE(window()->isVisible());
    }
    runFor(3s);
    EXPECT_FALSE(device().isPluggedIn()) << "Return pressed the strip's Plug in";
    EXPECT_FALSE(app->usbManager().isConnected());
}

INSTANTIATE_TEST_SUITE_P(Desktops, UnpluggedBatch,
    ::testing::Values(UnpluggedBatchRow { "WithATray", true }, UnpluggedBatchRow { "WithoutATray", false }),
    [](const ::testing::TestParamInfo<UnpluggedBatchRow>& info) { return std::string(info.param.name); });

namespace {

// Quitting Korvel while it writes to the device: the quit asks first, and ends Korvel only once
// the storage is back with the device.
class QuitDuringImportRoad : public MediaRoad {
protected:
    // Korvel on that media page of the dual-mode device, with the storage granted.
    void openOnDualModeDevice(const char* page)
    {
        start(QStringLiteral("3.0.0"));
        ASSERT_TRUE(openPage(page));
        ASSERT_TRUE(runUntil([&] { return device().storageGrantedToHost(); }));
        ASSERT_TRUE(pageShows(MediaScreen::listing));
        delegate = &app->launchDelegate();
        // What the device had been told, and whether it owned its storage, when Korvel ended.
        QObject::connect(delegate, &AppLaunchDelegate::terminate, delegate, [this] {
            ++ended;
            storageBackAtEnd = !device().storageGrantedToHost()
                && indexOf(HIDCmd::code::storageLeave) > indexOf(HIDCmd::code::storageEnter);
            logAtEnd = capture.lines();
        });
        QObject::connect(delegate, &AppLaunchDelegate::quitCancelled, delegate, [this] { ++cancelled; });
    }

    // The quit question as the window shows it: its text, then the answer clicked ("Quit" is the
    // first button, "Cancel" the second). Turns the event loop meanwhile, so it may run inside a
    // step of the import.
    bool answerQuitQuestion(int button, const QString& picture)
    {
        if (!runUntil([&] { return app->alerts().isPresented(); }, 20000))
            return false;
        EXPECT_EQ(app->alerts().message(), QStringLiteral("An import is in progress. Quit anyway?"));
        EXPECT_EQ(app->alerts().informativeText(),
            QStringLiteral("If you quit now, the file being imported won't be saved to the device."));
        EXPECT_EQ(app->alerts().buttons(), (QStringList { QStringLiteral("Quit"), QStringLiteral("Cancel") }));
        shot(picture);
        const QByteArray name = "alertButton" + QByteArray::number(button);
        return click(name.constData()) && runUntil([&] { return !app->alerts().isPresented(); }, 20000);
    }

    // Hidden or unfinished files a write may have left in a folder of the volume.
    QStringList leftoversOnVolume(const QString& folder) const
    {
        QStringList out;
        const QDir dir(volumePath() + u'/' + folder);
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (name.startsWith(u'.'))
                out << name;
        }
        return out;
    }

    // Korvel ends as main() would end it once the event loop has returned: what it wrote while it
    // held the storage is all there is, and the application object goes.
    void endKorvel()
    {
        EXPECT_TRUE(runUntil([&] { return !coordinator.isWorkerRunning(); }, 20000));
        VolumeWriteOracle* oracle = app->volumeOracle();
        ASSERT_NE(oracle, nullptr);
        oracle->poll();
        EXPECT_TRUE(oracle->flagged().isEmpty());
        closeApp();
        EXPECT_EQ(app, nullptr);
    }

    // Korvel ended once, after these lines in this order and after the device had its storage
    // back (one Cmd0A since the frames were last cleared, and no Cmd09 after it).
    void expectEndedAfterTheHandBack(const QStringList& lines)
    {
        ASSERT_EQ(ended, 1);
        EXPECT_TRUE(storageBackAtEnd);
        // Each line after the one before it.
        auto from = logAtEnd.cbegin();
        for (const QString& line : lines) {
            from = std::find_if(from, logAtEnd.cend(), [&](const QString& l) { return l.contains(line); });
            EXPECT_NE(from, logAtEnd.cend()) << line.toStdString() << '\n' << logAtEnd.join(u'\n').toStdString();
            if (from == logAtEnd.cend())
                break;
        }
        EXPECT_EQ(count(HIDCmd::code::storageLeave), 1);
        // Quitting, Korvel never asks for the storage again.
        EXPECT_EQ(count(HIDCmd::code::storageEnter), 0);
        EXPECT_FALSE(device().storageGrantedToHost());
    }

    AppLaunchDelegate* delegate = nullptr;
    int ended = 0;
    int cancelled = 0;
    bool storageBackAtEnd = false;
    QStringList logAtEnd;
};

} // namespace

// Three photos dropped on Photos go in as a batch. At the second, the user picks Quit in the tray:
// Korvel asks, the user cancels, and the import goes on with the storage still Korvel's. At the
// third, the system asks Korvel to end (SIGTERM): asked again, the user quits. The device's
// volume closes at once, so the photo under way is not written; the volume is flushed and handed
// back (Cmd0A), and only then does Korvel end. The two photos before are whole on the volume and
// nothing else is.
TEST_F(QuitDuringImportRoad, QuitDuringABatchImportAsksFirstThenHandsTheStorageBack)
{
    openOnDualModeDevice("photos");
    bool askedAtSecond = false;
    bool askedAtThird = false;
    SteppedMediaWriter writer;
    const auto stepped = replaceServices(*browser(), [&](auto& objects) { objects.writer = &writer; });
    writer.setStep([&](int n) {
        if (n == 2 && !askedAtSecond) {
            askedAtSecond = true;
            // The batch's card counts the photos done.
            EXPECT_TRUE(runUntil([&] { return shows("batchProgressCard"); }, 20000));
            shot(QStringLiteral("7-03a-batch-card"));
            app->shell()->menuBar()->quitAction()->trigger();
            EXPECT_TRUE(answerQuitQuestion(1, QStringLiteral("7-04-quit-during-a-batch-asks")));
            EXPECT_TRUE(runUntil([&] { return cancelled == 1; }));
            // Nothing changed: the storage is Korvel's and the import may write.
            EXPECT_TRUE(device().storageGrantedToHost());
            EXPECT_FALSE(gate.isClosed());
            EXPECT_TRUE(gate.importing());
        }
        if (n == 3 && !askedAtThird) {
            askedAtThird = true;
            device().clearReceivedFrames();
            ::raise(SIGTERM);
            EXPECT_TRUE(answerQuitQuestion(0, QStringLiteral("7-05-system-quit-during-a-batch-asks")));
            // The volume closes with the answer, before the third photo is read.
            EXPECT_TRUE(gate.isClosed());
            EXPECT_TRUE(runUntil([&] { return ended == 1; }));
        }
    });
    ASSERT_TRUE(browser()->dropItems({ userPhoto(QStringLiteral("one.jpg")), userPhoto(QStringLiteral("two.jpg")),
        userPhoto(QStringLiteral("three.jpg")) }));
    ASSERT_TRUE(runUntil([&] { return askedAtThird && !browser()->isBatchRunning(); }));
    shot(QStringLiteral("7-06-quit-during-a-batch-ended"));

    // The cancelled quit handed nothing back; the second one flushed and sent Cmd0A before the
    // end.
    EXPECT_EQ(cancelled, 1);
    expectEndedAfterTheHandBack({ QStringLiteral("[Launch] quit request (Quit) answered: cancel"),
        QStringLiteral("[Launch] quit requested (SIGTERM)"),
        QStringLiteral("[StorageAccess] quitting — releasing storage (abandonImports=true)"),
        QStringLiteral("[StorageAccess] flushed "), QStringLiteral("[StorageAccess] Cmd0A acknowledged") });

    EXPECT_EQ(
        filesOnVolume(QStringLiteral("photo")), (QStringList { QStringLiteral("one.jpg"), QStringLiteral("two.jpg") }));
    for (const QString& name : filesOnVolume(QStringLiteral("photo")))
        EXPECT_EQ(pictureSize(volumePath() + QStringLiteral("/photo/") + name), QSize(360, 360)) << name.toStdString();
    EXPECT_EQ(leftoversOnVolume(QStringLiteral("photo")), QStringList());

    endKorvel();
    EXPECT_EQ(
        filesOnVolume(QStringLiteral("photo")), (QStringList { QStringLiteral("one.jpg"), QStringLiteral("two.jpg") }));
    EXPECT_EQ(leftoversOnVolume(QStringLiteral("photo")), QStringList());
}

// Three photos dropped on Photos go in as a batch. At the second, the user picks Quit in the tray
// and leaves the question open; at the third, Korvel is started again. The new copy finds the
// quitting one and, instead of asking it for its window and leaving, waits: past its 3 s, through
// the batch's end, the question going away and the hand-back, until the quitting copy has ended.
// Then it starts and listens for later copies in its turn: there is still a Korvel.
TEST_F(QuitDuringImportRoad, AStartDuringAPutOffQuitRunsOnceTheQuittingCopyHasEnded)
{
    checksSingleInstance = true;
    openOnDualModeDevice("photos");
    SingleInstance::Environment env;
    env.socketDirectory = home.path() + QStringLiteral("/run/korvel");
    env.ownPid = 777;
    env.processRunning = [&](qint64 pid) { return pid == QCoreApplication::applicationPid() && app != nullptr; };
    env.executableOf = [](qint64) { return QStringLiteral("/usr/bin/korvel"); };
    SingleInstance next(env);
    std::optional<test::Started<SingleInstance::Outcome>> started;
    SteppedMediaWriter writer;
    const auto stepped = replaceServices(*browser(), [&](auto& objects) { objects.writer = &writer; });
    writer.setStep([&](int n) {
        if (n == 2) {
            app->shell()->menuBar()->quitAction()->trigger();
            EXPECT_TRUE(runUntil([&] { return app->alerts().isPresented(); }));
        }
        if (n == 3) {
            started = test::start(next.enforce(std::nullopt, false));
            runFor(5s);
            EXPECT_FALSE(started->done()) << "the new copy gave up on the quitting one";
        }
    });
    ASSERT_TRUE(browser()->dropItems({ userPhoto(QStringLiteral("one.jpg")), userPhoto(QStringLiteral("two.jpg")),
        userPhoto(QStringLiteral("three.jpg")) }));
    ASSERT_TRUE(runUntil([&] { return ended == 1; }));
    ASSERT_TRUE(started.has_value());
    EXPECT_FALSE(started->done());
    EXPECT_TRUE(
        capture.contains(QStringLiteral("[SingleInstance] running copy (pid %1) is quitting — waiting for it to end")
                             .arg(QCoreApplication::applicationPid())));

    endKorvel();
    ASSERT_TRUE(clock.advanceUntil([&] { return started->done(); }, 5s));
    EXPECT_EQ(started->value(), SingleInstance::Outcome::proceed);
    EXPECT_TRUE(next.isListening());
    EXPECT_TRUE(capture.contains(QStringLiteral("[SingleInstance] running copy (pid %1) exited — continuing launch")
                                     .arg(QCoreApplication::applicationPid())));
    EXPECT_FALSE(capture.containsPart(QStringLiteral("already running")));
}

// Three photos dropped on Photos go in as a batch. At the second, the user picks Quit in the tray
// and leaves the question open. The batch goes on to its end, and with it the question goes away:
// Korvel quits as it would with no import, the three photos whole on the volume, which is flushed
// and handed back (Cmd0A) before Korvel ends.
TEST_F(QuitDuringImportRoad, TheQuitQuestionGoesAwayWhenTheImportEnds)
{
    openOnDualModeDevice("photos");
    bool asked = false;
    SteppedMediaWriter writer;
    const auto stepped = replaceServices(*browser(), [&](auto& objects) { objects.writer = &writer; });
    writer.setStep([&](int n) {
        if (n == 2 && !asked) {
            asked = true;
            device().clearReceivedFrames();
            app->shell()->menuBar()->quitAction()->trigger();
            EXPECT_TRUE(runUntil([&] { return shows("alertButton0"); }, 20000));
            shot(QStringLiteral("7-09-quit-asked-during-a-batch"));
        }
    });
    ASSERT_TRUE(browser()->dropItems({ userPhoto(QStringLiteral("one.jpg")), userPhoto(QStringLiteral("two.jpg")),
        userPhoto(QStringLiteral("three.jpg")) }));
    ASSERT_TRUE(runUntil([&] { return asked && !browser()->isBatchRunning(); }));
    ASSERT_TRUE(runUntil([&] { return ended == 1; }));
    EXPECT_FALSE(app->alerts().isPresented());
    EXPECT_FALSE(shows("alertButton0"));
    shot(QStringLiteral("7-10-quit-after-the-batch-ended"));

    EXPECT_EQ(cancelled, 0);
    expectEndedAfterTheHandBack({ QStringLiteral("[Launch] quit requested (Quit)"),
        QStringLiteral("[StorageAccess] the import ended while the quit was asked — quitting"),
        QStringLiteral("[StorageAccess] quitting — releasing storage (abandonImports=false)"),
        QStringLiteral("[StorageAccess] flushed "), QStringLiteral("[StorageAccess] Cmd0A acknowledged") });
    const QStringList photos { QStringLiteral("one.jpg"), QStringLiteral("three.jpg"), QStringLiteral("two.jpg") };
    EXPECT_EQ(filesOnVolume(QStringLiteral("photo")), photos);
    endKorvel();
    EXPECT_EQ(filesOnVolume(QStringLiteral("photo")), photos);
    EXPECT_EQ(leftoversOnVolume(QStringLiteral("photo")), QStringList());
}

// A video is about to be converted for the device when the user picks Quit in the tray: Korvel
// asks, since an import is under way, and the user quits before the conversion ends (a question
// still open when it ends would go away by itself). The volume holds no part of the video: a whole
// file or none, and nothing half-named; the storage is flushed and handed back (Cmd0A) once no
// write is under way, and only then does Korvel end.
TEST_F(QuitDuringImportRoad, QuitDuringAVideoConversionLeavesNoPartOfItOnTheVolume)
{
    openOnDualModeDevice("videos");
    const QString clip = userClip(QStringLiteral("walk.mp4"), 10);
    ScopedPlaybackFactory players([] { return std::make_unique<FakeMediaPlayback>(); });
    pickFromFiles(QUrl::fromLocalFile(clip));
    ASSERT_TRUE(runUntil([&] { return cropEditor() != nullptr; }));

    // Confirm starts the conversion; the user quits as it begins and answers "Quit" before it has
    // ended: the conversion goes on only once this step has returned, and the window's answer is
    // given here without turning the event loop inside the editor's Confirm.
    bool quitting = false;
    MediaBrowserModel* videos = browser();
    QObject::connect(videos, &MediaBrowserModel::convertingChanged, videos, [&] {
        if (quitting || !videos->isConverting() || !gate.importing())
            return;
        quitting = true;
        device().clearReceivedFrames();
        app->shell()->menuBar()->quitAction()->trigger();
        EXPECT_EQ(app->alerts().message(), QStringLiteral("An import is in progress. Quit anyway?"));
        app->alerts().answer(0);
    });
    ASSERT_TRUE(clickText(QStringLiteral("Confirm")));
    ASSERT_TRUE(runUntil([&] { return quitting; }));
    ASSERT_TRUE(runUntil([&] { return ended == 1 && !videos->isConverting(); }, 120000));
    shot(QStringLiteral("7-08-quit-during-a-conversion-ended"));

    expectEndedAfterTheHandBack({ QStringLiteral("[Launch] quit requested (Quit)"),
        QStringLiteral("[StorageAccess] quitting — releasing storage (abandonImports=true)"),
        QStringLiteral("[StorageAccess] write gate closed"), QStringLiteral("[StorageAccess] flushed "),
        QStringLiteral("[StorageAccess] Cmd0A acknowledged") });
    const QStringList written = filesOnVolume(QStringLiteral("video"));
    EXPECT_LE(written.size(), 1);
    for (const QString& name : written) {
        const auto streams = probeStreams(volumePath() + QStringLiteral("/video/") + name);
        ASSERT_FALSE(streams.isEmpty()) << name.toStdString();
        EXPECT_EQ(streams[0].value(QStringLiteral("width")).toInt(), 360);
    }
    EXPECT_EQ(leftoversOnVolume(QStringLiteral("video")), QStringList());

    endKorvel();
    EXPECT_EQ(filesOnVolume(QStringLiteral("video")), written);
    EXPECT_EQ(leftoversOnVolume(QStringLiteral("video")), QStringList());
}
