/*
 * Checks how a picture or video that is already on the device is opened again for cropping: first
 * the bare choice of a source from the import history, then the whole path through the page. The
 * table test calls ReEditSource::choose with made-up records. The fixture tests put a file on the
 * device, with or without a history record, ask the page to re-edit it and look at the crop edit
 * that opens or the error that shows. Where a test commits the crop, it then compares the history
 * or the device folder with what was there before. Each fixture test picks its sidebar item before
 * it touches the page.
 */
#include "MediaJobFixture.h"

#include "device/sim/VolumeWriteOracle.h"
#include "media/library/ReEditSource.h"
#include "media/write/FileBookmark.h"
#include "platform/linux/InotifyFolderTreeWatch.h"

namespace korvel::test {
namespace {

using Item = SidebarItem;

// Every record gets the same import date, so when a table row holds two records, the newer one can
// only be told by its later place in the list. The bookmark is made from the path as it is at the
// time of the call.
ImportRecord recordOf(const QString& name, const QString& source, std::optional<QString> kept = std::nullopt,
    const QString& folder = QStringLiteral("photo"))
{
    ImportRecord r;
    r.sourcePath = source;
    r.sourceBookmark = FileBookmark::make(source);
    r.destinationName = name;
    r.folder = folder;
    r.importedAt = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC);
    r.localOriginalPath = std::move(kept);
    return r;
}

TEST(ReEditSourceChoice, TheKeptCopyThenTheSourceThenTheDeviceFile)
{
    QTemporaryDir dir;
    // Empty files are enough here: the choice turns on whether a file is there, not on what it
    // holds.
    const auto make = [&](const char* name) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return f.fileName();
    };
    const QString kept = make("kept.heic");
    const QString source = make("IMG_1.heic");
    const QString later = make("IMG_2.heic");
    const QString gone = dir.filePath(QStringLiteral("gone.heic"));
    // The test does not create this file. It is the fallback, and the choice must return it
    // unchanged when nothing better is left.
    const QUrl device = QUrl::fromLocalFile(QStringLiteral("/media/dev/photo/IMG_1.jpg"));
    const QString name = QStringLiteral("IMG_1.jpg");
    const auto open = [](const QString&) { return true; };
    const auto refuse = [](const QString&) { return false; };

    struct Case {
        const char* what;
        QList<ImportRecord> records;
        std::function<bool(const QString&)> access;
        QUrl source;
        bool accessed;
        bool keptCopy;
    };
    // Both paths of this record lead to the missing file, and without a bookmark there is no other
    // way to find the original.
    ImportRecord noBookmark = recordOf(name, gone, gone);
    noBookmark.sourceBookmark.reset();
    // The rows follow the order of preference. With the copy at gone.heic and the source in place,
    // the choice moves on to the source, asks for access and reports it as accessed. With access
    // refused, the same source is passed over for the device file and nothing counts as accessed.
    const Case cases[] = {
        { "no record", {}, open, device, false, false },
        { "a record of another folder", { recordOf(name, source, kept, QStringLiteral("video")) }, open, device, false,
            false },
        { "a kept copy", { recordOf(name, source, kept) }, open, QUrl::fromLocalFile(kept), false, true },
        { "a missing copy with a source that resolves", { recordOf(name, source, gone) }, open,
            QUrl::fromLocalFile(source), true, false },
        { "nothing left", { noBookmark }, open, device, false, false },
        { "access refused", { recordOf(name, source) }, refuse, device, false, false },
        { "the newest record wins", { recordOf(name, source), recordOf(name, later) }, open, QUrl::fromLocalFile(later),
            true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReEditSource chosen = ReEditSource::choose(c.records, device, QStringLiteral("photo"), c.access);
        EXPECT_EQ(chosen.source, c.source);
        EXPECT_EQ(chosen.accessed, c.accessed);
        EXPECT_EQ(chosen.isKeptCopy, c.keptCopy);
        // The file to read and the file to remember differ only in this case. The record's own
        // path and bookmark must travel along, or a commit would write the copy into the history
        // as the original.
        if (c.keptCopy) {
            EXPECT_EQ(chosen.recordSourcePath, source) << "the user's original, not the copy";
            EXPECT_EQ(chosen.recordSourceBookmark, FileBookmark::make(source));
        }
    }
}

class ReEdit : public MediaJobFixture {
public:
    // Returns only after the job has been waited for, so a test can look at the crop edit at once.
    // Tests where no job is due, or where the page must change first, call the page directly.
    void reEdit(const QString& deviceFile)
    {
        page->reEditDeviceFile(QUrl::fromLocalFile(deviceFile));
        waitForJob();
    }
};

TEST_F(ReEdit, APhotoOpensFromItsKeptCopyAndTheNewRecordStillNamesTheOriginal)
{
    prepare(Item::photos);
    const QString original = userPicture(QStringLiteral("IMG_7.png"));
    // The first import: the history keeps a copy of the original.
    ImportHistoryStore::Import import;
    import.sourcePath = original;
    import.sourceBookmark = FileBookmark::make(original);
    import.destinationName = QStringLiteral("IMG_7.jpg");
    import.folder = QStringLiteral("photo");
    import.originalData = readAll(original);
    import.originalExtension = QStringLiteral("png");
    record(import);
    putFiles(QStringLiteral("photo"), { QStringLiteral("IMG_7.jpg") });
    // On an empty history value(0) gives a default record without a kept path, so the assertion
    // below fails cleanly instead of reading past the end.
    const std::optional<QString> kept = records().value(0).localOriginalPath;
    ASSERT_TRUE(kept);

    reEdit(deviceFile("photo", "IMG_7.jpg"));
    ASSERT_TRUE(page->hasCropEdit()) << page->importErrorText().toStdString();
    EXPECT_TRUE(job().isReEdit);
    EXPECT_EQ(job().title, QStringLiteral("PHOTO EDIT"));
    EXPECT_EQ(job().image.size(), QSize(400, 300));
    const auto* photo = std::get_if<MediaCropEdit::Photo>(&job().output);
    ASSERT_NE(photo, nullptr);
    // The name carries no extension, although the device file is IMG_7.jpg and the kept copy a
    // PNG.
    EXPECT_EQ(photo->name, QStringLiteral("IMG_7"));
    EXPECT_EQ(photo->destFolder, folderPath("photo"));

    // A square over the full height of the 400 by 300 picture, starting at its left edge.
    commit(QRectF(0, 0, 300, 300));
    ASSERT_FALSE(page->hasImportError()) << page->importErrorText().toStdString();
    const QList<ImportRecord> after = records();
    // The re-edit takes the place of the old record instead of adding a second one for the same
    // device file.
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0].sourcePath, original) << "not the copy under originals/";
    EXPECT_EQ(after[0].sourceBookmark, FileBookmark::make(original));
    EXPECT_EQ(after[0].localOriginalPath, kept);

    // Once the copy is gone, the original is found again.
    QFile::remove(*kept);
    reEdit(deviceFile("photo", "IMG_7.jpg"));
    ASSERT_TRUE(page->hasCropEdit());
    // The expected path is canonical, so the comparison also holds where the temporary folder is
    // reached through a symbolic link.
    EXPECT_EQ(job().sourcePath, QFileInfo(original).canonicalFilePath());
    page->cancelCropEdit();
}

TEST_F(ReEdit, SourcesThatCannotBeOpenedAreReported)
{
    struct Case {
        const char* what;
        Item item;
        const char* folder;
        const char* deviceName;
        QByteArray deviceBytes;
        const char* text;
    };
    const Case cases[] = {
        { "an undecodable picture", Item::photos, "photo", "IMG_1.jpg", "not a picture",
            "Could not open the source file." },
        { "a video without frames", Item::videos, "video", "clip.avi", "RIFF not really",
            "Could not extract a frame from the video." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts afresh, so an error left by the row before cannot pass for this one's.
        restart(c.item);
        QDir().mkpath(folderPath(c.folder));
        QFile f(deviceFile(c.folder, c.deviceName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.deviceBytes);
        // Closing flushes the buffered bytes, which must be on disk before the page reads the
        // file.
        f.close();
        reEdit(f.fileName());
        EXPECT_FALSE(page->hasCropEdit());
        EXPECT_EQ(page->importErrorText(), QString::fromUtf8(c.text));
        expectBalanced();
    }
}

TEST_F(ReEdit, WithoutAMountPointNothingHappens)
{
    prepare(Item::photos);
    putFiles(QStringLiteral("photo"), { QStringLiteral("IMG_1.jpg") });
    device->unplug();
    // The unplugging is noticed only as time passes, so the clock moves in steps of 250 ms until
    // the mount path is gone.
    ASSERT_TRUE(waitUntil([&] {
        advance(250ms);
        return !usb->mountPath();
    }));
    page->reEditDeviceFile(QUrl::fromLocalFile(deviceFile("photo", "IMG_1.jpg")));
    // The history is read in call order: once a later read is back, the re-edit has had its own.
    EXPECT_TRUE(records().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !page->hasPendingWork(); }));
    EXPECT_FALSE(page->hasCropEdit());
    EXPECT_FALSE(page->hasImportError());
}

TEST_F(ReEdit, AMovSourceOnTheBackgroundPageGivesAVideoJobIntoTheBackgroundFolder)
{
    prepare(Item::background);
    const QString mov = clipAt(user.filePath(QStringLiteral("holiday.mov")));
    // No original data is given, so there is no kept copy and the user's movie itself has to be
    // the source.
    record(ImportHistoryStore::Import { mov, FileBookmark::make(mov), QStringLiteral("bg_1.avi"),
        QStringLiteral("Ani_bg"), std::nullopt, std::nullopt, std::nullopt });
    // The device file is a playable clip as well, so opening the movie shows that the record goes
    // before the device file.
    clipAt(deviceFile("Ani_bg", "bg_1.avi"));
    reEdit(deviceFile("Ani_bg", "bg_1.avi"));
    ASSERT_TRUE(page->hasCropEdit()) << page->importErrorText().toStdString();
    EXPECT_EQ(job().title, QStringLiteral("VIDEO EDIT"));
    EXPECT_TRUE(job().isReEdit);
    const auto* video = std::get_if<MediaCropEdit::Video>(&job().output);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->source, QUrl::fromLocalFile(QFileInfo(mov).canonicalFilePath()));
    EXPECT_EQ(video->destFolder, folderPath("Ani_bg"));
    EXPECT_EQ(video->name, QStringLiteral("bg_1"));
    EXPECT_TRUE(video->accessed);
    page->cancelCropEdit();
    EXPECT_TRUE(QFileInfo::exists(mov)) << "the user's file is never a temporary source";
}

// A device AVI that the history does not know is converted again from itself: the new file
// replaces the old one only once it is complete, and a failed conversion keeps the old one.
TEST_F(ReEdit, ADeviceAviWithoutARecordIsReplacedOnSuccessAndKeptOnFailure)
{
    prepare(Item::videos);
    const QString avi = clipAt(deviceFile("video", "clip.avi"));
    const QByteArray before = readAll(avi);
    // Set up once the clip is in place and before the first re-edit, so that it sees the writes of
    // both conversions but not the preparation.
    VolumeWriteOracle oracle(*device, std::make_unique<InotifyFolderTreeWatch>(volumePath));
    ASSERT_TRUE(oracle.isWatching());

    reEdit(avi);
    ASSERT_TRUE(page->hasCropEdit()) << page->importErrorText().toStdString();
    const auto* video = std::get_if<MediaCropEdit::Video>(&job().output);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->source, QUrl::fromLocalFile(avi));
    EXPECT_FALSE(video->accessed);
    // With the gate closed the conversion cannot write to the volume, which makes this commit
    // fail.
    gate.setClosed(true);
    commit(QRectF(0, 0, 240, 240));
    EXPECT_TRUE(page->hasImportError());
    // The error is closed here so that the check after the second commit speaks of that commit
    // alone.
    page->closeImportError();
    EXPECT_EQ(readAll(avi), before);
    // The single entry also shows that the failed attempt left no partial file beside the old one.
    EXPECT_EQ(entriesOf("video"), QStringList { QStringLiteral("clip.avi") });
    gate.setClosed(false);

    reEdit(avi);
    ASSERT_TRUE(page->hasCropEdit());
    commit(QRectF(40, 0, 240, 240));
    EXPECT_FALSE(page->hasImportError()) << page->importErrorText().toStdString();
    EXPECT_EQ(entriesOf("video"), QStringList { QStringLiteral("clip.avi") });
    EXPECT_NE(readAll(avi), before);
    // Polled before the list is read, so that the last changes on the volume are taken in too.
    oracle.poll();
    EXPECT_TRUE(oracle.flagged().isEmpty());
    expectBalanced();
}

TEST_F(ReEdit, AResultThatArrivesAfterThePageChangedIsDropped)
{
    prepare(Item::photos);
    putFiles(QStringLiteral("photo"), { QStringLiteral("IMG_1.jpg") });
    QFile f(deviceFile("photo", "IMG_1.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A picture that decodes, so that the page change alone can explain why no crop edit opens.
    f.write(encodedAs(quadrants(100, 100), "JPEG"));
    f.close();
    page->reEditDeviceFile(QUrl::fromLocalFile(f.fileName()));
    // Changes the page while the request is still under way. Waiting for the job first would let
    // the result land on the old page.
    page->setItem(Item::videos);
    waitIdle();
    // That nothing opened means something only once no work is left that could still open it.
    ASSERT_TRUE(waitUntil([&] { return !page->hasPendingWork(); }));
    EXPECT_FALSE(page->hasCropEdit());
    EXPECT_FALSE(page->hasImportError());
}

} // namespace
} // namespace korvel::test
