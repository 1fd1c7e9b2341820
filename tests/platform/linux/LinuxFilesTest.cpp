/*
 * Exercises the file functions on a real temporary folder: renames, opens, listings, nameless and
 * unique files, copies, access at offsets and names that are not valid UTF-8. The fixture gives
 * each test its own folder, and its helpers go through QFile, so results are checked by a second
 * route. Steps that return a plain error code convert to false on success, which is why many of
 * them stand inside ASSERT_FALSE.
 */
#include "core/Files.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>

using namespace korvel;

namespace {

class LinuxFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A failed ASSERT here returns from this helper only; the calling test is marked as failed but
    // carries on.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // The text "<missing>" stands for a file that cannot be opened, which keeps it apart from an
    // empty one and lets a table state absence as an expected value.
    QByteArray contents(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Makes a symbolic link, whose target need not exist; the tests use this for dangling links.
    void link(const QString& target, const QString& name) const { ASSERT_TRUE(QFile::link(target, path(name))); }

    QTemporaryDir m_dir;
};

// Error codes are equal only if their categories match too, so the same errno in the system
// category would not compare equal to this.
std::error_code errc(int error)
{
    return { error, std::generic_category() };
}

} // namespace

// Each name step against the folder it finds: what it reports and what the names then hold.
TEST_F(LinuxFiles, NameStepsReportTheSystemsErrorAndLeaveTheNamesAsTheySay)
{
    struct Case {
        const char* what;
        std::function<std::error_code(const QString& a, const QString& b)> step;
        bool bExists;
        std::error_code expected;
        QByteArray aAfter, bAfter;
    };
    // Name a starts with "A" and b, if present, with "B", so the contents afterwards tell which
    // file each name holds. Both renames that refuse to replace must give the same results, and a
    // refused step must leave both names as they were.
    const Case cases[] = {
        { "rename without replacing onto a free name", files::renameNoReplace, false, {}, "<missing>", "A" },
        { "rename without replacing onto a taken name", files::renameNoReplace, true, errc(EEXIST), "A", "B" },
        { "looking rename onto a taken name", files::renameNoReplaceLooking, true, errc(EEXIST), "A", "B" },
        { "looking rename onto a free name", files::renameNoReplaceLooking, false, {}, "<missing>", "A" },
        { "exchange", files::exchange, true, {}, "B", "A" },
        { "exchange with a missing name", files::exchange, false, errc(ENOENT), "A", "<missing>" },
        { "rename replaces", files::rename, true, {}, "<missing>", "A" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous row may have left either name behind; removing one that is not there does
        // no harm.
        QFile::remove(path("a"));
        QFile::remove(path("b"));
        write("a", "A");
        if (c.bExists)
            write("b", "B");
        EXPECT_EQ(c.step(path("a"), path("b")), c.expected);
        EXPECT_EQ(contents("a"), c.aAfter);
        EXPECT_EQ(contents("b"), c.bAfter);
    }
}

TEST_F(LinuxFiles, OpeningWithoutFollowingLinksRefusesALinkAndTakesTheFileItself)
{
    write("real", "bytes");
    link(path("real"), "planted");
    link(path("nowhere"), "dangling");
    struct Case {
        const char* what;
        QString name;
        files::OpenMode mode;
        std::error_code expected;
    };
    // An empty mode follows links and creates nothing, hence ENOENT for the missing file. For
    // exclusive creation the dangling link itself counts as a taken name, so the result is EEXIST
    // although its target does not exist.
    const Case cases[] = {
        { "a file, links refused", "real", { .links = files::Links::refuse }, {} },
        { "a link, links refused", "planted", { .links = files::Links::refuse }, errc(ELOOP) },
        { "a link, links followed", "planted", {}, {} },
        { "a new file over a dangling link", "dangling",
            { .access = files::Access::write, .create = files::Create::exclusive, .links = files::Links::refuse },
            errc(EEXIST) },
        { "a missing file", "missing", {}, errc(ENOENT) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto opened = files::open(path(c.name), c.mode);
        EXPECT_EQ(opened ? std::error_code() : opened.error(), c.expected);
    }
    EXPECT_FALSE(QFile::exists(path("nowhere"))) << "nothing was made through the dangling link";

    QDir(m_dir.path()).mkdir("folder");
    link(path("folder"), "folder-link");
    EXPECT_TRUE(files::openFolder(path("folder"), files::Links::refuse));
    const auto refused = files::openFolder(path("folder-link"), files::Links::refuse);
    ASSERT_FALSE(refused);
    // The kernel checks for a folder before it checks for a link.
    EXPECT_EQ(refused.error(), errc(ENOTDIR));
    const auto notFolder = files::openFolder(path("real"));
    ASSERT_FALSE(notFolder);
    EXPECT_EQ(notFolder.error(), errc(ENOTDIR));
}

TEST_F(LinuxFiles, AListingShowsHiddenAndDanglingEntriesWithTheirKinds)
{
    write(".hidden", "h");
    write("plain", "p");
    QDir(m_dir.path()).mkdir("sub");
    // The target is never created, so the entry can only be listed as a link if the listing looks
    // at the link itself.
    link(path("gone"), "dangling");

    const auto listed = files::list(m_dir.path());
    ASSERT_TRUE(listed);
    std::vector<std::pair<QString, files::Kind>> seen;
    for (const files::Entry& e : *listed)
        seen.emplace_back(e.text(), e.kind);
    // A folder is read in no particular order, so the entries are sorted by name before they are
    // compared.
    std::sort(seen.begin(), seen.end());
    const std::vector<std::pair<QString, files::Kind>> expected {
        { ".hidden", files::Kind::regular },
        { "dangling", files::Kind::link },
        { "plain", files::Kind::regular },
        { "sub", files::Kind::folder },
    };
    EXPECT_EQ(seen, expected);

    // Listing an open folder twice reads it whole twice and leaves the handle usable.
    const auto folder = files::openFolder(m_dir.path());
    ASSERT_TRUE(folder);
    // Reading a folder moves the position of its handle, so without a rewind the second round
    // would find nothing.
    for (int round = 0; round < 2; ++round) {
        const auto again = files::list(*folder);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->size(), expected.size());
    }
    EXPECT_TRUE(files::statusAt(*folder, "plain"));

    const auto missing = files::list(path("missing"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), errc(ENOENT));
    const auto ofFile = files::list(path("plain"));
    ASSERT_FALSE(ofFile);
    EXPECT_EQ(ofFile.error(), errc(ENOTDIR));
}

TEST_F(LinuxFiles, ANamelessFileLinkedInPlaceAppearsWholeAndNeverReplaces)
{
    // The nameless file is made in the folder where it will get its name, because a hard link
    // cannot cross file systems.
    auto anonymous = files::createAnonymous(m_dir.path());
    ASSERT_TRUE(anonymous) << anonymous.error().message();
    const QByteArray bytes = "written before it had a name";
    ASSERT_FALSE(files::writeAll(anonymous->get(), bytes.constData(), std::size_t(bytes.size())));
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << "no name yet";

    // The bytes are flushed before the name exists, so that a crash cannot leave a name on
    // contents that never reached the disk.
    ASSERT_FALSE(files::flush(anonymous->get()));
    EXPECT_EQ(files::linkInPlace(*anonymous, path("placed")), std::error_code());
    EXPECT_EQ(contents("placed"), bytes);

    write("taken", "T");
    // The file already has the name "placed" and could take another, so the refusal comes from the
    // taken name alone.
    EXPECT_EQ(files::linkInPlace(*anonymous, path("taken")), errc(EEXIST));
    EXPECT_EQ(contents("taken"), "T");
    // Flushing the file does not cover its new name, which is an entry in the folder and needs a
    // flush of its own.
    EXPECT_EQ(files::flushFolder(m_dir.path()), std::error_code());
    EXPECT_EQ(files::flushFolder(path("missing")), errc(ENOENT));
}

TEST_F(LinuxFiles, UniqueNamesAreFreshAndCarryThePrefixAndSuffix)
{
    auto first = files::createUnique(m_dir.path(), "part-", ".part");
    auto second = files::createUnique(m_dir.path(), "part-", ".part");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->path, second->path);
    for (const auto* made : { &*first, &*second }) {
        const QString name = QFileInfo(made->path).fileName();
        // The prefix and the suffix take five characters each, which leaves six of the 16 for the
        // part that makes the name unique.
        EXPECT_TRUE(name.startsWith("part-") && name.endsWith(".part") && name.size() == 16) << name.toStdString();
        const auto st = files::status(made->handle.get());
        ASSERT_TRUE(st);
        EXPECT_EQ(st->permissions, 0600);
    }
    const auto folder = files::createUniqueFolder(m_dir.path(), "job-");
    ASSERT_TRUE(folder);
    const auto st = files::status(*folder, files::Links::refuse);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->kind, files::Kind::folder);
    EXPECT_EQ(st->permissions, 0700);
    EXPECT_EQ(st->owner, files::effectiveUser());

    // No other name would help when the folder itself is missing, so the error has to come back to
    // the caller.
    const auto inMissing = files::createUnique(path("missing"), "x-");
    ASSERT_FALSE(inMissing);
    EXPECT_EQ(inMissing.error(), errc(ENOENT));
}

// A copy larger than one buffer, from a file read part-way: the whole file arrives.
TEST_F(LinuxFiles, ACopyTakesTheWholeSourceWhateverWasReadOfIt)
{
    // This makes 3,145,745 bytes; the odd 17 leave a short last piece for any buffer whose size is
    // a power of two.
    QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    // The pattern repeats every 251 bytes, which divides no power of two, so blocks that were
    // swapped or written twice would show.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    write("source", bytes);
    auto from = files::open(path("source"));
    auto to = files::open(path("copy"), { .access = files::Access::write, .create = files::Create::exclusive });
    ASSERT_TRUE(from && to);
    char skipped[10];
    // Moves the source's position to 10; a copy that started from there would lack the first ten
    // bytes.
    ASSERT_EQ(files::read(from->get(), skipped, sizeof skipped), std::size_t(10));
    EXPECT_EQ(files::copy(from->get(), to->get()), std::error_code());
    EXPECT_EQ(to->close(), std::error_code());
    EXPECT_EQ(contents("copy"), bytes);

    // A descriptor open for reading only cannot take the bytes.
    auto readOnly = files::open(path("copy"));
    ASSERT_TRUE(readOnly);
    // The source has been copied once already. It must be taken from its start again, or there
    // would be nothing to write and no error to report.
    EXPECT_EQ(files::copy(from->get(), readOnly->get()), errc(EBADF));
}

TEST_F(LinuxFiles, ReadsWritesAndFolderStepsAtOffsetsAndNames)
{
    auto file = files::open(path("f"), { .access = files::Access::readWrite, .create = files::Create::ifMissing });
    ASSERT_TRUE(file);
    // The arguments are length, then offset. The second half goes in first, at 6, and "hello "
    // then fills the gap before it, giving 6 + 5 = 11 bytes whatever the file's own position is.
    ASSERT_FALSE(files::writeAllAt(file->get(), "world", 5, 6));
    ASSERT_FALSE(files::writeAllAt(file->get(), "hello ", 6, 0));
    char back[11] = {};
    ASSERT_EQ(files::readAt(file->get(), back, 11, 0), std::size_t(11));
    EXPECT_EQ(QByteArray(back, 11), "hello world");
    ASSERT_FALSE(files::truncate(file->get(), 5));
    // Setting permissions on an existing file ignores the umask, so exactly 0640 is expected
    // below.
    ASSERT_FALSE(files::setPermissions(file->get(), 0640));
    const auto st = files::status(path("f"));
    ASSERT_TRUE(st);
    EXPECT_EQ(st->size, 5);
    EXPECT_EQ(st->permissions, 0640);
    EXPECT_EQ(st->kind, files::Kind::regular);

    // The 123 milliseconds at the end would be lost if the time were set or read in whole seconds.
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1234567890123);
    ASSERT_FALSE(files::setModificationTime(path("f"), date));
    EXPECT_EQ(files::status(path("f"))->modified, date);

    auto folder = files::openFolder(m_dir.path());
    ASSERT_TRUE(folder);
    EXPECT_EQ(files::makeFolderAt(*folder, "d", 0700), std::error_code());
    EXPECT_EQ(files::makeFolderAt(*folder, "d", 0700), errc(EEXIST));
    EXPECT_TRUE(files::openFolderAt(*folder, "d"));
    // Removing a file and removing a folder are separate steps: the first refuses a folder with
    // EISDIR and leaves it for the second.
    EXPECT_EQ(files::removeAt(*folder, "d"), errc(EISDIR));
    EXPECT_EQ(files::removeFolderAt(*folder, "d"), std::error_code());
    EXPECT_EQ(files::removeAt(*folder, "f"), std::error_code());
    // The file went through the folder's handle, and its full path must now find nothing, since
    // both lead to the same entry.
    EXPECT_EQ(files::remove(path("f")), errc(ENOENT));
    EXPECT_EQ(files::makeFolder(path("e")), std::error_code());
    EXPECT_EQ(files::removeFolder(path("e")), std::error_code());
    EXPECT_EQ(files::statusAt(*folder, "e").error(), errc(ENOENT));
}

// A name that is not UTF-8 used to come back from a listing with replacement characters, a path
// that named another file or none: "\xff\xfe-hostile.jpg" read as the name of the file
// "\u{fffd}\u{fffd}-hostile.jpg" beside it.
TEST_F(LinuxFiles, EveryNameComesBackToItsOwnBytes)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString shown;
    };
    // Each byte that cannot be decoded is shown as one U+FFFD, so the encoded surrogate gives
    // three. The second and third rows look alike when shown, although their bytes differ.
    const Case cases[] = {
        { "UTF-8", "IMG_\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80.jpg", QStringLiteral("IMG_\u00e9t\u00e9 \U0001F600.jpg") },
        { "bytes that are no UTF-8", "\xff\xfe-hostile.jpg", QStringLiteral("\ufffd\ufffd-hostile.jpg") },
        { "replacement characters", "\xef\xbf\xbd\xef\xbf\xbd-hostile.jpg",
            QStringLiteral("\ufffd\ufffd-hostile.jpg") },
        { "Latin-1", "IMG_\xe9t\xe9.jpg", QStringLiteral("IMG_\ufffdt\ufffd.jpg") },
        { "an encoded surrogate", "a\xed\xb3\xbf", QStringLiteral("a\ufffd\ufffd\ufffd") },
        { "an overlong slash", "b\xc0\xaf", QStringLiteral("b\ufffd\ufffd") },
        { "a character cut short", "c\xe2\x80", QStringLiteral("c\ufffd\ufffd") },
    };
    QSet<QString> texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = files::decodeName(c.bytes);
        // The decoded text has to lead back to the exact bytes, whereas the shown text may lose
        // them and cannot serve as a path.
        EXPECT_EQ(files::encodeName(text), c.bytes);
        EXPECT_EQ(files::shownName(text), c.shown);
        texts.insert(text);
        // Made, found by its listed name, and removed by its path: the same file each time.
        auto made = files::open(path(text), files::OpenMode::newFile(0644));
        ASSERT_TRUE(made) << made.error().message();
        // Each file holds the bytes of its own name, so that the loop below can tell whether a
        // listed name opened the right file.
        ASSERT_FALSE(files::writeAll(made->get(), c.bytes.constData(), std::size_t(c.bytes.size())));
    }
    // A set drops repeats, so the full count means that no two names were decoded to the same
    // text, not even the two that are shown alike.
    EXPECT_EQ(std::size_t(texts.size()), std::size(cases));
    const auto listing = files::list(m_dir.path());
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->size(), std::size(cases));
    for (const files::Entry& entry : *listing) {
        SCOPED_TRACE(entry.name.toHex().toStdString());
        const auto file = files::open(path(entry.text()));
        ASSERT_TRUE(file);
        // The longest name in the table has 18 bytes, so 64 hold any of them in full.
        char held[64] = {};
        const auto got = files::read(file->get(), held, sizeof held);
        ASSERT_TRUE(got);
        EXPECT_EQ(QByteArray(held, qsizetype(*got)), entry.name);
        EXPECT_FALSE(files::remove(path(entry.text())));
    }
    // An empty folder shows that each removal hit a file of its own and that no name was left out
    // of reach.
    EXPECT_TRUE(files::list(m_dir.path())->empty());
}
