/*
 * Builds zip files on disk, unpacks them with unzipArchive and checks what lands in the folder or
 * which error code comes back. The fixture gives each test its own temporary root, with the
 * archive written to `archive` and unpacked, in nearly all tests, to `work`, a path beside it that
 * does not exist at first. The tests on hostile archives and limits delete `work` before each
 * case, so leftovers of one case cannot decide the next. What happens outside `work` is checked by
 * comparing a snapshot of the tree from before the call with one from after it.
 */
#include "archive/UnzipArchive.h"
#include "firmware/testing/HostileArchives.h"
#include "firmware/testing/ZipBuilder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include "device/storage/QtPrinters.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace korvel;
using namespace korvel::fixtures;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // The marker keeps a missing file apart from an empty one: without it, the check that zero.txt
    // is empty would also pass if zero.txt had never been written.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every entry below root (links not followed) with its content, for before/after comparisons.
QMap<QString, QByteArray> snapshot(const QString& root, const QString& leaveOut = {})
{
    QMap<QString, QByteArray> entries;
    // Hidden and System bring in dot files, dangling links, devices and pipes, which a plain
    // listing would pass over and a comparison would then miss.
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        // The slash matters: with leaveOut "work", both "work" and "work/a" are skipped, but a
        // sibling such as "workshop" is still recorded.
        if (!leaveOut.isEmpty() && (relative == leaveOut || relative.startsWith(leaveOut + QLatin1Char('/'))))
            continue;
        const QFileInfo info(path);
        // The link test has to come first, because isDir() follows links and would record a link
        // to a folder as a plain "dir".
        entries[relative] = info.isSymLink() ? "link:" + QFile::encodeName(info.symLinkTarget())
            : info.isDir()                   ? QByteArray("dir")
                                             : readFile(path);
    }
    return entries;
}

class UnzipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        root = temp.path();
        work = root + QStringLiteral("/work");
        archive = root + QStringLiteral("/in.zip");
    }

    // Removes the whole tree when the fixture is destroyed, so the paths below are good only as
    // long as this member lives.
    QTemporaryDir temp;
    QString root;
    QString work;
    QString archive;
};

TEST_F(UnzipArchiveTest, UnpacksFoldersAndFilesOverwritingWhatIsThere)
{
    const QByteArray big = ZipBuilder::randomBytes(3 << 20, 7);
    ASSERT_TRUE(ZipBuilder()
                    .folder(QStringLiteral("empty/"))
                    .file(QStringLiteral("fonts/cjk/a.bin"), big)
                    .file(QStringLiteral("./top.txt"), "new")
                    .file(QStringLiteral("zero.txt"), {})
                    .writeTo(archive));
    // The old text has 26 characters and the new one 3. Writing over it without truncating would
    // leave "new content that is longer", which the comparison with "new" catches. The entry is
    // called "./top.txt", so the leading "./" must also resolve to this same file.
    ASSERT_TRUE(test::put(work + QStringLiteral("/top.txt"), "old content that is longer"));

    const auto result = unzipArchive(archive, work);
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(readFile(work + QStringLiteral("/fonts/cjk/a.bin")), big);
    EXPECT_EQ(readFile(work + QStringLiteral("/top.txt")), QByteArray("new"));
    EXPECT_EQ(readFile(work + QStringLiteral("/zero.txt")), QByteArray());
    EXPECT_TRUE(QFileInfo(work + QStringLiteral("/empty")).isDir());
}

TEST_F(UnzipArchiveTest, ModesOfTheArchiveAreNotApplied)
{
    // A set-uid, world-writable file, and folders nobody may enter or write, as the archive says.
    ASSERT_TRUE(ZipBuilder()
                    .file(QStringLiteral("tool"), "#!/bin/sh\n", 04777)
                    .folder(QStringLiteral("locked/"), 0)
                    .file(QStringLiteral("sealed/inside.txt"), "x", 0)
                    .writeTo(archive));
    // The umask can only be read by setting it, so the second call puts the old value back at
    // once. It belongs to the whole process, and the files unpacked below depend on it.
    const mode_t mask = ::umask(0022);
    ::umask(mask);
    ASSERT_TRUE(unzipArchive(archive, work).has_value());
    struct Case {
        const char* path;
        mode_t mode;
    };
    // These are the modes before the umask. With a mask of 0022 they stay 0644 and 0755; with 0077
    // the files are expected at 0600 and the folder at 0700.
    for (const Case& c : { Case { "tool", 0644 }, Case { "locked", 0755 }, Case { "sealed/inside.txt", 0644 } }) {
        SCOPED_TRACE(c.path);
        struct stat st { };
        ASSERT_EQ(::lstat(QFile::encodeName(work + QLatin1Char('/') + QLatin1String(c.path)).constData(), &st), 0);
        // 07777 drops the file type but keeps the set-uid, set-gid and sticky bits next to the
        // permissions, so a 04000 taken over from the archive would make this fail.
        EXPECT_EQ(st.st_mode & 07777, c.mode & ~mask);
    }
}

TEST_F(UnzipArchiveTest, ADestinationReachedThroughALinkIsFine)
{
    // A cache folder that is a link to another disk is common.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/real")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/real"), root + QStringLiteral("/linked")));
    ASSERT_TRUE(ZipBuilder().file(QStringLiteral("a/b.txt"), "b").writeTo(archive));
    // Only "linked" exists at this point; the "work" folder below it has to be created through the
    // link. The result is then read by its real path.
    ASSERT_TRUE(unzipArchive(archive, root + QStringLiteral("/linked/work")).has_value());
    EXPECT_EQ(readFile(root + QStringLiteral("/real/work/a/b.txt")), QByteArray("b"));
}

TEST_F(UnzipArchiveTest, ArchivesThatCannotBeReadFail)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes; // none: no file at all
    };
    const QByteArray good = ZipBuilder().file(QStringLiteral("a.txt"), ZipBuilder::randomBytes(5000, 3)).bytes();
    // A byte inside the data, after the local header (30 bytes), the name and the extra field.
    QByteArray flipped = good;
    // Offset 28 of a local header holds the length of the extra field, and 5 is the length of
    // "a.txt". Without an extra field the data starts at 35, and the byte changed is number 135,
    // well inside the 5000 bytes of content.
    const int dataStart = 30 + 5 + qFromLittleEndian<quint16>(good.constData() + 28);
    // XOR with a value other than zero changes the byte whatever it was. `flipped` detaches from
    // `good` on this write, so the "cut in half" case still starts from the intact archive.
    flipped[dataStart + 100] = static_cast<char>(flipped[dataStart + 100] ^ 0x55);
    const std::vector<Case> cases {
        { "missing", std::nullopt },
        { "empty file", QByteArray() },
        { "not a zip", QByteArray("just some text, not an archive") },
        { "cut in half", good.left(good.size() / 2) },
        { "damaged data", flipped },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without an archive, so "missing" finds no file wherever it stands in
        // the table.
        QFile::remove(archive);
        if (c.bytes) {
            ASSERT_TRUE(test::put(archive, *c.bytes));
        }
        const auto result = unzipArchive(archive, work);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, ArchiveError::Code::unreadable) << result.error().description().toStdString();
    }
}

TEST_F(UnzipArchiveTest, HostileArchivesAreRefusedAndNothingLandsOutside)
{
    // 50 entries and 1,048,576 bytes. The same limits go to the archive builder and to
    // unzipArchive, so the bombs and the refusal work from the same numbers.
    const UnzipLimits limits { 50, 1 << 20 };
    struct Expect {
        HostileArchive kind;
        ArchiveError::Code code;
    };
    const std::vector<Expect> expectations {
        { HostileArchive::parentPath, ArchiveError::Code::unsafePath },
        { HostileArchive::absolutePath, ArchiveError::Code::unsafePath },
        { HostileArchive::symlink, ArchiveError::Code::unsupportedEntry },
        // A zip cannot carry a hard link; one in a tar fails because only zip archives are read.
        { HostileArchive::hardlink, ArchiveError::Code::unreadable },
        { HostileArchive::device, ArchiveError::Code::unsupportedEntry },
        { HostileArchive::sizeBomb, ArchiveError::Code::tooLarge },
        { HostileArchive::countBomb, ArchiveError::Code::tooManyEntries },
    };
    // A newly added kind of hostile archive fails here until it has its row with the expected
    // code. Only the counts are compared, so keep one row for each kind.
    ASSERT_EQ(expectations.size(), static_cast<size_t>(allHostileArchives().size()));

    // A canary tree around the working folder: beside it, above it, and the place the archives aim at.
    const QString outside = root + QStringLiteral("/outside");
    ASSERT_TRUE(test::put(outside + QStringLiteral("/canary.txt"), "canary"));
    ASSERT_TRUE(test::put(root + QStringLiteral("/beside.txt"), "beside"));
    for (const Expect& e : expectations) {
        SCOPED_TRACE(hostileArchiveName(e.kind).toStdString());
        QDir(work).removeRecursively();
        ASSERT_TRUE(test::put(archive, hostileArchive(e.kind, outside, limits)));
        // Taken after the archive is written, because in.zip lies under root and is part of the
        // compared tree. `work` is left out, since a refused archive may already have unpacked
        // some entries there.
        const auto before = snapshot(root, QStringLiteral("work"));

        const auto result = unzipArchive(archive, work, limits);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, e.code) << result.error().description().toStdString();
        EXPECT_EQ(snapshot(root, QStringLiteral("work")), before);
        // exists() follows links and is false for a dangling one; the snapshot comparison above is
        // what notices such a link.
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/escaped.txt")));
        EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/absolute.txt")));
        EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/through-link.txt")));
        // Inside the working folder there is no link, device or pipe either.
        for (const auto& [path, content] : snapshot(work).asKeyValueRange())
            EXPECT_FALSE(content.startsWith("link:")) << path.toStdString();
    }
}

TEST_F(UnzipArchiveTest, LimitsCountEveryEntryAndEveryByte)
{
    struct Case {
        const char* name;
        ZipBuilder zip;
        UnzipLimits limits;
        std::optional<ArchiveError::Code> result;
    };
    // Adds `count` files of `size` bytes each and no entry for the folder "d/" itself, so the
    // entry total is exactly `count` and the unpacked total is count * size.
    auto files = [](int count, int size) {
        ZipBuilder zip;
        for (int i = 0; i < count; ++i)
            zip.file(QStringLiteral("d/%1").arg(i), QByteArray(size, 'x'));
        return zip;
    };
    // The pairs sit on both sides of a limit: 4 files of 25 bytes make the allowed 100, and one
    // more byte makes 101. Nine files and two folders make 11 entries where 10 are allowed. With a
    // file limit of 40, three files of 40 pass, while one of 41 is refused although the total of
    // 161 is far below 1000.
    const std::vector<Case> cases {
        { "exactly the entry limit", files(10, 1), { 10, 100 }, std::nullopt },
        { "one entry more", files(11, 1), { 10, 100 }, ArchiveError::Code::tooManyEntries },
        { "folders count as entries", ZipBuilder(files(9, 1)).folder(QStringLiteral("e/")).folder(QStringLiteral("f/")),
            { 10, 100 }, ArchiveError::Code::tooManyEntries },
        { "exactly the size limit", files(4, 25), { 10, 100 }, std::nullopt },
        { "one byte more", files(4, 25).file(QStringLiteral("last"), "x"), { 10, 100 }, ArchiveError::Code::tooLarge },
        { "zeros that compress to nothing", ZipBuilder().zeros(QStringLiteral("z"), (8 << 20) + 1), { 10, 8 << 20 },
            ArchiveError::Code::tooLarge },
        // Each file has a ceiling of its own, below the whole archive's.
        { "files of exactly the file limit", files(3, 40), { 10, 1000, 40 }, std::nullopt },
        { "one file a byte over it", files(3, 40).file(QStringLiteral("last"), QByteArray(41, 'x')), { 10, 1000, 40 },
            ArchiveError::Code::tooLarge },
        { "zeros past the file limit, within the whole", ZipBuilder().zeros(QStringLiteral("z"), (1 << 20) + 1),
            { 10, 8 << 20, 1 << 20 }, ArchiveError::Code::tooLarge },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(work).removeRecursively();
        ASSERT_TRUE(c.zip.writeTo(archive));
        const auto result = unzipArchive(archive, work, c.limits);
        // Success becomes nullopt, so one comparison catches an unexpected success, an unexpected
        // failure and a wrong code.
        EXPECT_EQ(result ? std::nullopt : std::optional(result.error().code), c.result);
    }
}

// The archive bomb the language-pack tests feed: a small archive whose one file unpacks to exactly
// its zeros, and is refused by its size, as written in its headers, past a file's limit.
TEST_F(UnzipArchiveTest, AZerosBombUnpacksToItsZerosWithinTheLimits)
{
    // 3,145,733 bytes: the extra 5 keep the size off a round block, so a short last piece has to
    // be written too.
    const std::int64_t size = 3 * (1 << 20) + 5;
    const QByteArray bomb = ZipBuilder::zerosBomb(QStringLiteral("en.bin"), size);
    ASSERT_GT(bomb.size(), 0);
    EXPECT_LT(bomb.size(), 8 * 1024);
    ASSERT_TRUE(test::put(archive, bomb));
    ASSERT_TRUE(unzipArchive(archive, work).has_value());
    QFile unpacked(work + QStringLiteral("/en.bin"));
    ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly));
    EXPECT_EQ(unpacked.readAll(), QByteArray(size, '\0'));

    QDir(work).removeRecursively();
    // The total limit of 1 GiB leaves plenty of room and the file limit is one byte short, so only
    // the file limit can cause the refusal.
    const auto refused = unzipArchive(archive, work, { 10, qint64(1) << 30, size - 1 });
    ASSERT_FALSE(refused.has_value());
    // Compares the whole error, so it must also name the entry that was too large.
    EXPECT_EQ(refused.error(), ArchiveError::of(ArchiveError::Code::tooLarge, QStringLiteral("en.bin")));
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("/en.bin")));
}

} // namespace
