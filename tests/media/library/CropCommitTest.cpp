/*
 * Takes files through the crop editor of a media page and checks what a commit leaves in the
 * device folder, the import history and the saved crop states. A job starts either with open(),
 * which imports a file and waits for the editor, or with setCropEdit() and a job built by hand;
 * commit() then passes on the rectangle and trims and waits until the page is idle. Failures are
 * provoked through the gate, a regular file in place of the folder, or a low file size limit.
 * Tests that call restart() for each case also call TearDown() at the end of each, so the fixture
 * has to bear one more TearDown() from gtest.
 */
#include "IntakeFixture.h"

#include "device/sim/VolumeWriteOracle.h"
#include "media/image/PictureFixtures.h"
#include "media/video/TestClips.h"
#include "platform/linux/InotifyFolderTreeWatch.h"

#include <QImage>
#include <QJsonObject>

#include <csignal>
#include <sys/resource.h>

namespace korvel::test {
namespace {

using Item = SidebarItem;

// Writes of regular files beyond `bytes` fail with EFBIG while it lives.
class FileSizeLimit {
public:
    // RLIMIT_FSIZE holds for the whole process, so writes to regular files from worker threads
    // meet it too, not just those of the test body.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // Going over the limit raises SIGXFSZ, whose default action ends the process. With the
        // signal ignored, the write call returns an error that the code under test can handle.
        m_oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // The hard limit stays as it was: an unprivileged process can't raise it again once
        // lowered, and the destructor could not put the old value back.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is lifted before the signal handler returns. The other way round, a write from
    // another thread between the two calls could still hit the low limit and end the process.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the old limit when it is destroyed, while the first object is still
    // meant to hold the low one.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old {};
    sighandler_t m_oldHandler = SIG_DFL;
};

const QString closedGateText = QStringLiteral("The device storage isn't available right now. Please try again.");

// The crop commit over the simulated device, with the real write gate, import history, crop
// states and private work folder, each in the test's own folders.
class CropCommit : public IntakeFixture {
public:
    QString userPicture(const QString& name) { return userFile(name, encodedAs(quadrants(400, 300), "PNG")); }

    // A two-second clip of 320×240 with sound.
    QString clipAt(const QString& path)
    {
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void. If the clip
        // can't be made, the failure is reported and the path is returned all the same.
        EXPECT_TRUE(makeClip(path,
            { "testsrc=size=320x240:rate=10:duration=2", "sine=frequency=440:sample_rate=44100:duration=2" },
            { "-c:v", "mpeg4", "-c:a", "aac", "-shortest" }));
        return path;
    }

    // Returns when either the editor or an error is up, so the caller has to check which. An error
    // still showing from an earlier file would end the wait at once, so loops close it with
    // closeImportError() before they open the next. A timeout only leaves this function, hence the
    // ASSERT_NO_FATAL_FAILURE around the calls.
    void open(const QString& path)
    {
        page->importFiles({ QUrl::fromLocalFile(path) });
        ASSERT_TRUE(waitUntil([&] { return page->hasCropEdit() || page->hasImportError(); }));
    }

    // The rectangle is in pixels of the opened picture, not of the 360×360 result. The default
    // trims 0 and 1 stand for an untrimmed job. Since this waits for idle, callers can look at
    // files and change the gate right after it.
    void commit(const QRectF& rect, double trimStart = 0, double trimEnd = 1)
    {
        page->commitCropEdit(rect, trimStart, trimEnd);
        waitIdle();
    }

    // Whatever happened, the page is idle again, the import mark is off and no sleep is held off.
    void expectBalanced()
    {
        expectIdle();
        EXPECT_EQ(inhibitor.heldOfKind(SleepInhibitor::Kind::idleBlock), 0);
    }
};

TEST_F(CropCommit, APhotoLandsAsA360JpegWithItsHistoryAndCropState)
{
    prepare(Item::photos);
    const QString source = userPicture(QStringLiteral("IMG_1.png"));
    QSignalSpy banners(page.get(), &MediaBrowserModel::syncBannerRequested);
    const int refreshBefore = page->refreshID();

    ASSERT_NO_FATAL_FAILURE(open(source));
    ASSERT_TRUE(page->hasCropEdit());
    EXPECT_EQ(page->cropTitle(), QStringLiteral("PHOTO EDIT"));
    EXPECT_EQ(page->cropImage().size(), QSize(400, 300));
    // An open editor already counts as busy, before anything is committed, and the page is not
    // ready for another import until the job ends.
    EXPECT_TRUE(page->isBusy());
    EXPECT_FALSE(page->importReady());

    // The lower right quadrant, wider than high: stretched to the square.
    commit(QRectF(200, 150, 200, 150));
    EXPECT_FALSE(page->hasImportError()) << page->importErrorText().toStdString();
    EXPECT_EQ(entriesOf("photo"), QStringList { QStringLiteral("IMG_1.jpg") });
    const QImage written(folderPath("photo") + QStringLiteral("/IMG_1.jpg"));
    EXPECT_EQ(written.size(), QSize(360, 360));
    EXPECT_FALSE(written.hasAlphaChannel());
    // 200×150 becomes 360×360, so x grows by 1.8 and y by 2.4. Had the shape been kept, the
    // picture would be 360×270 with 45-pixel bars above and below, and the pixel at (5, 5) would
    // lie in a bar. The colours are compared with near() because JPEG is lossy.
    EXPECT_TRUE(near(written.pixel(180, 180), quadrantColours[3]));
    EXPECT_TRUE(near(written.pixel(5, 5), quadrantColours[3]));
    EXPECT_EQ(page->refreshID(), refreshBefore + 1);
    EXPECT_EQ(banners.count(), 1);
    waitForListing();
    EXPECT_EQ(page->fileNames(), QStringList { QStringLiteral("IMG_1.jpg") });

    const auto recorded = records();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].sourcePath, source);
    EXPECT_EQ(recorded[0].destinationName, QStringLiteral("IMG_1.jpg"));
    EXPECT_EQ(recorded[0].folder, QStringLiteral("photo"));
    EXPECT_TRUE(recorded[0].sourceBookmark.has_value());
    // Crop states are looked up by the path of the source, not by the name of the file written to
    // the device.
    EXPECT_EQ(cropStates.savedCropRect(source), QRectF(200, 150, 200, 150));
    EXPECT_EQ(cropStates.savedTrim(source), std::nullopt);
    // The user's file is theirs: read, never moved.
    EXPECT_TRUE(QFile::exists(source));

    // The same name again: a new file beside the first.
    ASSERT_NO_FATAL_FAILURE(open(source));
    commit(QRectF(0, 0, 400, 300));
    EXPECT_EQ(entriesOf("photo"), (QStringList { QStringLiteral("IMG_1-1.jpg"), QStringLiteral("IMG_1.jpg") }));
    expectBalanced();
}

TEST_F(CropCommit, TheCropStateIsSavedFirstWithTrimsOnlyWhenTrimmed)
{
    struct Case {
        const char* what;
        QString sourcePath;
        double trimStart;
        double trimEnd;
        bool saved;
        std::optional<std::pair<double, double>> trim;
    };
    // One moved end is enough to store both: a start of 0.2 with the end left at 1 gives the pair
    // 0.2 and 1.0. Only 0 with 1 counts as no trim.
    const Case cases[] = {
        { "not trimmed", QStringLiteral("/pictures/a.png"), 0, 1, true, std::nullopt },
        { "trimmed at the start", QStringLiteral("/pictures/b.png"), 0.2, 1, true, std::pair { 0.2, 1.0 } },
        { "trimmed at the end", QStringLiteral("/pictures/c.png"), 0, 0.5, true, std::pair { 0.0, 0.5 } },
        { "no source path", QString(), 0.2, 1, false, std::nullopt },
    };
    prepare(Item::photos);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MediaCropEdit job;
        job.image = quadrants(40, 40);
        // No files are created at these paths. The pixels come from job.image, and the path serves
        // here as the key under which the state is looked up.
        job.sourcePath = c.sourcePath;
        job.output = MediaCropEdit::Photo { folderPath("photo"), QStringLiteral("pic") };
        page->setCropEdit(job);
        commit(QRectF(1, 2, 30, 20), c.trimStart, c.trimEnd);
        // Without a source path there is no key to look up, so that case is covered by the count
        // of saved states after the loop: three from four commits.
        if (c.saved) {
            EXPECT_EQ(cropStates.savedCropRect(c.sourcePath), QRectF(1, 2, 30, 20));
            EXPECT_EQ(cropStates.savedTrim(c.sourcePath), c.trim);
        }
    }
    EXPECT_EQ(cropStates.loadAll().size(), 3);
    // All four jobs ask for the name "pic" and none is a re-edit, so each has to end up in a file
    // of its own.
    EXPECT_EQ(entriesOf("photo").size(), 4);

    // Opened again for a re-edit, the editor starts from what was saved; a new job does not.
    MediaCropEdit again;
    // The loop saved a rectangle of 1, 2, 30, 20 and trims of 0.2 and 1.0 for b.png. The same path
    // is used first as a new job and then as a re-edit, so that isReEdit alone makes the
    // difference.
    again.sourcePath = QStringLiteral("/pictures/b.png");
    again.output
        = MediaCropEdit::Video { QUrl::fromLocalFile(again.sourcePath), folderPath("video"), QStringLiteral("b") };
    page->setCropEdit(again);
    EXPECT_EQ(page->cropInitialRect(), QVariant());
    page->cancelCropEdit();
    again.isReEdit = true;
    page->setCropEdit(again);
    EXPECT_EQ(page->cropInitialRect().toRectF(), QRectF(1, 2, 30, 20));
    EXPECT_EQ(page->cropInitialTrimStart().toDouble(), 0.2);
    EXPECT_EQ(page->cropInitialTrimEnd().toDouble(), 1.0);
    page->cancelCropEdit();
}

TEST_F(CropCommit, APictureOnTheBackgroundPageBecomesAThreeSecondAviWithTheBusyOverlay)
{
    prepare(Item::background);
    const QString source = userPicture(QStringLiteral("sunset.png"));
    ASSERT_NO_FATAL_FAILURE(open(source));
    EXPECT_EQ(page->cropTitle(), QStringLiteral("PHOTO EDIT"));
    EXPECT_TRUE(page->cropVideoURL().isEmpty());

    QList<bool> overlay;
    QList<bool> importing;
    // Both values are read inside the slot, so they show the state at the moment of each change
    // and not the one after commit() has returned.
    QObject::connect(page.get(), &MediaBrowserModel::convertingChanged, page.get(), [&] {
        overlay.append(page->isConverting());
        importing.append(gate.importing());
    });
    EXPECT_EQ(page->convertingMessage(), QStringLiteral("Converting to 360×360 AVI…"));
    commit(QRectF(0, 0, 300, 300));
    EXPECT_FALSE(page->hasImportError()) << page->importErrorText().toStdString();
    // Exactly two changes, on and then off: a repeated signal or an overlay left standing would
    // alter the list.
    EXPECT_EQ(overlay, (QList<bool> { true, false }));
    // The import mark spans the overlay.
    EXPECT_EQ(importing, (QList<bool> { true, true }));

    ASSERT_EQ(entriesOf("Ani_bg"), QStringList { QStringLiteral("sunset.avi") });
    const QString avi = folderPath("Ani_bg") + QStringLiteral("/sunset.avi");
    const QByteArray bytes = readAll(avi);
    // Three seconds at 10 frames a second make 30 frames. In an AVI, "00dc" marks the compressed
    // video chunks of stream 0 and "01wb" the audio chunks of stream 1, so a still picture must
    // yield none of the latter.
    EXPECT_EQ(aviChunks(bytes, "00dc").size(), 30);
    EXPECT_TRUE(aviChunks(bytes, "01wb").isEmpty());
    const auto streams = probeStreams(avi);
    ASSERT_EQ(streams.size(), 1);
    EXPECT_EQ(streams[0].value(QStringLiteral("codec_type")).toString(), QStringLiteral("video"));
    EXPECT_EQ(streams[0].value(QStringLiteral("r_frame_rate")).toString(), QStringLiteral("10/1"));
    EXPECT_EQ(streams[0].value(QStringLiteral("width")).toInt(), 360);
    EXPECT_EQ(streams[0].value(QStringLiteral("height")).toInt(), 360);

    const auto recorded = records();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].folder, QStringLiteral("Ani_bg"));
    EXPECT_EQ(recorded[0].destinationName, QStringLiteral("sunset.avi"));
    expectBalanced();
}

TEST_F(CropCommit, AVideoConvertsAndATemporarySourceMovesIntoTheHistory)
{
    prepare(Item::videos);
    // The folder comes from the application's own work area, which makes the clip a temporary
    // source. A user's file would stay where it is.
    const auto dropped = work.uniqueFolder(QStringLiteral("DroppedMedia"));
    ASSERT_TRUE(dropped);
    const QString source = clipAt(*dropped + QStringLiteral("/clip.mp4"));

    ASSERT_NO_FATAL_FAILURE(open(source));
    EXPECT_EQ(page->cropTitle(), QStringLiteral("VIDEO EDIT"));
    EXPECT_EQ(page->cropImage().size(), QSize(320, 240));
    EXPECT_EQ(page->cropVideoURL(), QUrl::fromLocalFile(source));
    // The centred square of a 320×240 frame: (320 − 240) / 2 = 40 pixels are cut off on either
    // side.
    commit(QRectF(40, 0, 240, 240), 0, 0.5);
    EXPECT_FALSE(page->hasImportError()) << page->importErrorText().toStdString();

    ASSERT_EQ(entriesOf("video"), QStringList { QStringLiteral("clip.avi") });
    const auto streams = probeStreams(folderPath("video") + QStringLiteral("/clip.avi"));
    // Picture and sound: unlike a converted photo, a video keeps its audio stream.
    ASSERT_EQ(streams.size(), 2);
    EXPECT_EQ(streams[0].value(QStringLiteral("width")).toInt(), 360);
    EXPECT_EQ(cropStates.savedTrim(source), (std::pair { 0.0, 0.5 }));

    // Gone from its old place but not lost: the history record names the path where the original
    // is now kept. The crop state above is still found under the old path.
    EXPECT_FALSE(QFile::exists(source));
    const auto recorded = records();
    ASSERT_EQ(recorded.size(), 1);
    ASSERT_TRUE(recorded[0].localOriginalPath.has_value());
    EXPECT_TRUE(QFile::exists(*recorded[0].localOriginalPath));
    expectBalanced();
}

// A re-edit replaces its own file under its own name, and keeps its date so that the file keeps
// its place in the listing; the old file stays until the new one is complete.
TEST_F(CropCommit, ReEditsKeepTheNameAndTheDate)
{
    struct Case {
        const char* what;
        Item item;
        const char* folder;
        const char* file;
        // A function and not a ready value, because the table is built before restart() runs and
        // the folder paths have to be those of the running case.
        std::function<MediaCropEdit::Output(CropCommit&)> output;
    };
    const Case cases[] = {
        { "photo", Item::photos, "photo", "IMG_5.jpg",
            [](CropCommit& t) {
                return MediaCropEdit::Photo { t.folderPath("photo"), QStringLiteral("IMG_5") };
            } },
        { "background", Item::background, "Ani_bg", "bg.avi",
            [](CropCommit& t) {
                return MediaCropEdit::BackgroundPhoto { t.folderPath("Ani_bg"), QStringLiteral("bg") };
            } },
        { "video from the device file itself", Item::videos, "video", "clip.avi",
            [](CropCommit& t) {
                const QString self = t.folderPath("video") + QStringLiteral("/clip.avi");
                return MediaCropEdit::Video { QUrl::fromLocalFile(self), t.folderPath("video"),
                    QStringLiteral("clip") };
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(restart(c.item));
        const QString path = folderPath(c.folder) + QLatin1Char('/') + QLatin1StringView(c.file);
        // The video job reads its frames from the device file itself, so that has to be a real
        // clip. The other two crop job.image, and their old file only has to exist.
        if (c.item == Item::videos)
            clipAt(path);
        else
            putFiles(QLatin1StringView(c.folder), { QLatin1StringView(c.file) });
        const QDateTime date(QDate(2025, 5, 6), QTime(7, 8, 9), Qt::UTC);
        {
            QFile f(path);
            // ReadWrite keeps the content, where WriteOnly alone would empty the file.
            // setFileTime() needs an open file, and the block closes it before the bytes are read.
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(date, QFileDevice::FileModificationTime));
        }
        const QByteArray before = readAll(path);

        MediaCropEdit job;
        job.image = quadrants(320, 240);
        job.sourcePath = path;
        job.isReEdit = true;
        job.output = c.output(*this);
        // Refused first: the old file stays byte for byte and nothing else appears.
        gate.setClosed(true);
        page->setCropEdit(job);
        commit(QRectF(0, 0, 240, 240));
        EXPECT_EQ(page->importErrorText(), closedGateText);
        page->closeImportError();
        EXPECT_EQ(readAll(path), before);
        EXPECT_EQ(entriesOf(c.folder), QStringList { QLatin1StringView(c.file) });

        gate.setClosed(false);
        // A write that fails part way (the file size limit stands in for a full or failing
        // medium): the old file stays byte for byte and no temporary file is left.
        {
            // Has to be smaller than the result of each case, or the write would succeed and the
            // error expected below would not come. commit() returns only when the page is idle, so
            // the whole attempt runs under the limit, which ends with the block.
            FileSizeLimit limit(1024);
            page->setCropEdit(job);
            commit(QRectF(0, 0, 240, 240));
        }
        EXPECT_TRUE(page->hasImportError());
        page->closeImportError();
        EXPECT_EQ(readAll(path), before);
        EXPECT_EQ(entriesOf(c.folder), QStringList { QLatin1StringView(c.file) });

        page->setCropEdit(job);
        commit(QRectF(0, 0, 240, 240));
        EXPECT_FALSE(page->hasImportError()) << page->importErrorText().toStdString();
        EXPECT_EQ(entriesOf(c.folder), QStringList { QLatin1StringView(c.file) });
        // The unchanged date can't tell whether the file was replaced, so the bytes have to differ
        // as well.
        EXPECT_NE(readAll(path), before);
        EXPECT_EQ(QFileInfo(path).lastModified().toUTC(), date);
        expectBalanced();
        // Takes down this case's setup before restart() builds the next one.
        TearDown();
    }
}

TEST_F(CropCommit, AClosedGateOrAFailedWriteLeavesNoFileBehind)
{
    struct Case {
        const char* what;
        Item item;
        const char* folder;
        bool closeGate; // else the folder is taken away, so that the write itself fails
        // Only the start of the message is compared, since a write error may go on with details
        // after these words.
        const char* error;
    };
    const Case cases[] = {
        { "photo, gate closed", Item::photos, "photo", true,
            "The device storage isn't available right now. Please try again." },
        { "photo, write fails", Item::photos, "photo", false, "Could not write" },
        { "background, gate closed", Item::background, "Ani_bg", true,
            "The device storage isn't available right now. Please try again." },
        { "background, write fails", Item::background, "Ani_bg", false, "Could not write" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(restart(c.item));
        // Opened while the gate and the folder are still in order, so that the failure falls on
        // the commit and not on the import.
        ASSERT_NO_FATAL_FAILURE(open(userPicture(QStringLiteral("pic.png"))));
        ASSERT_TRUE(page->hasCropEdit());
        const int refreshBefore = page->refreshID();
        if (c.closeGate) {
            gate.setClosed(true);
        } else {
            // A regular file where the folder was: every write into it fails.
            QDir(folderPath(c.folder)).removeRecursively();
            // Opening it for writing creates an empty file. Its size is checked to be still 0
            // after the commit, which shows that nothing was written into the blocker either.
            QFile blocker(folderPath(c.folder));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        commit(QRectF(0, 0, 300, 300));
        EXPECT_TRUE(page->importErrorText().startsWith(QString::fromUtf8(c.error)))
            << page->importErrorText().toStdString();
        // A failed commit must not look like an import: the listing isn't refreshed and the
        // history gets no record.
        EXPECT_EQ(page->refreshID(), refreshBefore);
        EXPECT_TRUE(records().isEmpty());
        if (c.closeGate)
            EXPECT_TRUE(entriesOf(c.folder).isEmpty()) << entriesOf(c.folder).join(u' ').toStdString();
        else
            EXPECT_EQ(QFileInfo(folderPath(c.folder)).size(), 0);
        expectBalanced();
        gate.setClosed(false);
        TearDown();
    }
}

TEST_F(CropCommit, OnlyTheApplicationsOwnCopiesAreRemovedAsTemporarySources)
{
    prepare(Item::videos);
    struct Case {
        const char* what;
        std::function<void(CropCommit&)> end; // how the job ends
    };
    const Case cases[] = {
        { "cancel", [](CropCommit& t) { t.page->cancelCropEdit(); } },
        { "failed conversion",
            [](CropCommit& t) {
                // The gate is closed for the commit alone. It opens again here, inside the case,
                // because the same case then runs for the next of the four paths.
                t.gate.setClosed(true);
                t.commit(QRectF(0, 0, 240, 240));
                t.gate.setClosed(false);
                EXPECT_EQ(t.page->importErrorText(), closedGateText);
                t.page->closeImportError();
            } },
        { "page change",
            [](CropCommit& t) {
                // Leaving the page ends the open job. The way back to the videos is needed so that
                // the next path is opened as a video again.
                t.page->setItem(Item::background);
                t.page->setItem(Item::videos);
            } },
    };
    const QString userClip = clipAt(user.filePath(QStringLiteral("mine.mp4")));
    // A user's folder that merely looks like the application's.
    const QString lookalikeDir = user.filePath(QStringLiteral("tmp/run-abc123/DroppedMedia"));
    QDir().mkpath(lookalikeDir);
    const QString lookalike = lookalikeDir + QStringLiteral("/clip.mp4");
    QFile::copy(userClip, lookalike);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto dropped = work.uniqueFolder(QStringLiteral("DroppedMedia"));
        ASSERT_TRUE(dropped);
        const QString ours = *dropped + QStringLiteral("/clip.mp4");
        ASSERT_TRUE(QFile::copy(userClip, ours));
        // A link in our folder to the user's file: the link goes, never what it points to.
        const QString link = *dropped + QStringLiteral("/link.mp4");
        ASSERT_TRUE(QFile::link(userClip, link));

        // The first two lie in the application's folder and have to go, the last two belong to the
        // user and have to stay. The link points to userClip, so the check on userClip also shows
        // that its target was left alone.
        for (const QString& path : { ours, link, lookalike, userClip }) {
            ASSERT_NO_FATAL_FAILURE(open(path));
            ASSERT_TRUE(page->hasCropEdit()) << path.toStdString();
            c.end(*this);
            waitIdle();
            EXPECT_FALSE(page->hasCropEdit());
        }
        EXPECT_FALSE(QFile::exists(ours));
        // QFileInfo::exists() follows links and is false for a link whose target is gone, so
        // isSymLink() is asked too: the link itself must have disappeared.
        EXPECT_FALSE(QFileInfo(link).isSymLink() || QFileInfo::exists(link));
        EXPECT_TRUE(QFile::exists(lookalike));
        EXPECT_TRUE(QFile::exists(userClip));
        EXPECT_TRUE(entriesOf("video").isEmpty());
        expectBalanced();
    }
}

TEST_F(CropCommit, PicturesThatCannotBeOpenedAreRefusedWithOneText)
{
    prepare(Item::photos);
    const QByteArray png = encodedAs(quadrants(64, 64), "PNG");
    struct Case {
        const char* what;
        QString path;
    };
    // These range from files with no usable data to valid files of an unwanted format. The 100000²
    // picture would need 10¹⁰ pixels, about 40 GB at four bytes each, so it has to be refused
    // without decoding it in full.
    const Case cases[] = {
        { "zero bytes", userFile(QStringLiteral("empty.jpg"), {}) },
        { "truncated", userFile(QStringLiteral("cut.png"), png.left(png.size() / 2)) },
        { "garbage", userFile(QStringLiteral("noise.jpg"), QByteArray(4096, '\x5a')) },
        { "a picture claiming 100000² pixels", userFile(QStringLiteral("bomb.png"), pngBomb(100000, 100000)) },
        { "missing", user.filePath(QStringLiteral("gone.jpg")) },
        // Formats the importers do not offer, under names that they do: Qt would read each by its
        // content.
        { "an SVG named as a PNG", userFile(QStringLiteral("text.png"), svgWithText()) },
        { "an XPM named as a PNG", userFile(QStringLiteral("pixmap.png"), encodedAs(quadrants(64, 64), "xpm")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(open(c.path));
        EXPECT_FALSE(page->hasCropEdit());
        EXPECT_EQ(page->importErrorText(), QStringLiteral("Could not open the selected image."));
        page->closeImportError();
    }
    EXPECT_TRUE(page->importReady());
}

TEST_F(CropCommit, TheImporterOffersThePagesTypesAndSeveralFilesOnlyOnPhotos)
{
    prepare(Item::photos);
    EXPECT_TRUE(page->importerAllowsMany());
    EXPECT_EQ(page->importerNameFilters().size(), 1);
    EXPECT_TRUE(page->importerNameFilters()[0].contains(QStringLiteral("*.heic")));
    page->setItem(Item::videos);
    EXPECT_FALSE(page->importerAllowsMany());
    EXPECT_TRUE(page->importerNameFilters()[0].contains(QStringLiteral("*.wmv")));
    page->setItem(Item::background);
    EXPECT_EQ(page->importerNameFilters().size(), 2);

    // Two pictures on Photos are the batch's; an empty choice does nothing.
    page->setItem(Item::photos);
    // The spy is set up before both calls. If the empty choice also ended a batch, the count would
    // reach 1 too early or run past it.
    QSignalSpy batch(page.get(), &MediaBrowserModel::batchImportFinished);
    page->importFiles({});
    page->importFiles({ QUrl::fromLocalFile(userPicture(QStringLiteral("a.png"))),
        QUrl::fromLocalFile(userPicture(QStringLiteral("b.png"))) });
    ASSERT_TRUE(waitUntil([&] { return batch.count() == 1; }));
    EXPECT_EQ(entriesOf("photo"), (QStringList { QStringLiteral("a.jpg"), QStringLiteral("b.jpg") }));
    // Several pictures go straight to the folder as JPEG files, with no editor in between.
    EXPECT_FALSE(page->hasCropEdit());
}

// The whole road of one photo, as a user takes it, leaves nothing that the device would have seen
// written while it owned its storage; on an older device the storage mode is the grant.
TEST_F(CropCommit, ThePhotoRoadWritesOnlyWhileTheHostOwnsTheVolume)
{
    for (const char* firmware : { "3.0.0", "1.4" }) {
        SCOPED_TRACE(firmware);
        ASSERT_NO_FATAL_FAILURE(restart(Item::photos, QString::fromLatin1(firmware)));
        // Created after restart(), because it needs that case's device and volume path, and before
        // open(), so that the whole road is watched from its first step.
        VolumeWriteOracle oracle(*device, std::make_unique<InotifyFolderTreeWatch>(volumePath));
        ASSERT_TRUE(oracle.isWatching());
        ASSERT_NO_FATAL_FAILURE(open(userPicture(QStringLiteral("IMG_9.png"))));
        commit(QRectF(0, 0, 300, 300));
        EXPECT_FALSE(page->hasImportError()) << page->importErrorText().toStdString();
        EXPECT_EQ(entriesOf("photo"), QStringList { QStringLiteral("IMG_9.jpg") });
        // Changes reach the oracle only when it is polled, and may arrive late. Waiting for at
        // least one also proves that the watch sees the write; without it, an empty flagged()
        // could simply mean that nothing was noticed.
        ASSERT_TRUE(waitUntil([&] {
            oracle.poll();
            return !oracle.changes().isEmpty();
        }));
        EXPECT_TRUE(oracle.flagged().isEmpty());
        TearDown();
    }
}

} // namespace
} // namespace korvel::test
