/*
 * Runs DeviceMediaWriter on real files in a temporary folder that plays the device's volume. A
 * test renders a JPEG, hands it to the writer with a gate and a destination, and then compares the
 * returned path or error with what is on disk. Recording is a step of its own after the write:
 * single files go through record, batch items through recordBatchItem followed by flushBatch, and
 * the import history is read back last. Coroutines are run to their end one at a time, so the
 * folder can be inspected between any two steps.
 */
#include "media/write/DeviceMediaWriter.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/FakeSleepInhibitor.h"
#include "media/image/PictureFixtures.h"
#include "media/video/TestClips.h"
#include "media/write/ImportHistoryStore.h"
#include "support/Coro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvel::test {
namespace {

// The writer on its own: a volume folder of the test's, the application's gate and an import
// history of its own; no page.
class DeviceMediaWriterTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. The photo folder has to exist
    // beforehand, because the writer answers a missing folder with writeFailed.
    void SetUp() override
    {
        ASSERT_TRUE(volume.isValid());
        ASSERT_TRUE(QDir().mkpath(photoFolder()));
    }

    QString photoFolder() const { return volume.filePath(QStringLiteral("photo")); }
    // Hidden and system files are listed too, so a temporary file left behind by a write would
    // make a comparison fail. Sorting by name gives the lists a fixed order.
    QStringList entries() const
    {
        return QDir(photoFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    // Starts the coroutine and holds the test until it is done, which lets the tests read as plain
    // sequences of calls.
    template <typename T> T finish(QCoro::Task<T> task)
    {
        auto started = start(std::move(task));
        EXPECT_TRUE(waitUntil([&] { return started.done(); }));
        return started.value();
    }
    // A task without a result has no value to hand back, hence this second overload.
    void finish(QCoro::Task<> task)
    {
        auto started = start(std::move(task));
        EXPECT_TRUE(waitUntil([&] { return started.done(); }));
    }

    // The crop is the centred square of the 800x600 picture, with 100 columns cut off on either
    // side. On failure the test is marked as failed and goes on with empty bytes.
    QByteArray rendered()
    {
        const auto jpeg = finish(DeviceMediaWriter::renderPhoto(quadrants(800, 600), QRectF(100, 0, 600, 600)));
        EXPECT_TRUE(jpeg.has_value());
        return jpeg.value_or(QByteArray());
    }

    QList<ImportRecord> records() { return finish(history.records()); }

    // The order of these members matters: the gate is built from the inhibitor, the history from
    // its folder's path and the writer from the history's address. Destruction runs in reverse, so
    // each of them goes before what it was built from.
    QTemporaryDir volume;
    QTemporaryDir historyDir;
    FakeSleepInhibitor inhibitor;
    DeviceWriteGate gate { inhibitor };
    ImportHistoryStore history { historyDir.path() };
    DeviceMediaWriter writer { &history };
};

TEST_F(DeviceMediaWriterTest, APhotoAndABackgroundLandAsNewFilesUnderFreeNames)
{
    const QByteArray jpeg = rendered();
    const QImage picture = QImage::fromData(jpeg, "JPG");
    EXPECT_EQ(picture.size(), QSize(360, 360));
    // The 600x600 crop is scaled by 0.6, so the picture's centre (400, 300) lands on (180, 180).
    // The two points sampled are the middles of the first and the last quadrant, far from the
    // borders, and they are compared loosely because JPEG is lossy.
    EXPECT_TRUE(near(picture.pixel(90, 90), quadrantColours[0]));
    EXPECT_TRUE(near(picture.pixel(270, 270), quadrantColours[3]));

    const auto dest = MediaDestination::newFile(photoFolder(), QStringLiteral("pic"));
    EXPECT_EQ(finish(writer.writePhoto(&gate, jpeg, dest)), photoFolder() + QStringLiteral("/pic.jpg"));
    // The first write took pic.jpg, so the same destination now yields the name with a number
    // added.
    EXPECT_EQ(finish(writer.writePhoto(&gate, jpeg, dest)), photoFolder() + QStringLiteral("/pic-1.jpg"));
    EXPECT_EQ(readAll(photoFolder() + QStringLiteral("/pic-1.jpg")), jpeg);

    // Only a file with the same extension counts as a clash: pic.jpg exists by now, yet the clip
    // gets pic.avi without a number.
    const auto background = finish(writer.writeBackground(&gate, jpeg, dest));
    ASSERT_EQ(background, photoFolder() + QStringLiteral("/pic.avi"));
    // Three seconds of the same frame.
    const QList<QByteArray> frames = aviChunks(readAll(*background), "00dc");
    // Thirty frames over three seconds make ten a second. The count is asserted because first()
    // needs a list that is not empty.
    ASSERT_EQ(frames.size(), 30);
    EXPECT_EQ(frames.first(), jpeg);
    // The minus sign sorts before the dot, which puts pic-1.jpg first.
    EXPECT_EQ(
        entries(), (QStringList { QStringLiteral("pic-1.jpg"), QStringLiteral("pic.avi"), QStringLiteral("pic.jpg") }));
    EXPECT_EQ(gate.inFlight(), 0);
    EXPECT_FALSE(gate.importing()) << "the writes set no importing mark of their own";
}

TEST_F(DeviceMediaWriterTest, AReEditReplacesItsFileInPlaceAndKeepsItsDate)
{
    const QString path = photoFolder() + QStringLiteral("/old.jpg");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the first crop");
        // The text has to reach the file before its time is set; a buffered write that followed
        // would change the modification time again.
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(
            f.setFileTime(QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC), QFileDevice::FileModificationTime));
    }
    const QByteArray jpeg = rendered();
    // The re-edit is given the bare name and finds old.jpg by itself. Unlike a new file, it takes
    // over the name that is in use.
    const auto dest = MediaDestination::reEdit(photoFolder(), QStringLiteral("old"));
    EXPECT_EQ(finish(writer.writePhoto(&gate, jpeg, dest)), path);
    EXPECT_EQ(readAll(path), jpeg);
    EXPECT_EQ(QFileInfo(path).lastModified().toUTC(), QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC));
    // One entry means that the replacement left neither a numbered copy nor a temporary file.
    EXPECT_EQ(entries(), QStringList { QStringLiteral("old.jpg") });
}

TEST_F(DeviceMediaWriterTest, AFailedWriteSaysWhyAndLeavesNothing)
{
    // The folder is relative to the volume. Without withGate the writer gets a null gate, which it
    // must report just like a closed one.
    struct Case {
        const char* what;
        bool withGate;
        bool closed;
        const char* folder;
        MediaOutputError::Code code;
    };
    const Case cases[] = {
        { "no storage coordinator", false, false, "photo", MediaOutputError::Code::storageClosed },
        { "the device owns its storage", true, true, "photo", MediaOutputError::Code::storageClosed },
        { "a folder that is not there", true, false, "gone", MediaOutputError::Code::writeFailed },
    };
    const QByteArray jpeg = rendered();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The gate is shared by the whole loop, so its state is set anew for each case.
        gate.setClosed(c.closed);
        DeviceWriteGate* through = c.withGate ? &gate : nullptr;
        const auto dest = MediaDestination::newFile(volume.filePath(QLatin1StringView(c.folder)), QStringLiteral("x"));
        const auto photo = finish(writer.writePhoto(through, jpeg, dest));
        const auto background = finish(writer.writeBackground(through, jpeg, dest));
        const auto video = finish(writer.writeVideo(through,
            QUrl::fromLocalFile(volume.filePath(QStringLiteral("none.mp4"))), dest, QRectF(0, 0, 10, 10), 0, 1));
        for (const MediaWriteResult& result : { photo, background }) {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error().code, c.code);
            if (c.code == MediaOutputError::Code::writeFailed) {
                EXPECT_FALSE(result.error().description().isEmpty());
            }
        }
        // The source none.mp4 does not exist, so with a gate the failure can come from the source
        // as well as from the storage. That is why the code is compared only where there is no
        // gate.
        ASSERT_FALSE(video.has_value());
        // Without a gate the source is not even opened.
        if (!c.withGate) {
            EXPECT_EQ(video.error().code, MediaOutputError::Code::storageClosed);
        }
        EXPECT_EQ(entries(), QStringList());
        EXPECT_EQ(gate.inFlight(), 0);
    }
    gate.setClosed(false);
    EXPECT_EQ(records(), QList<ImportRecord>()) << "a failed write is recorded nowhere";
}

// The volume holds a link where the photo folder should be, to a folder of the user's: neither a new
// photo nor a re-edit of a file listed there is written through it, and the user's file stays.
TEST_F(DeviceMediaWriterTest, ALinkInPlaceOfTheFolderIsRefusedNeverFollowed)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString theirs = home.filePath(QStringLiteral("holiday.jpg"));
    {
        QFile f(theirs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own picture");
    }
    const QString linked = volume.filePath(QStringLiteral("Ani_bg"));
    // The link is called Ani_bg and sits on the volume; its target is the other temporary folder.
    ASSERT_TRUE(QFile::link(home.path(), linked));
    const QByteArray jpeg = rendered();
    // Followed through the link, the first destination would add x.jpg to the user's folder and
    // the second would overwrite holiday.jpg.
    for (const auto& dest : { MediaDestination::newFile(linked, QStringLiteral("x")),
             MediaDestination::reEdit(linked, QStringLiteral("holiday")) }) {
        const auto photo = finish(writer.writePhoto(&gate, jpeg, dest));
        ASSERT_FALSE(photo.has_value());
        EXPECT_EQ(photo.error().code, MediaOutputError::Code::writeFailed);
    }
    EXPECT_EQ(readAll(theirs), QByteArray("the user's own picture"));
    // Hidden files are included, so even a temporary file created through the link would be
    // noticed.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList { "holiday.jpg" });
}

TEST_F(DeviceMediaWriterTest, TheRecordNamesTheWrittenFileAndKeepsItsSource)
{
    const QString written
        = finish(writer.writePhoto(&gate, rendered(), MediaDestination::newFile(photoFolder(), QStringLiteral("pic"))))
              .value_or(QString());
    ASSERT_FALSE(written.isEmpty());
    // The origin brings the picture's bytes along, so the kept copy can be made from them without
    // a file at the source path.
    MediaOrigin origin { QStringLiteral("/home/user/Pictures/pic.png"), QByteArray("bookmark"), QByteArray("the png"),
        QStringLiteral("png") };
    finish(writer.record(origin, written, std::nullopt));

    // A video's temporary copy becomes the kept copy itself.
    QTemporaryDir work;
    const QString copy = work.filePath(QStringLiteral("clip.mov"));
    {
        QFile f(copy);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the movie");
    }
    // This origin has no bytes; the last argument names the file to take over instead. The
    // clip.avi it is recorded for was not created here, so recording does not depend on the
    // written file being there.
    finish(writer.record(MediaOrigin { copy, std::nullopt, std::nullopt, std::nullopt },
        volume.filePath(QStringLiteral("video/clip.avi")), copy));

    const QList<ImportRecord> all = records();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].sourcePath, QStringLiteral("/home/user/Pictures/pic.png"));
    EXPECT_EQ(all[0].sourceBookmark, QByteArray("bookmark"));
    // The written path is taken apart for the record: its last part becomes the destination name,
    // and the folder right above it, photo, becomes the folder.
    EXPECT_EQ(all[0].destinationName, QStringLiteral("pic.jpg"));
    EXPECT_EQ(all[0].folder, QStringLiteral("photo"));
    ASSERT_TRUE(all[0].localOriginalPath.has_value());
    EXPECT_TRUE(all[0].localOriginalPath->endsWith(QStringLiteral("/originals/photo/pic.png")));
    EXPECT_EQ(readAll(*all[0].localOriginalPath), QByteArray("the png"));

    EXPECT_EQ(all[1].destinationName, QStringLiteral("clip.avi"));
    EXPECT_EQ(all[1].folder, QStringLiteral("video"));
    ASSERT_TRUE(all[1].localOriginalPath.has_value());
    EXPECT_EQ(readAll(*all[1].localOriginalPath), QByteArray("the movie"));
    EXPECT_FALSE(QFile::exists(copy)) << "moved, not copied";
}

TEST_F(DeviceMediaWriterTest, ABatchItemIsReadAndWrittenInOneGoAndRecordedWithTheBatch)
{
    QTemporaryDir user;
    const QString source = user.filePath(QStringLiteral("beach.png"));
    const QByteArray png = encodedAs(quadrants(640, 480), "PNG");
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png);
    }
    const QString photo = QStringLiteral("photo");
    auto item = finish(
        writer.writeBatchItem(&gate, BatchPhotoSource::file(QUrl::fromLocalFile(source)), photoFolder(), photo));
    // Label and extension come from splitting the source's file name, beach.png. The label then
    // names the written photo, which is a JPEG whatever the source was.
    EXPECT_EQ(item.label, QStringLiteral("beach"));
    EXPECT_EQ(item.extension, QStringLiteral("png"));
    EXPECT_EQ(item.sourcePath, source);
    // The item keeps the source's own bytes, not the rendered ones, since those are what the
    // history stores as the original.
    EXPECT_EQ(item.data.bytes, png);
    EXPECT_EQ(item.written.destName, QStringLiteral("beach.jpg"));
    EXPECT_EQ(QImage(photoFolder() + QStringLiteral("/beach.jpg")).size(), QSize(360, 360));
    // The kept copy was written beside the photo, hidden until the record takes it over.
    ASSERT_TRUE(item.stagedCopy.has_value());
    EXPECT_TRUE(QFileInfo(*item.stagedCopy).fileName().startsWith(QLatin1Char('.')));
    EXPECT_EQ(readAll(*item.stagedCopy), png);

    // A picked item that brings no data, and a file that is gone: nothing is written.
    const auto empty = finish(writer.writeBatchItem(
        &gate, BatchPhotoSource::picker([] { return std::optional<QByteArray>(); }), photoFolder(), photo));
    // Without data there is no file name to take a label from, so one starting with IMG_ and the
    // extension jpg are made up.
    EXPECT_TRUE(empty.label.startsWith(QStringLiteral("IMG_")));
    EXPECT_EQ(empty.extension, QStringLiteral("jpg"));
    EXPECT_FALSE(empty.data.bytes.has_value());
    EXPECT_FALSE(empty.written.destName.has_value());
    const auto gone = finish(writer.writeBatchItem(&gate,
        BatchPhotoSource::file(QUrl::fromLocalFile(user.filePath(QStringLiteral("gone.png")))), photoFolder(), photo));
    EXPECT_FALSE(gone.written.destName.has_value());
    // Hidden files would be listed as well, so beach.jpg alone shows that the two failed items
    // left nothing and that the staged copy lies in a different folder.
    EXPECT_EQ(entries(), QStringList { QStringLiteral("beach.jpg") });

    finish(writer.recordBatchItem(item, photo));
    // The batch is flushed before the history is read, so that the records read below include the
    // item just handed over.
    finish(writer.flushBatch());
    const QList<ImportRecord> all = records();
    // Just the item that was written is recorded; the empty and the missing one were not passed
    // on.
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].sourcePath, source);
    EXPECT_EQ(all[0].destinationName, QStringLiteral("beach.jpg"));
    EXPECT_EQ(all[0].folder, QStringLiteral("photo"));
    ASSERT_TRUE(all[0].localOriginalPath.has_value());
    EXPECT_EQ(readAll(*all[0].localOriginalPath), png);
    // Moved into place: no hidden copy is left among the kept ones.
    EXPECT_EQ(QDir(QFileInfo(*all[0].localOriginalPath).path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("beach.png") });
}

} // namespace
} // namespace korvel::test
