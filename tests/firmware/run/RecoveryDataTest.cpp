/*
 * Checks how unpacked recovery data is merged into a device volume, using two folders under one
 * temporary directory in place of the work folder and the device. A test fills the unpacked side,
 * from a built zip or by writing files directly, prepares the volume, and calls merge(), which
 * returns the number of files copied or an error. It then compares the volume's contents, the log
 * and the progress reports with what it expects. Table tests wipe both folders before each row,
 * because files left from one row would change the next one's result.
 */
#include "firmware/run/RecoveryData.h"

#include "archive/UnzipArchive.h"
#include "core/Log.h"
#include "firmware/testing/HostileArchives.h"
#include "firmware/testing/ZipBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace korvel;
using fixtures::ZipBuilder;

namespace {

// An archive unpacked with the shared extractor into a work folder, merged into a volume folder.
class RecoveryDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        ASSERT_TRUE(QDir().mkpath(volume()));
        ASSERT_TRUE(QDir().mkpath(unpacked()));
    }
    QString volume() const { return temp.filePath(QStringLiteral("volume")); }
    // Lies beside the volume under the same temporary directory, so a merge has to copy between
    // two separate trees.
    QString unpacked() const { return temp.filePath(QStringLiteral("work/qrt4410_recovery_data_7")); }
    QString onVolume(const QString& name) const { return volume() + QLatin1Char('/') + name; }

    // A failed ASSERT in this helper, or in write(), leaves just the helper; the test goes on and
    // records the failure.
    void unpack(const ZipBuilder& zip)
    {
        const QString archive = temp.filePath(QStringLiteral("recovery.zip"));
        ASSERT_TRUE(zip.writeTo(archive));
        ASSERT_TRUE(unzipArchive(archive, unpacked()).has_value());
    }
    // Creates missing parent folders, so tests can name nested paths directly, and replaces a file
    // that exists. The file is closed on return, so the bytes are there for the merge to read.
    static void write(const QString& path, const QByteArray& bytes)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives "<missing>", which keeps it apart from an empty file.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Hidden and System make dot files, broken links and special files appear too, so an unwanted
    // entry cannot go unnoticed. The iterator promises no order, hence the sort; it puts capitals
    // first, as in "Ani_bg" before "photo".
    QStringList volumeTree() const
    {
        QStringList out;
        QDirIterator it(volume(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext())
            out << QDir(volume()).relativeFilePath(it.next());
        out.sort();
        return out;
    }
    // Without arguments the merge gets empty functions for both progress and stop. With reports,
    // each (done, total) pair is appended in the order it arrives.
    std::expected<int, RecoveryCopyError> merge(
        const RecoveryData::StopCheck& stop = {}, std::vector<std::pair<int, int>>* reports = nullptr)
    {
        RecoveryData::Progress progress;
        if (reports)
            progress = [reports](int done, int total) { reports->push_back({ done, total }); };
        return RecoveryData::copyToVolume(unpacked(), volume(), progress, stop);
    }

    log::Silence silence;
    log::Capture lines;
    // Deleted with the fixture, so whatever a test leaves in it goes too.
    QTemporaryDir temp;
};

} // namespace

TEST_F(RecoveryDataTest, LayoutsOfTheArchive)
{
    struct Case {
        const char* name;
        ZipBuilder zip;
        QStringList before; // folders on the volume before the copy
        QStringList expectedTree; // empty: not checked
        // Empty: the merge must succeed.
        std::optional<RecoveryCopyError::Code> error;
        // Part of a line the merge must log; it shows which way the merge took, which the tree
        // alone may not.
        const char* logged;
    };
    // Entries such as __MACOSX and .DS_Store do not count as top-level items: the first archive is
    // left with one folder, factory, whose contents go to the root, and the second with three
    // items out of four. The final check looks at the volume and not at the archive, and one
    // expected folder is enough: readme.txt alone fails on a bare volume, though it has been
    // copied, but passes where a video folder already exists.
    const Case cases[] = {
        { "wrapper beside __MACOSX",
            ZipBuilder()
                .file(QStringLiteral("factory/photo/a.jpg"), "A")
                .file(QStringLiteral("factory/video/b.mp4"), "B")
                .file(QStringLiteral("__MACOSX/factory/._a.jpg"), "x"),
            {}, { "photo", "photo/a.jpg", "video", "video/b.mp4" }, std::nullopt,
            "single-wrapper folder detected, using contents of: factory" },
        { "three folders and a hidden file",
            ZipBuilder()
                .file(QStringLiteral("photo/a.jpg"), "A")
                .file(QStringLiteral("video/b.mp4"), "B")
                .file(QStringLiteral("Ani_bg/c.bin"), "C")
                .file(QStringLiteral(".DS_Store"), "x"),
            {}, { "Ani_bg", "Ani_bg/c.bin", "photo", "photo/a.jpg", "video", "video/b.mp4" }, std::nullopt,
            "zip top-level items (3)" },
        { "a single file and no expected folder", ZipBuilder().file(QStringLiteral("readme.txt"), "R"), {},
            { "readme.txt" }, RecoveryCopyError::Code::notAtRoot, "found at device root after copy — aborting" },
        { "a single file beside an existing video folder", ZipBuilder().file(QStringLiteral("readme.txt"), "R"),
            { "video" }, { "readme.txt", "video" }, std::nullopt, "missing: [\"photo\", \"Ani_bg\"]" },
        { "an empty archive", ZipBuilder(), {}, {}, RecoveryCopyError::Code::notAtRoot, "zip top-level items (0)" },
        { "only video arrives",
            ZipBuilder().file(QStringLiteral("video/v.mp4"), "V").file(QStringLiteral("readme.txt"), "R"), {},
            { "readme.txt", "video", "video/v.mp4" }, std::nullopt,
            "expected folders found at device root: [\"video\"]" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The unpacked folder is not made again here: extraction works without it, and the row
        // with no entries creates it itself.
        ASSERT_TRUE(QDir(unpacked()).removeRecursively());
        ASSERT_TRUE(QDir(volume()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(volume()));
        for (const QString& folder : c.before)
            ASSERT_TRUE(QDir(volume()).mkpath(folder));
        // An archive without entries unpacks to an empty folder.
        if (QString::fromLatin1(c.name) != QLatin1String("an empty archive"))
            unpack(c.zip);
        else
            ASSERT_TRUE(QDir().mkpath(unpacked()));
        // Cleared after the setup, so that the expected text has to come from this row's merge.
        lines.clear();
        const auto merged = merge();
        if (c.error) {
            // Fatal, because error() may be read only from a result that holds one.
            ASSERT_FALSE(merged.has_value());
            EXPECT_EQ(merged.error().code, *c.error);
        } else {
            // The streamed text is evaluated only when the expectation fails, so error() is not
            // touched on a success.
            EXPECT_TRUE(merged.has_value()) << merged.error().logText().toStdString();
        }
        if (!c.expectedTree.isEmpty()) {
            EXPECT_EQ(volumeTree(), c.expectedTree);
        }
        EXPECT_TRUE(lines.containsPart(QString::fromUtf8(c.logged))) << lines.lines().join(u'\n').toStdString();
    }
}

TEST_F(RecoveryDataTest, TheRecoveryErrorsTexts)
{
    const RecoveryCopyError notAtRoot = RecoveryCopyError::notAtRoot();
    const RecoveryCopyError failed = RecoveryCopyError::filesFailed(1);
    EXPECT_EQ(notAtRoot.recoveryCode(), 1);
    // The code and the text are separate: notAtRoot has code 1 and filesFailed code 2, whatever
    // its count.
    EXPECT_EQ(notAtRoot.description(),
        QStringLiteral("Recovery data did not land at the device root as expected. Please try again."));
    EXPECT_EQ(failed.recoveryCode(), 2);
    // The count goes into the sentence as it is, so 1 gives "1 files".
    EXPECT_EQ(failed.description(), QStringLiteral("1 files couldn't be copied to the device."));
}

TEST_F(RecoveryDataTest, FilesReplaceAndFoldersMergeWhatTheVolumeHolds)
{
    write(onVolume(QStringLiteral("photo/old.jpg")), "kept");
    write(onVolume(QStringLiteral("photo/a.jpg")), "old");
    // A folder that is not empty stands where the archive has a file; the file must take its
    // place, contents and all.
    ASSERT_TRUE(QDir(volume()).mkpath(QStringLiteral("settings.bin/inner")));
    write(onVolume(QStringLiteral("mine.txt")), "untouched");
    write(onVolume(QStringLiteral(".hidden")), "untouched");
    // Four entries, of which two are to be copied: names starting with a dot or two underscores
    // are left out, also below the top level, as photo/__skip shows.
    unpack(ZipBuilder()
               .file(QStringLiteral("photo/a.jpg"), "new")
               .file(QStringLiteral("photo/__skip/x"), "x")
               .file(QStringLiteral("settings.bin"), "file now")
               .file(QStringLiteral(".hidden"), "not copied"));
    std::vector<std::pair<int, int>> reports;
    const auto merged = merge({}, &reports);
    ASSERT_TRUE(merged.has_value()) << merged.error().logText().toStdString();
    // photo/a.jpg and settings.bin; skipped entries are in neither this count nor the total
    // reported.
    EXPECT_EQ(*merged, 2);
    EXPECT_EQ(read(onVolume(QStringLiteral("photo/a.jpg"))), "new");
    EXPECT_EQ(read(onVolume(QStringLiteral("photo/old.jpg"))), "kept");
    EXPECT_EQ(read(onVolume(QStringLiteral("settings.bin"))), "file now");
    EXPECT_EQ(read(onVolume(QStringLiteral("mine.txt"))), "untouched");
    // The archive had a .hidden of its own, so the old content shows that it was skipped and not
    // merged.
    EXPECT_EQ(read(onVolume(QStringLiteral(".hidden"))), "untouched");
    EXPECT_FALSE(QFileInfo::exists(onVolume(QStringLiteral("photo/__skip"))));
    ASSERT_FALSE(reports.empty());
    // The first report comes before anything is copied and already carries the full total, so the
    // files must be counted ahead of the copy.
    EXPECT_EQ(reports.front(), std::make_pair(0, 2));
    EXPECT_EQ(reports.back(), std::make_pair(2, 2));
}

TEST_F(RecoveryDataTest, FailuresAreCountedAndTheRestIsCopied)
{
    struct Case {
        const char* name;
        // Builds both sides of the row; it runs after the wipe, which would otherwise delete what
        // it wrote.
        std::function<void()> arrange;
        // Number of files that must be reported as not copied.
        int failed;
    };
    const Case cases[] = {
        { "a file photo on the volume against a folder photo",
            [&] {
                // A file cannot hold entries, so both a.jpg and b.jpg fail, giving 2; v.mp4 has
                // nothing in its way.
                write(onVolume(QStringLiteral("photo")), "a file");
                write(unpacked() + QStringLiteral("/photo/a.jpg"), "A");
                write(unpacked() + QStringLiteral("/photo/b.jpg"), "B");
                write(unpacked() + QStringLiteral("/video/v.mp4"), "V");
            },
            2 },
        { "a symlink in the unpacked data",
            [&] {
                write(unpacked() + QStringLiteral("/photo/a.jpg"), "A");
                // The link is made before its target is written, which symlink() allows. It counts
                // as one failed file, since following it would carry a file from outside the
                // unpacked data to the device.
                ASSERT_EQ(::symlink(QFile::encodeName(temp.filePath(QStringLiteral("secret"))).constData(),
                              QFile::encodeName(unpacked() + QStringLiteral("/photo/link.jpg")).constData()),
                    0);
                write(temp.filePath(QStringLiteral("secret")), "the user's own file");
            },
            1 },
        { "a FIFO in the unpacked data",
            [&] {
                write(unpacked() + QStringLiteral("/video/v.mp4"), "V");
                // Opening a FIFO for reading blocks until someone writes to it, so the merge has
                // to tell it from a regular file before opening it, or this row would hang.
                ASSERT_EQ(::mkfifo(QFile::encodeName(unpacked() + QStringLiteral("/video/pipe")).constData(), 0644), 0);
            },
            1 },
        { "a folder that cannot be created, counted by its files",
            [&] {
                // The blocked folder contains one subfolder with three files; the expected count
                // is 3, not 1 for the folder that failed.
                write(onVolume(QStringLiteral("Ani_bg")), "a file blocks the folder");
                write(unpacked() + QStringLiteral("/video/v.mp4"), "V");
                write(unpacked() + QStringLiteral("/Ani_bg/sub/a.bin"), "1");
                write(unpacked() + QStringLiteral("/Ani_bg/sub/b.bin"), "2");
                write(unpacked() + QStringLiteral("/Ani_bg/sub/c.bin"), "3");
            },
            3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(unpacked()).removeRecursively());
        ASSERT_TRUE(QDir(volume()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(volume()));
        ASSERT_TRUE(QDir().mkpath(unpacked()));
        c.arrange();
        lines.clear();
        const auto merged = merge();
        // One failure is enough to make the whole merge an error, even when other files were
        // copied.
        ASSERT_FALSE(merged.has_value());
        EXPECT_EQ(merged.error().code, RecoveryCopyError::Code::filesFailed);
        EXPECT_EQ(merged.error().count, c.failed);
        EXPECT_EQ(
            merged.error().description(), QStringLiteral("%1 files couldn't be copied to the device.").arg(c.failed));
        // The expected-folder check does not run after failures.
        EXPECT_FALSE(lines.containsPart(QStringLiteral("expected folders found")));
    }
    // Nothing of the user's own file reached the volume through the link.
    EXPECT_FALSE(QFileInfo::exists(onVolume(QStringLiteral("photo/link.jpg"))));
}

TEST_F(RecoveryDataTest, StopInsideAFolderEndsBeforeItsNextFile)
{
    for (int i = 0; i < 5; ++i)
        write(unpacked() + QStringLiteral("/factory/photo/%1.jpg").arg(i), "P");
    // Counts the questions: the first two are answered with "go on", the third with "stop", so
    // exactly one of the five files gets through.
    int asked = 0;
    std::vector<std::pair<int, int>> reports;
    // The wrapper is unwrapped; the first question is before photo, the third before its second
    // file.
    const auto merged = merge([&] { return ++asked >= 3; }, &reports);
    ASSERT_FALSE(merged.has_value());
    // Stopping has a code of its own and is not reported as failed files.
    EXPECT_EQ(merged.error().code, RecoveryCopyError::Code::cancelled);
    // The file copied before the stop stays on the volume; nothing is rolled back.
    EXPECT_EQ(QDir(onVolume(QStringLiteral("photo"))).entryList(QDir::Files).size(), 1);
    // The total remains 5, so the last report shows how far the copy got.
    EXPECT_EQ(reports.back(), std::make_pair(1, 5));
}

TEST_F(RecoveryDataTest, HostileArchivesNeitherEscapeNorCarryOutsideFilesToTheVolume)
{
    // Stands for the user's files: it lies next to the volume and the work folder, and the
    // archives are built to reach it.
    const QString outside = temp.filePath(QStringLiteral("home"));
    write(outside + QStringLiteral("/private.txt"), "private");
    for (const auto kind :
        { fixtures::HostileArchive::parentPath, fixtures::HostileArchive::absolutePath,
            fixtures::HostileArchive::symlink, fixtures::HostileArchive::hardlink, fixtures::HostileArchive::device }) {
        SCOPED_TRACE(fixtures::hostileArchiveName(kind).toStdString());
        ASSERT_TRUE(QDir(unpacked()).removeRecursively());
        ASSERT_TRUE(QDir(volume()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(volume()));
        const QString archive = temp.filePath(QStringLiteral("hostile.zip"));
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(fixtures::hostileArchive(kind, outside));
        // Closed before extraction, so that buffered bytes are in the file when the extractor
        // opens it.
        f.close();
        EXPECT_FALSE(unzipArchive(archive, unpacked()).has_value());
        // Whatever the extractor left behind, the merge copies nothing from outside.
        (void)merge();
        // Lists hidden and special entries as well, so a link or dot file planted outside would
        // show up.
        QDirIterator it(outside, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        QStringList home;
        while (it.hasNext())
            home << QDir(outside).relativeFilePath(it.next());
        // The exact list shows that nothing was added or removed outside; the next line, that the
        // file's content was not overwritten.
        EXPECT_EQ(home, QStringList { QStringLiteral("private.txt") });
        EXPECT_EQ(read(outside + QStringLiteral("/private.txt")), "private");
        // Compares content and not names, because a copy could arrive under a different name.
        // read() follows links, so one leading to private.txt is caught too; folders cannot be
        // opened and give "<missing>".
        for (const QString& entry : volumeTree())
            EXPECT_NE(read(onVolume(entry)), "private") << entry.toStdString();
    }
}

TEST_F(RecoveryDataTest, RemovingNeverFollowsALink)
{
    write(temp.filePath(QStringLiteral("keep/file.txt")), "keep");
    ASSERT_TRUE(QDir().mkpath(temp.filePath(QStringLiteral("gone"))));
    // The link points at a folder outside the one to be removed, so a removal that descended
    // through it would delete keep/file.txt.
    ASSERT_EQ(::symlink(QFile::encodeName(temp.filePath(QStringLiteral("keep"))).constData(),
                  QFile::encodeName(temp.filePath(QStringLiteral("gone/link"))).constData()),
        0);
    RecoveryData::removeQuietly(temp.filePath(QStringLiteral("gone")));
    // The folder itself must be gone, which requires deleting the link as an entry and not merely
    // stepping over it.
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("gone"))));
    EXPECT_EQ(read(temp.filePath(QStringLiteral("keep/file.txt"))), "keep");
}
