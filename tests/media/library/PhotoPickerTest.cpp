/*
 * Follows a selection in the photo picker until it becomes a crop job, a batch import or an error
 * text. A single item opens a job, while several photos are first checked against the folder's
 * capacity and then handed to a batch. Fake library items supply the bytes or files, and a test
 * clock supplies the time that goes into file names; tests start the selection, wait, and then
 * look at the job, the error and any copies or busy marks left over. Another fixture checks that
 * the dashboard's card returns after the sync banner even when the page has gone.
 */
#include "MediaJobFixture.h"

#include "core/Log.h"
#include "core/ReplySlot.h"
#include "device/sim/VolumeWriteOracle.h"
#include "media/library/MovieFile.h"
#include "platform/linux/InotifyFolderTreeWatch.h"

#include <QRegularExpression>

namespace korvel::test {
namespace {

using Item = SidebarItem;

class PhotoPicker : public MediaJobFixture {
public:
    // Hands over the selection as the picker does and waits until the job has opened or failed.
    // Tests that look at the busy state in between call handlePickerSelection() themselves.
    void pick(PhotoLibraryItems items)
    {
        page->handlePickerSelection(std::move(items));
        waitForJob();
    }

    // The number expected in IMG_ and VID_ names. It matches as long as the clock is still in the
    // second in which the job was made.
    QString secondsNow() const { return QString::number(clock.wallNow().toSecsSinceEpoch()); }
};

TEST_F(PhotoPicker, OnePictureBecomesAJobWithItsBytesAndANameFromTheClock)
{
    const QByteArray png = encodedAs(quadrants(64, 48), "PNG");
    struct Case {
        const char* what;
        Item item;
        // The first type decides the extension: image/heic before image/png gives heic, although
        // the bytes are PNG. Without types, or with one that has no suffix, it falls back to jpg.
        QStringList types;
        const char* extension;
    };
    const Case cases[] = {
        { "a PNG on Photos", Item::photos, { "image/png" }, "png" },
        { "a HEIC type", Item::photos, { "image/heic", "image/png" }, "heic" },
        { "no types", Item::photos, {}, "jpg" },
        { "a type without a suffix", Item::photos, { "application/octet-stream" }, "jpg" },
        { "a picture on Background", Item::background, { "image/png" }, "png" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart(c.item);
        pick({ FakeLibraryItem::picture(png, c.types) });
        ASSERT_TRUE(page->hasCropEdit()) << page->importErrorText().toStdString();
        EXPECT_EQ(job().title, QStringLiteral("PHOTO EDIT"));
        // A picked photo arrives as bytes and not as a file, so the job has no path or bookmark
        // and carries the data itself.
        EXPECT_TRUE(job().sourcePath.isEmpty());
        EXPECT_FALSE(job().sourceBookmark);
        EXPECT_FALSE(job().isReEdit);
        EXPECT_EQ(job().originalData, png);
        EXPECT_EQ(job().originalExtension, QString::fromUtf8(c.extension));
        EXPECT_EQ(job().image.size(), QSize(64, 48));
        const QString name = QStringLiteral("IMG_") + secondsNow();
        if (c.item == Item::background) {
            // The output is a variant whose kind follows the page: Background aims at Ani_bg,
            // Photos at photo. get_if gives null for the other kind, and the assertion stops
            // before it is read.
            const auto* out = std::get_if<MediaCropEdit::BackgroundPhoto>(&job().output);
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(out->name, name);
            EXPECT_EQ(out->destFolder, folderPath("Ani_bg"));
        } else {
            const auto* out = std::get_if<MediaCropEdit::Photo>(&job().output);
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(out->name, name);
            EXPECT_EQ(out->destFolder, folderPath("photo"));
        }
        EXPECT_FALSE(gate.importing()) << "a picture sets no importing mark";
        page->cancelCropEdit();
    }

    // Bytes that are no picture.
    pick({ FakeLibraryItem::picture("no picture", { QStringLiteral("image/png") }) });
    // The declared type is a valid PNG type, so the error can come from the bytes alone.
    EXPECT_EQ(page->importErrorText(), QStringLiteral("Could not load the image from Photos."));
    expectBalanced();
}

TEST_F(PhotoPicker, TwelvePhotosAreCheckedAgainstTheCapacityThenGoToTheBatchWhichTheHandlerAwaits)
{
    prepare(Item::photos);
    PhotoLibraryItems items;
    for (int i = 0; i < 12; ++i)
        items.append(FakeLibraryItem::picture(encodedAs(quadrants(16, 16), "PNG"), { QStringLiteral("image/png") }));
    ReplySlot<bool> batchEnd;
    QList<int> batches;
    // Stands in for the page's batch: it notes the number of photos and then stays suspended on
    // batchEnd, so the test decides when the batch ends. It captures locals by reference, which
    // therefore have to outlive the run.
    page->setPickerBatch([&](PhotoLibraryItems picked, QString destFolder) -> QCoro::Task<> {
        EXPECT_EQ(destFolder, folderPath("photo"));
        batches.append(int(picked.size()));
        auto ticket = batchEnd.arm();
        co_await ticket;
    });

    // 990 photos on the device: twelve more do not fit.
    putFiles(QStringLiteral("photo"), numbered(990));
    log::Capture lines;
    auto refused = start(page->importPickerItems(items));
    ASSERT_TRUE(waitUntil([&] { return refused.done(); }));
    // 990 and 12 make 1002, over the limit of 1000. The whole selection is refused; the ten that
    // would still fit are not passed on.
    EXPECT_TRUE(batches.isEmpty());
    EXPECT_TRUE(lines.containsPart(QStringLiteral("[Import] rejected 12 item(s): 990 of 1000")));

    // Emptied first, because writing 988 files over the 990 would leave 990. Now 988 and 12 make
    // exactly 1000, which is still allowed.
    QDir(folderPath("photo")).removeRecursively();
    putFiles(QStringLiteral("photo"), numbered(988));
    auto handled = start(page->importPickerItems(items));
    ASSERT_TRUE(waitUntil([&] { return !batches.isEmpty(); }));
    EXPECT_EQ(batches, QList<int> { 12 });
    EXPECT_FALSE(handled.done()) << "the handler waits for the batch to end";
    batchEnd.resolve(true);
    ASSERT_TRUE(waitUntil([&] { return handled.done(); }));
    EXPECT_FALSE(page->hasCropEdit());
}

TEST_F(PhotoPicker, OneVideoIsCopiedIntoTheRunsFolderThenOpensFromItsFirstFrame)
{
    struct Case {
        const char* what;
        Item item;
        const char* received;
        // The extension of the copy, taken from the received name with its case kept: clip.MOV
        // gives MOV, clip.m-o-v loses its hyphens and gives mov, and a name without one gives mp4.
        const char* extension;
        const char* folder;
    };
    const Case cases[] = {
        { "an MP4 on Videos", Item::videos, "clip.mp4", "mp4", "video" },
        { "no extension", Item::videos, "clip", "mp4", "video" },
        { "an odd extension", Item::videos, "clip.m-o-v", "mov", "video" },
        { "a video on Background", Item::background, "clip.MOV", "MOV", "Ani_bg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart(c.item);
        const QString received = user.filePath(QString::fromUtf8(c.received));
        // The format is forced to MP4 whatever the file is called, so the rows differ in name and
        // page but not in content.
        ASSERT_TRUE(
            makeClip(received, { "testsrc=size=320x240:rate=10:duration=1" }, { "-c:v", "mpeg4", "-f", "mp4" }));
        log::Capture lines;
        // Called directly and not through pick(), because the busy state and the importing mark
        // have to be seen before the job is ready.
        page->handlePickerSelection({ FakeLibraryItem::video(received) });
        EXPECT_TRUE(page->isConverting());
        EXPECT_EQ(page->convertingMessage(), QStringLiteral("Loading video from Photos…"));
        EXPECT_TRUE(gate.importing());
        waitForJob();
        ASSERT_TRUE(page->hasCropEdit()) << page->importErrorText().toStdString();
        // Checked while the job is still open: the marks end with the loading, not with the edit.
        expectBalanced();

        EXPECT_EQ(job().title, QStringLiteral("VIDEO EDIT"));
        EXPECT_EQ(job().image.size(), QSize(320, 240));
        const auto* out = std::get_if<MediaCropEdit::Video>(&job().output);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->name, QStringLiteral("VID_") + secondsNow());
        EXPECT_EQ(out->destFolder, folderPath(c.folder));
        EXPECT_FALSE(out->accessed);
        const QFileInfo copy(out->source.toLocalFile());
        EXPECT_TRUE(work.holds(copy.filePath())) << copy.filePath().toStdString();
        // The copy gets a generated name of 36 hexadecimal digits and hyphens; the received name
        // survives in its extension alone.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F-]{36}$")).match(copy.completeBaseName()).hasMatch())
            << copy.fileName().toStdString();
        EXPECT_EQ(copy.suffix(), QString::fromUtf8(c.extension));
        EXPECT_EQ(job().sourcePath, copy.filePath());
        EXPECT_TRUE(QFileInfo::exists(received)) << "the picker's own file is only copied";

        // Beginnings of log lines in the order they must appear; the byte count after "size=" is
        // left open. The copy is finished before the first frame is read from it.
        const QStringList expected[] = {
            { QStringLiteral("[PhotoPicker] loadTransferable start") },
            { QStringLiteral("[MovieFile] received from Photos: %1, ext=%2, size=")
                    .arg(QString::fromUtf8(c.received), QString::fromUtf8(c.extension)) },
            { QStringLiteral("[MovieFile] copyItem done — 0.00s") },
            { QStringLiteral("[PhotoPicker] loadTransferable done — 0.00s, url: ") + copy.fileName() },
            { QStringLiteral("[PhotoPicker] firstFrame start") },
            { QStringLiteral("[PhotoPicker] firstFrame done — 0.00s") },
        };
        // Other parts may log in between, so just these two tags are kept and compared in order.
        QStringList tagged;
        for (const QString& line : lines.lines()) {
            if (line.startsWith(QLatin1String("[PhotoPicker]")) || line.startsWith(QLatin1String("[MovieFile]")))
                tagged.append(line);
        }
        ASSERT_EQ(tagged.size(), 6) << tagged.join(u'\n').toStdString();
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(tagged[i].startsWith(expected[i].first())) << tagged[i].toStdString();

        page->cancelCropEdit();
        EXPECT_FALSE(QFileInfo::exists(copy.filePath())) << "a cancelled job removes its temporary source";
    }
}

TEST_F(PhotoPicker, AVideoThatFailsLeavesNoCopyAndNoBusyState)
{
    struct Case {
        const char* what;
        // True writes a file that is no video, so receiving works and reading the first frame
        // fails. False names a file that does not exist, so receiving itself fails.
        bool hasFile;
        const char* text;
    };
    const Case cases[] = {
        { "a video without frames", true, "Could not extract a frame from the video." },
        { "a video that cannot be received", false, "Could not load the video from Photos." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart(Item::videos);
        const QString received = c.hasFile ? userFile(QStringLiteral("broken.mp4"), "no video at all")
                                           : user.filePath(QStringLiteral("missing.mp4"));
        pick({ FakeLibraryItem::video(received) });
        EXPECT_FALSE(page->hasCropEdit());
        EXPECT_EQ(page->importErrorText(), QString::fromUtf8(c.text));
        // In the first case a copy had already been made when the frame failed, so this shows that
        // the failure removes it.
        EXPECT_TRUE(pickerCopies().isEmpty()) << pickerCopies().join(u' ').toStdString();
        expectBalanced();
    }
}

// The name holds whole seconds and nothing to tell two picks apart, so both jobs get the same VID_
// name. Each job is cancelled before it writes anything under that name.
TEST_F(PhotoPicker, TwoVideosPickedInTheSameSecondGetTheSameName)
{
    prepare(Item::videos);
    const QString received = clipAt(user.filePath(QStringLiteral("a.mp4")));
    QStringList names;
    for (int i = 0; i < 2; ++i) {
        pick({ FakeLibraryItem::video(received) });
        ASSERT_TRUE(page->hasCropEdit());
        names.append(std::get<MediaCropEdit::Video>(job().output).name);
        page->cancelCropEdit();
    }
    EXPECT_EQ(names[0], names[1]);
}

TEST_F(PhotoPicker, AVideoThatArrivesAfterThePageChangedIsDroppedWithItsCopy)
{
    prepare(Item::videos);
    const QString received = clipAt(user.filePath(QStringLiteral("a.mp4")));
    page->handlePickerSelection({ FakeLibraryItem::video(received) });
    // Follows the selection without a wait, so the video is still on its way when the page
    // changes.
    page->setItem(Item::photos);
    waitIdle();
    ASSERT_TRUE(waitUntil([&] { return !gate.importing(); }));
    EXPECT_FALSE(page->hasCropEdit());
    // The video is dropped silently: leaving the page is not an import error.
    EXPECT_FALSE(page->hasImportError());
    EXPECT_TRUE(pickerCopies().isEmpty());
    expectBalanced();
}

// The name is filtered before the fallback is chosen: "m$o v" becomes mov, while "%%" leaves
// nothing and gets mp4, just like a missing extension.
TEST_F(PhotoPicker, MovieFileExtensionsKeepOnlyLettersAndDigits)
{
    const std::pair<const char*, const char*> cases[] = {
        { "clip.mp4", "mp4" },
        { "clip", "mp4" },
        { "clip.MOV", "MOV" },
        { "clip.m$o v", "mov" },
        { "clip.%%", "mp4" },
        { "clip.", "mp4" },
    };
    for (const auto& [name, extension] : cases)
        EXPECT_EQ(MovieFile::extensionFor(QString::fromUtf8(name)), QString::fromUtf8(extension)) << name;
}

TEST_F(PhotoPicker, APickedPhotoReachesTheDeviceOnlyWhileTheHostOwnsTheVolume)
{
    prepare(Item::photos);
    // Set up after prepare() and before the pick, so that it watches the writes of the import and
    // not those of the preparation.
    VolumeWriteOracle oracle(*device, std::make_unique<InotifyFolderTreeWatch>(volumePath));
    ASSERT_TRUE(oracle.isWatching());
    pick({ FakeLibraryItem::picture(encodedAs(quadrants(64, 48), "PNG"), { QStringLiteral("image/png") }) });
    ASSERT_TRUE(page->hasCropEdit());
    // The largest square that fits into the 64 by 48 picture.
    commit(QRectF(0, 0, 48, 48));
    EXPECT_FALSE(page->hasImportError()) << page->importErrorText().toStdString();
    EXPECT_EQ(entriesOf("photo"), QStringList { QStringLiteral("IMG_") + secondsNow() + QStringLiteral(".jpg") });
    const QList<ImportRecord> written = records();
    ASSERT_EQ(written.size(), 1);
    // There is no source file to point to, so the record relies on a local copy of the original,
    // which keeps its .png extension while the device file ends in .jpg.
    EXPECT_TRUE(written[0].sourcePath.isEmpty());
    ASSERT_TRUE(written[0].localOriginalPath);
    EXPECT_TRUE(written[0].localOriginalPath->endsWith(QLatin1String(".png")));
    // File notifications arrive some time after the write. Without waiting for at least one
    // change, the empty flagged list below would prove nothing.
    ASSERT_TRUE(waitUntil([&] {
        oracle.poll();
        return !oracle.changes().isEmpty();
    }));
    EXPECT_TRUE(oracle.flagged().isEmpty());
}

} // namespace
} // namespace korvel::test

namespace korvel::test {
namespace {

class SyncBannerOnThePage : public MediaPageFixture { };

// The fly-out ends after the user may have left the page: the dashboard's sidebar card still
// comes back. A dual-mode device's banner fades and the card stays hidden.
TEST_F(SyncBannerOnThePage, TheDashboardHearsOfTheBannerAlsoOnceThePageHasGone)
{
    for (const char* firmware : { "1.4", "3.0.0" }) {
        SCOPED_TRACE(firmware);
        const bool dualMode = QLatin1StringView(firmware) == QLatin1String("3.0.0");
        dir.remove();
        ASSERT_TRUE(dir.isValid());
        QDir(volumePath).removeRecursively();
        readyPage(SidebarItem::photos, QString::fromLatin1(firmware));
        page->setDashboard(model->pageHost());
        model->syncAnimationDone();
        // The card has to be showing first, or finding it hidden under the banner would prove
        // nothing.
        ASSERT_TRUE(model->showSyncDoneCard());
        page->showSyncBanner(1);
        EXPECT_FALSE(model->showSyncDoneCard()) << "hidden while the banner shows";
        EXPECT_EQ(page->syncBanner()->isDualMode(), dualMode);
        // The page goes one second into the banner, and the two seconds after it carry the older
        // device's fly-out past its end without the page.
        advance(1s);
        busyReports.reset();
        page.reset();
        advance(2s);
        EXPECT_EQ(model->showSyncDoneCard(), !dualMode);
        // Called by hand so that the second firmware starts on a fixture that was taken down.
        // GoogleTest calls it once more after the last pass, so it has to bear being run twice.
        TearDown();
    }
}

} // namespace
} // namespace korvel::test

namespace korvel::test {
namespace {

// Without a replacement the page's own batch import takes the picked photos, and the picker's
// task ends with it.
TEST_F(PhotoPicker, TwoPickedPhotosGoThroughThePagesBatchImport)
{
    prepare(SidebarItem::photos);
    PhotoLibraryItems items;
    for (int i = 0; i < 2; ++i)
        items.append(FakeLibraryItem::picture(encodedAs(quadrants(64, 48), "PNG"), { QStringLiteral("image/png") }));
    auto handled = start(page->importPickerItems(items));
    ASSERT_TRUE(waitUntil(
        [&] {
            // The test clock moves when told to, so each poll gives the batch another 100 ms for
            // any step that waits on time.
            clock.advance(100ms);
            return handled.done();
        },
        60000));
    // Two entries also show that photos picked together get different names; with equal names one
    // file would be left.
    EXPECT_EQ(entriesOf("photo").size(), 2) << entriesOf("photo").join(u' ').toStdString();
    for (const QString& name : entriesOf("photo"))
        EXPECT_TRUE(name.startsWith(QLatin1String("IMG_"))) << name.toStdString();
    EXPECT_FALSE(page->hasImportError()) << page->importErrorText().toStdString();
}

} // namespace
} // namespace korvel::test
