/*
 * Tests the copying of an unpacked language pack into the Lang folder of a volume. Version 1 packs
 * have their top-level .bin files copied over what is there; version 2 makes Lang a mirror of the
 * pack, deleting stale entries before it writes the files whose bytes differ. The fixture lays out
 * pack and volume in a temporary folder, runs the installer and collects its progress and log, and
 * the tests compare the resulting tree with the expected one. Time comes from a script, so the
 * timing tests depend on how often, and in what order, the installer reads the clock.
 */
#include "ScriptedTime.h"
#include "core/Log.h"
#include "firmware/LanguagePackFiles.h"
#include "firmware/LanguagePackInstaller.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "device/storage/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvel;
using korvel::test::put;
using namespace std::chrono_literals;

namespace {

using Progress = std::vector<std::pair<int, int>>;

// A file that cannot be opened gives a marker text, so a missing file is not mistaken for an empty
// one.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Relative paths below root (folders end in "/"), links not followed.
QStringList tree(const QString& root)
{
    QStringList paths;
    // Hidden entries have to be asked for, or names such as .done would go unnoticed. The iterator
    // goes into folders but, without the flag for it, not through links.
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // isDir follows links, so a link to a folder is told apart by the second test and gets no
        // slash.
        paths << QDir(root).relativeFilePath(path)
                + (info.isDir() && !info.isSymLink() ? QStringLiteral("/") : QString());
    }
    // Sorted by character code: a dot comes before letters and capitals before small letters. The
    // expected lists in the tests are written in this order.
    paths.sort();
    return paths;
}

class LanguagePackInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        packDir = temp.filePath(QStringLiteral("pack"));
        volume = temp.filePath(QStringLiteral("volume"));
        lang = volume + QStringLiteral("/Lang");
        ASSERT_TRUE(QDir().mkpath(packDir));
        ASSERT_TRUE(QDir().mkpath(volume));
    }

    // Each run takes the script as it stands at that moment, so a test that replaces time before a
    // run gets readings counted from zero again.
    LanguagePackInstaller installer()
    {
        LanguagePackInstaller::Environment env;
        env.now = time;
        return LanguagePackInstaller(env);
    }
    PreparedLanguagePack pack(PreparedLanguagePack::Format format) const { return { format, packDir, std::nullopt }; }

    // Starts each run with empty progress and an empty log, so a test that installs several times
    // sees only the last run in them. Without a stop check the run is not interrupted.
    std::expected<void, std::error_code> install(
        PreparedLanguagePack::Format format, const LanguagePackInstaller::StopCheck& stop = {})
    {
        progress.clear();
        lines.clear();
        return installer().install(
            pack(format), volume, [this](int done, int total) { progress.emplace_back(done, total); }, stop);
    }
    QStringList linesWith(const QString& fragment) const { return lines.lines().filter(fragment); }

    log::Silence silence;
    log::Capture lines;
    test::ScriptedTime time;
    QTemporaryDir temp;
    QString packDir;
    QString volume;
    QString lang;
    Progress progress;
};

constexpr auto v1 = PreparedLanguagePack::Format::v1;
constexpr auto v2 = PreparedLanguagePack::Format::v2;

TEST_F(LanguagePackInstallTest, VersionOneCopiesTheTopLevelBinFilesOverTheDevicesOnly)
{
    ASSERT_TRUE(put(lang + QStringLiteral("/old.bin"), "old"));
    ASSERT_TRUE(put(lang + QStringLiteral("/en.bin"), "previous english"));
    ASSERT_TRUE(put(lang + QStringLiteral("/.done"), {}));
    ASSERT_TRUE(put(packDir + QStringLiteral("/en.bin"), "english"));
    ASSERT_TRUE(put(packDir + QStringLiteral("/fr.BIN"), "french"));
    ASSERT_TRUE(put(packDir + QStringLiteral("/readme.txt"), "read me"));
    ASSERT_TRUE(put(packDir + QStringLiteral("/sub/de.bin"), "german"));

    // Version 1 deletes nothing: old.bin and even the old marker stay. The suffix counts in any
    // case, so fr.BIN is copied, while readme.txt and the file in the subfolder are left out.
    ASSERT_TRUE(install(v1).has_value());
    EXPECT_EQ(tree(lang),
        (QStringList {
            QStringLiteral(".done"), QStringLiteral("en.bin"), QStringLiteral("fr.BIN"), QStringLiteral("old.bin") }));
    EXPECT_EQ(contentOf(lang + QStringLiteral("/en.bin")), QByteArray("english"));
    EXPECT_EQ(contentOf(lang + QStringLiteral("/fr.BIN")), QByteArray("french"));
    EXPECT_EQ(contentOf(lang + QStringLiteral("/old.bin")), QByteArray("old"));
    // The total covers the two files to be copied, not the four in the pack folder.
    EXPECT_EQ(progress, (Progress { { 1, 2 }, { 2, 2 } }));
    EXPECT_EQ(lines.lines(),
        QStringList { QStringLiteral("[LanguagePack] V1 install: copied 2 .bin file(s) into %1").arg(lang) });
}

TEST_F(LanguagePackInstallTest, VersionOneSlowLinesAboveHalfASecond)
{
    ASSERT_TRUE(put(packDir + QStringLiteral("/en.bin"), "english"));
    // Readings of one file: before the removal, after it (= before the copy), after the copy.
    struct Case {
        const char* name;
        Millis remove;
        Millis copy;
        QString line; // empty: none
    };
    // Removal and copy are added before they are compared with the limit: 200 + 300 ms is exactly
    // 500 and gives no line, 201 + 300 ms does.
    const std::vector<Case> cases {
        { "copy of 600 ms", 0ms, 600ms, QStringLiteral("[LanguagePack] V1 slow 1/1 en.bin: remove 0 ms, copy 600 ms") },
        { "exactly 500 ms", 200ms, 300ms, {} },
        { "501 ms together", 201ms, 300ms,
            QStringLiteral("[LanguagePack] V1 slow 1/1 en.bin: remove 201 ms, copy 300 ms") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        time = {};
        // A jump at reading n lengthens the step that ends with that reading. Readings count from
        // 0, so 1 ends the removal and 2 ends the copy.
        time.jumpAt(1, c.remove);
        time.jumpAt(2, c.copy);
        ASSERT_TRUE(install(v1).has_value());
        EXPECT_EQ(linesWith(QStringLiteral("V1 slow")), c.line.isEmpty() ? QStringList() : QStringList { c.line });
    }
}

TEST_F(LanguagePackInstallTest, VersionTwoMakesLangMirrorThePack)
{
    ASSERT_TRUE(put(lang + QStringLiteral("/a/x.bin"), "same"));
    ASSERT_TRUE(QDir().mkpath(lang + QStringLiteral("/b")));
    ASSERT_TRUE(put(lang + QStringLiteral("/.DS_Store"), "finder"));
    ASSERT_TRUE(put(lang + QStringLiteral("/.done"), {}));
    ASSERT_TRUE(put(packDir + QStringLiteral("/a/x.bin"), "same"));
    ASSERT_TRUE(put(packDir + QStringLiteral("/c/y.bin"), "new"));
    ASSERT_TRUE(put(packDir + QStringLiteral("/.hidden"), "not part of the pack"));
    ASSERT_TRUE(put(packDir + QStringLiteral("/__MACOSX/c/._y.bin"), "nor this"));
    const auto unchangedBefore = QFileInfo(lang + QStringLiteral("/a/x.bin")).lastModified();

    ASSERT_TRUE(install(v2).has_value());
    // The old marker goes with the stale files, unlike in a version 1 installation. The hidden
    // file and the __MACOSX folder of the pack do not arrive.
    EXPECT_EQ(tree(lang),
        (QStringList {
            QStringLiteral("a/"), QStringLiteral("a/x.bin"), QStringLiteral("c/"), QStringLiteral("c/y.bin") }));
    EXPECT_EQ(contentOf(lang + QStringLiteral("/c/y.bin")), QByteArray("new"));
    // An unchanged time of modification shows that the file was left alone and not rewritten with
    // the same bytes.
    EXPECT_EQ(QFileInfo(lang + QStringLiteral("/a/x.bin")).lastModified(), unchangedBefore);
    EXPECT_EQ(QFileInfo(lang + QStringLiteral("/c/y.bin")).permissions() & QFile::ReadOther, QFile::ReadOther);
    // Two stale files (.DS_Store, .done) and two pack files.
    EXPECT_EQ(progress, (Progress { { 1, 4 }, { 2, 4 }, { 3, 4 }, { 4, 4 } }));
    // Folder b appears in the count of deleted folders but not in the progress, which counts files
    // only. Of the two pack files, a/x.bin was the same and c/y.bin was written into the one new
    // folder.
    EXPECT_EQ(lines.lines(),
        (QStringList { QStringLiteral("[LanguagePack] V2 install: deleted 2 stale file(s), 1 folder(s) in 0.0s"),
            QStringLiteral("[LanguagePack] V2 2/2: last 2 in 0.0s, 0 slow (>500 ms); 0.0s so far"),
            QStringLiteral("[LanguagePack] V2 install: wrote 1 file(s), 1 unchanged, 1 new folder(s), 0 slow in 0.0s; "
                           "total 0.0s") }));
}

TEST_F(LanguagePackInstallTest, VersionTwoStaleEntries)
{
    struct Case {
        const char* name;
        QStringList device; // files, or folders ending in "/"
        QStringList pack;
        QStringList after;
        Progress progress;
        QString deletedLine;
    };
    // The total is stale files plus pack files; folders add nothing to it. So the nested folders
    // a, a/b and a/b/c give a total of 1, for z.bin alone. In the last two cases a name changes
    // its kind, which works because the old entry is deleted before the new one is written: d/e
    // and d must be gone before d can be a file.
    const std::vector<Case> cases {
        { "names compare case-sensitively", { QStringLiteral("EN.BIN") }, { QStringLiteral("en.bin") },
            { QStringLiteral("en.bin") }, { { 1, 2 }, { 2, 2 } },
            QStringLiteral("deleted 1 stale file(s), 0 folder(s)") },
        { "nested stale folders", { QStringLiteral("a/b/c/") }, { QStringLiteral("z.bin") },
            { QStringLiteral("z.bin") }, { { 1, 1 } }, QStringLiteral("deleted 0 stale file(s), 3 folder(s)") },
        { "two stale files, three pack files", { QStringLiteral("old1"), QStringLiteral("d/old2") },
            { QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("d/p3") },
            { QStringLiteral("d/"), QStringLiteral("d/p3"), QStringLiteral("p1"), QStringLiteral("p2") },
            { { 1, 5 }, { 2, 5 }, { 3, 5 }, { 4, 5 }, { 5, 5 } },
            QStringLiteral("deleted 2 stale file(s), 0 folder(s)") },
        { "a file where the pack has a folder", { QStringLiteral("d") }, { QStringLiteral("d/e") },
            { QStringLiteral("d/"), QStringLiteral("d/e") }, { { 1, 2 }, { 2, 2 } },
            QStringLiteral("deleted 1 stale file(s), 0 folder(s)") },
        { "a folder where the pack has a file", { QStringLiteral("d/e/") }, { QStringLiteral("d") },
            { QStringLiteral("d") }, { { 1, 1 } }, QStringLiteral("deleted 0 stale file(s), 2 folder(s)") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the volume folder itself, so nothing of the case before is left; mkpath and put
        // create the folders again along with the entries.
        QDir(volume).removeRecursively();
        QDir(packDir).removeRecursively();
        for (const QString& p : c.device)
            ASSERT_TRUE(p.endsWith(QLatin1Char('/')) ? QDir().mkpath(lang + QLatin1Char('/') + p)
                                                     : put(lang + QLatin1Char('/') + p, "device"));
        for (const QString& p : c.pack)
            ASSERT_TRUE(put(packDir + QLatin1Char('/') + p, p.toUtf8()));
        ASSERT_TRUE(install(v2).has_value());
        EXPECT_EQ(tree(lang), c.after);
        EXPECT_EQ(progress, c.progress);
        // The time at the end of the line is left out of the fragment. On failure the whole log is
        // printed, since the counts alone would not say what happened.
        EXPECT_EQ(linesWith(c.deletedLine).size(), 1) << lines.lines().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(LanguagePackInstallTest, VersionTwoRewritesOnlyFilesWhoseBytesDiffer)
{
    struct Case {
        const char* name;
        QByteArray device;
        QByteArray pack;
        bool written;
    };
    // Sizes are compared first and then the bytes. A file of two blocks and 5 bytes needs three
    // reads, the last one short, so a difference in its final byte is found only if the comparison
    // goes to the end. In the last case the difference lies in the first block and the rest is
    // equal, so a later match must not hide it.
    const std::vector<Case> cases {
        { "same bytes", "abcdef", "abcdef", false },
        { "same size, other bytes", "abcdef", "abcdeX", true },
        { "longer", "abc", "abcdef", true },
        { "shorter", "abcdef", "abc", true },
        { "empty on both sides", "", "", false },
        { "emptied", "abc", "", true },
        // Compared a block at a time.
        { "same bytes over three blocks", QByteArray(2 * languagepack::compareBlockSize + 5, 'z'),
            QByteArray(2 * languagepack::compareBlockSize + 5, 'z'), false },
        { "the last byte of the third block differs", QByteArray(2 * languagepack::compareBlockSize + 5, 'z'),
            QByteArray(2 * languagepack::compareBlockSize + 4, 'z') + 'y', true },
        { "a byte of the first block differs", QByteArray(languagepack::compareBlockSize + 1, 'z'),
            'y' + QByteArray(languagepack::compareBlockSize, 'z'), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(put(lang + QStringLiteral("/f.bin"), c.device));
        ASSERT_TRUE(put(packDir + QStringLiteral("/f.bin"), c.pack));
        ASSERT_TRUE(install(v2).has_value());
        // Holds in the unchanged cases too, where the bytes were right already.
        EXPECT_EQ(contentOf(lang + QStringLiteral("/f.bin")), c.pack);
        EXPECT_EQ(linesWith(c.written ? QStringLiteral("wrote 1 file(s), 0 unchanged")
                                      : QStringLiteral("wrote 0 file(s), 1 unchanged"))
                      .size(),
            1);
    }
}

TEST_F(LanguagePackInstallTest, VersionTwoEmptyPackEmptiesLang)
{
    ASSERT_TRUE(put(lang + QStringLiteral("/a/x.bin"), "x"));
    ASSERT_TRUE(put(lang + QStringLiteral("/.done"), {}));
    ASSERT_TRUE(put(packDir + QStringLiteral("/__MACOSX/._x"), "apple"));
    ASSERT_TRUE(install(v2).has_value());
    EXPECT_EQ(tree(lang), QStringList());
    // Both steps are deletions, x.bin and the marker. The pack adds no files, since the __MACOSX
    // folder is ignored, and folder a is deleted without being counted.
    EXPECT_EQ(progress, (Progress { { 1, 2 }, { 2, 2 } }));
    // The line that closes a batch of files is left out when there are none.
    EXPECT_TRUE(linesWith(QStringLiteral("V2 0/0")).isEmpty());
    EXPECT_EQ(linesWith(QStringLiteral("wrote")),
        QStringList { QStringLiteral(
            "[LanguagePack] V2 install: wrote 0 file(s), 0 unchanged, 0 new folder(s), 0 slow in 0.0s; total 0.0s") });
}

TEST_F(LanguagePackInstallTest, VersionTwoProgressLineEveryFiftyFiles)
{
    // Numbers are padded to three digits, so the order of the names is that of the numbers.
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(put(packDir + QStringLiteral("/f%1.bin").arg(i, 3, 10, QLatin1Char('0')), QByteArray::number(i)));
    ASSERT_TRUE(install(v2).has_value());
    // 120 files make two full batches of 50 and a rest of 20. The figure after "last" is the size
    // of the batch, and the final line comes although the batch is not full.
    EXPECT_EQ(linesWith(QStringLiteral(": last ")),
        (QStringList { QStringLiteral("[LanguagePack] V2 50/120: last 50 in 0.0s, 0 slow (>500 ms); 0.0s so far"),
            QStringLiteral("[LanguagePack] V2 100/120: last 50 in 0.0s, 0 slow (>500 ms); 0.0s so far"),
            QStringLiteral("[LanguagePack] V2 120/120: last 20 in 0.0s, 0 slow (>500 ms); 0.0s so far") }));
    EXPECT_EQ(progress.size(), 120u);
    EXPECT_EQ(progress.back(), std::make_pair(120, 120));
    // Files go in by relative path.
    EXPECT_EQ(QDir(lang).entryList(QDir::Files).size(), 120);
}

TEST_F(LanguagePackInstallTest, VersionTwoSlowFilesAndTimings)
{
    // 3000 bytes are shown as 2 KB in the log: the size is divided by 1024 and cut, not rounded.
    ASSERT_TRUE(put(packDir + QStringLiteral("/dir/x.bin"), QByteArray(3000, 'x')));
    // Readings: 0 start, 1 after the stale files, 2 writing start, then for the file 3 start,
    // 4 read, 5 compared, 6 folder made, 7..10 open/write/close inside writeFile, 11 end of the file,
    // 12 progress line, 13 summary.
    struct Case {
        const char* name;
        int reading;
        Millis by;
        QString slowLine; // empty: none
        QString summary;
    };
    // The jump goes to the step that ends with the given reading. Reading 9 follows 8, so it
    // lengthens the write, and reading 4 lengthens the reading of the pack file. Reading 1 belongs
    // to the deletion of stale files, which comes before the writing time starts: 2400 ms
    // therefore show only in the total. Seconds are rounded to one decimal, so 1260 ms become 1.3s
    // and 501 ms 0.5s.
    const std::vector<Case> cases {
        { "500 ms is not slow", 9, 500ms, {},
            QStringLiteral("wrote 1 file(s), 0 unchanged, 1 new folder(s), 0 slow in 0.5s; total 0.5s") },
        { "501 ms is", 9, 501ms,
            QStringLiteral("V2 slow 1/1 dir/x.bin (2 KB): read 0 ms, compare 0 ms, mkdir 0 ms (new), open 0 ms, "
                           "write 501 ms, close 0 ms, total 501 ms"),
            QStringLiteral("wrote 1 file(s), 0 unchanged, 1 new folder(s), 1 slow in 0.5s; total 0.5s") },
        { "slow reading", 4, 1260ms,
            QStringLiteral("V2 slow 1/1 dir/x.bin (2 KB): read 1260 ms, compare 0 ms, mkdir 0 ms (new), open 0 ms, "
                           "write 0 ms, close 0 ms, total 1260 ms"),
            QStringLiteral("wrote 1 file(s), 0 unchanged, 1 new folder(s), 1 slow in 1.3s; total 1.3s") },
        { "slow stale deletion", 1, 2400ms, {},
            QStringLiteral("wrote 1 file(s), 0 unchanged, 1 new folder(s), 0 slow in 0.0s; total 2.4s") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without Lang the file and its folder are new in each case. A file left by the case
        // before would be found unchanged and would skip the steps for making the folder and
        // writing.
        QDir(lang).removeRecursively();
        time = {};
        time.jumpAt(c.reading, c.by);
        ASSERT_TRUE(install(v2).has_value());
        // Readings 0 to 13. A clock reading added to the installer or taken from it shifts the
        // numbers the cases use, and this count fails to say so.
        EXPECT_EQ(time.readings(), 14);
        EXPECT_EQ(linesWith(QStringLiteral("V2 slow")),
            c.slowLine.isEmpty() ? QStringList() : QStringList { QStringLiteral("[LanguagePack] ") + c.slowLine });
        EXPECT_EQ(linesWith(QStringLiteral("wrote")),
            QStringList { QStringLiteral("[LanguagePack] V2 install: ") + c.summary });
    }

    // The same file again is unchanged; a slow comparison shows it with an em dash.
    time = {};
    // Reading 5 ends the comparison. The file written by the last case is still in Lang, so the
    // installer stops after comparing and the line has no folder, open, write or close times.
    time.jumpAt(5, 700ms);
    ASSERT_TRUE(install(v2).has_value());
    EXPECT_EQ(linesWith(QStringLiteral("V2 slow")),
        QStringList { QString::fromUtf8(
            "[LanguagePack] V2 slow 1/1 dir/x.bin (2 KB): read 0 ms, compare 700 ms \u2014 unchanged, total 700 ms") });
}

TEST_F(LanguagePackInstallTest, StopPoints)
{
    ASSERT_TRUE(put(lang + QStringLiteral("/stale1"), "s"));
    ASSERT_TRUE(put(lang + QStringLiteral("/stale2"), "s"));
    for (const char* name : { "p1", "p2", "p3", "p4" })
        ASSERT_TRUE(put(packDir + QLatin1Char('/') + QLatin1String(name), name));

    // Before the first stale file: nothing in Lang changes.
    const QStringList before = tree(lang);
    // The check says stop the first time it is asked, before anything is deleted.
    auto result = install(v2, [] { return true; });
    EXPECT_EQ(result, std::unexpected(std::error_code(ECANCELED, std::generic_category())));
    EXPECT_EQ(tree(lang), before);
    // A stop during the deletions is logged as a failure of that step; the later stop among the
    // pack files leaves no such line.
    ASSERT_EQ(linesWith(QStringLiteral("FAILED")).size(), 1);
    EXPECT_TRUE(
        linesWith(QStringLiteral("FAILED"))
            .first()
            .startsWith(QStringLiteral("[LanguagePack] V2 install: FAILED deleting stale files in %1: ").arg(lang)));

    // Before the third pack file (the fifth stop point): two written, no line.
    int asked = 0;
    // The first run changed nothing, so both stale files are still there. Questions 1 and 2 come
    // before them, 3 and 4 before p1 and p2, and 5 before p3. The files have two bytes each, so no
    // question falls within a file and shifts the count.
    result = install(v2, [&asked] { return ++asked == 5; });
    EXPECT_EQ(result, std::unexpected(std::error_code(ECANCELED, std::generic_category())));
    EXPECT_EQ(tree(lang), (QStringList { QStringLiteral("p1"), QStringLiteral("p2") }));
    EXPECT_TRUE(linesWith(QStringLiteral("FAILED")).isEmpty());
    EXPECT_TRUE(linesWith(QStringLiteral("wrote")).isEmpty());

    // Version 1 stops before its first file too.
    ASSERT_TRUE(put(packDir + QStringLiteral("/en.bin"), "en"));
    // Only one question is needed: version 1 has no deletion phase and asks before it touches the
    // first file.
    result = install(v1, [] { return true; });
    EXPECT_EQ(result, std::unexpected(std::error_code(ECANCELED, std::generic_category())));
    EXPECT_FALSE(QFileInfo::exists(lang + QStringLiteral("/en.bin")));
}

TEST_F(LanguagePackInstallTest, LinksInLangAreRemovedNeverFollowed)
{
    const QString outside = temp.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(put(outside + QStringLiteral("/target.bin"), "outside file"));
    ASSERT_TRUE(put(outside + QStringLiteral("/dir/inner.bin"), "outside folder"));
    ASSERT_TRUE(QDir().mkpath(lang));
    // A link under a pack file's name, a link where the pack has a folder, and a stray link.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/target.bin"), lang + QStringLiteral("/en.bin")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/dir"), lang + QStringLiteral("/fonts")));
    ASSERT_TRUE(QFile::link(outside, lang + QStringLiteral("/stray")));
    ASSERT_TRUE(put(packDir + QStringLiteral("/en.bin"), "pack english"));
    ASSERT_TRUE(put(packDir + QStringLiteral("/fonts/inner.bin"), "pack font"));
    // A link in the pack folder is not part of the pack.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/target.bin"), packDir + QStringLiteral("/linked.bin")));

    // Links count as stale whatever they point to. The one named en.bin gives way to a real file,
    // the one named fonts to a real folder, and the stray one is deleted.
    ASSERT_TRUE(install(v2).has_value());
    EXPECT_EQ(tree(lang),
        (QStringList { QStringLiteral("en.bin"), QStringLiteral("fonts/"), QStringLiteral("fonts/inner.bin") }));
    // tree lists a link to a file just like a file, so this has to be checked on its own.
    EXPECT_FALSE(QFileInfo(lang + QStringLiteral("/en.bin")).isSymLink());
    EXPECT_EQ(contentOf(lang + QStringLiteral("/en.bin")), QByteArray("pack english"));
    // Writing through the link would have changed this file, and deleting through the stray one
    // would have emptied the folder. The checks on outside cover both.
    EXPECT_EQ(contentOf(outside + QStringLiteral("/target.bin")), QByteArray("outside file"));
    EXPECT_EQ(contentOf(outside + QStringLiteral("/dir/inner.bin")), QByteArray("outside folder"));
    EXPECT_EQ(tree(outside),
        (QStringList { QStringLiteral("dir/"), QStringLiteral("dir/inner.bin"), QStringLiteral("target.bin") }));

    // Version 1 leaves links in the pack out as well.
    ASSERT_TRUE(install(v1).has_value());
    // linked.bin has the right suffix and lies at the top level, so only its being a link keeps it
    // out.
    EXPECT_FALSE(QFileInfo::exists(lang + QStringLiteral("/linked.bin")));
}

// Lang itself is a link to a folder of the user's (the volume came with it): nothing of the
// installation, of the marker's removal or of its writing reaches that folder; each step that must
// write there stops with the link's error, and the user's files stay as they were.
TEST_F(LanguagePackInstallTest, ALinkInPlaceOfLangStopsEveryWriteWithItsError)
{
    const QString home = temp.filePath(QStringLiteral("home"));
    ASSERT_TRUE(put(home + QStringLiteral("/thesis.txt"), "chapter one"));
    ASSERT_TRUE(put(home + QStringLiteral("/notes/todo.txt"), "todo"));
    // Has content, unlike a real marker, so overwriting it with an empty one would show as well as
    // deleting it.
    ASSERT_TRUE(put(home + QStringLiteral("/.done"), "not a marker"));
    ASSERT_TRUE(QFile::link(home, lang));
    ASSERT_TRUE(put(packDir + QStringLiteral("/en.bin"), "pack english"));
    ASSERT_TRUE(put(packDir + QStringLiteral("/fonts/main.fnt"), "pack font"));
    const QStringList homeBefore = tree(home);
    // Opening a link without following it fails with the first of these errors, or with the second
    // when a folder was demanded, so either one counts as the refusal.
    const auto linkRefused = [](const std::error_code& e) {
        return e == std::errc::too_many_symbolic_link_levels || e == std::errc::not_a_directory;
    };

    struct Step {
        const char* name;
        std::function<std::expected<void, std::error_code>()> run;
        bool fails;
    };
    // The removal of the marker returns nothing, so its entry reports success and is not expected
    // to fail. Whether it touched the user's marker shows in the checks after each step.
    const Step steps[] = {
        { "version 2 install", [&] { return install(v2); }, true },
        { "version 1 install", [&] { return install(v1); }, true },
        { "marker removal",
            [&]() -> std::expected<void, std::error_code> {
                LanguagePackInstaller::removeDoneMarker(volume);
                return {};
            },
            false },
        { "flush and marker", [&] { return installer().flushAndMarkDone(volume); }, true },
    };
    // The steps run one after another on the same folders. The user's files are compared after
    // each, so damage is reported under the step that did it.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const auto result = step.run();
        if (step.fails) {
            ASSERT_FALSE(result.has_value());
            EXPECT_TRUE(linkRefused(result.error())) << result.error().message();
        }
        EXPECT_EQ(tree(home), homeBefore);
        EXPECT_EQ(contentOf(home + QStringLiteral("/thesis.txt")), QByteArray("chapter one"));
        EXPECT_EQ(contentOf(home + QStringLiteral("/.done")), QByteArray("not a marker"));
        // The link is not replaced by a real folder either; it stays as it was found.
        EXPECT_TRUE(QFileInfo(lang).isSymLink());
    }
}

// A stop in the middle of a large file ends its copy at the next block: the file on the volume is
// shorter than the pack's, and the installation says which file it cut short.
TEST_F(LanguagePackInstallTest, AStopInsideAFileEndsItsCopyAtTheNextBlock)
{
    // Eight blocks, so a stop after two leaves the larger part of the file uncopied.
    const qsizetype size = 8 * qsizetype(LanguagePackInstaller::copyBlockSize);
    ASSERT_TRUE(put(packDir + QStringLiteral("/fonts/big.bin"), QByteArray(size, 'f')));
    for (const auto format : { v2, v1 }) {
        SCOPED_TRACE(format == v2 ? "version 2" : "version 1");
        const QString relative = format == v2 ? QStringLiteral("fonts/big.bin") : QStringLiteral("big.bin");
        // Version 1 takes only top-level files, so it needs one there. It is made only in the
        // second round: in the first, version 2 would find two pack files and the stop could fall
        // in the other one.
        if (format == v1) {
            ASSERT_TRUE(put(packDir + QStringLiteral("/big.bin"), QByteArray(size, 'f')));
        }
        // Starts each round without Lang, so the partial file found below comes from this round.
        QDir(lang).removeRecursively();
        // The stop check is asked before the file, then between its blocks: the third time, after two.
        int asked = 0;
        LanguagePackInstaller::Written written;
        const auto result = installer().install(
            pack(format), volume, {}, [&asked] { return ++asked == 3; }, &written);
        EXPECT_EQ(result, std::unexpected(std::error_code(ECANCELED, std::generic_category())));
        const QFileInfo copied(lang + u'/' + relative);
        ASSERT_TRUE(copied.exists());
        EXPECT_GT(copied.size(), 0);
        // Question 1 comes before the file, 2 after the first block and 3 after the second, so no
        // more than two blocks can have been written. The partial file is left on the volume.
        EXPECT_LE(copied.size(), 2 * qint64(LanguagePackInstaller::copyBlockSize));
        EXPECT_EQ(written.cutShort, QStringLiteral("Lang/") + relative);
        // The file is in the list of written files because the volume was changed for it; cutShort
        // adds that it is incomplete. Both give paths relative to the volume, so they begin with
        // Lang/.
        EXPECT_TRUE(written.files.contains(QStringLiteral("Lang/") + relative));
        // Unlike other errors, a stop while files are being copied is returned without a line of
        // failure.
        EXPECT_TRUE(linesWith(QStringLiteral("FAILED")).isEmpty());
    }
}

// A file of gigabytes where the pack puts one of its files (a 3 GiB sparse file here) is told apart
// by its size: it is replaced without a byte of it read, where it was read whole into memory.
TEST_F(LanguagePackInstallTest, AnOldFileOfGigabytesIsReplacedWithoutBeingRead)
{
    ASSERT_TRUE(put(packDir + QStringLiteral("/fonts/latin.fnt"), "the pack's font"));
    ASSERT_TRUE(put(lang + QStringLiteral("/fonts/latin.fnt"), "old"));
    {
        QFile old(lang + QStringLiteral("/fonts/latin.fnt"));
        ASSERT_TRUE(old.resize(qint64(3) << 30)); // sparse: costs no disk
    }
    // The test works with a difference, as other reads may have been counted before. A negative
    // reading would make that difference meaningless, hence the assertion.
    const qint64 before = test::bytesReadSoFar();
    ASSERT_GE(before, 0);
    ASSERT_TRUE(install(v2).has_value()) << lines.lines().join(u'\n').toStdString();
    // 64 MiB leaves room for whatever else is read meanwhile and is still far below the 3 GiB that
    // reading the old file would take.
    EXPECT_LT(test::bytesReadSoFar() - before, qint64(64) << 20);
    EXPECT_EQ(contentOf(lang + QStringLiteral("/fonts/latin.fnt")), QByteArray("the pack's font"));
    EXPECT_EQ(linesWith(QStringLiteral("wrote 1 file(s), 0 unchanged")).size(), 1);
}

// Memory that cannot be had, wherever in the installation, ends it with its error and a line, as
// any other failure does; thrown, it ended nowhere and the update waited for good.
TEST_F(LanguagePackInstallTest, MemoryThatCannotBeHadEndsTheInstallationWithItsError)
{
    ASSERT_TRUE(put(packDir + QStringLiteral("/a.bin"), "a"));
    ASSERT_TRUE(put(packDir + QStringLiteral("/b.bin"), "b"));
    for (const auto format : { v2, v1 }) {
        SCOPED_TRACE(format == v2 ? "version 2" : "version 1");
        lines.clear();
        int calls = 0;
        LanguagePackInstaller::Environment env;
        env.now = [&calls]() -> Nanos {
            // The clock is called in the middle of the work, which makes it a place to throw from.
            // In version 2 the third reading starts the writing phase; in version 1 it follows the
            // copy of the first file. Both therefore fail partway through.
            if (++calls == 3)
                throw std::bad_alloc();
            return Nanos(0);
        };
        const auto result = LanguagePackInstaller(env).install(pack(format), volume, {});
        // The exception does not leave install: it arrives as an ordinary error, which callers
        // handle like any other.
        EXPECT_EQ(result, std::unexpected(std::make_error_code(std::errc::not_enough_memory)));
        EXPECT_EQ(linesWith(QStringLiteral("install: FAILED in %1: ").arg(lang)).size(), 1)
            << lines.lines().join(u'\n').toStdString();
    }
}

// The installation tells its listener of each file before the volume changes for it: the file
// still holds the device's bytes (or is not there), the folders about to be made are named and do
// not exist yet; a file left as it is is not told of.
TEST_F(LanguagePackInstallTest, EachWriteIsToldBeforeItReachesTheVolume)
{
    struct Case {
        const char* name;
        PreparedLanguagePack::Format format;
        QStringList told; // relative to the volume, in order
        QStringList folders; // named before they are made
    };
    // Version 2 leaves out same.bin, whose bytes match. Version 1 copies without comparing, so it
    // tells of same.bin too, but not of the file in the subfolder, which it does not copy. Folders
    // are named from the outside in, as they have to be made.
    const Case cases[] = {
        { "version 2", v2, { QStringLiteral("Lang/changed.bin"), QStringLiteral("Lang/new/deeper/fresh.bin") },
            { QStringLiteral("Lang/new"), QStringLiteral("Lang/new/deeper") } },
        { "version 1", v1, { QStringLiteral("Lang/changed.bin"), QStringLiteral("Lang/same.bin") }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(packDir).removeRecursively();
        QDir(lang).removeRecursively();
        ASSERT_TRUE(put(packDir + QStringLiteral("/changed.bin"), "the pack's changed file"));
        ASSERT_TRUE(put(packDir + QStringLiteral("/same.bin"), "the same bytes"));
        ASSERT_TRUE(put(packDir + QStringLiteral("/new/deeper/fresh.bin"), "a new file"));
        ASSERT_TRUE(put(lang + QStringLiteral("/changed.bin"), "the device's file"));
        ASSERT_TRUE(put(lang + QStringLiteral("/same.bin"), "the same bytes"));

        QStringList told;
        QStringList onVolumeThen;
        LanguagePackInstaller::Written written;
        // Runs in the middle of the installation, before the change it announces, so what it reads
        // from the volume is the state before that write.
        written.beforeWrite = [&](const LanguagePackInstaller::Written& now) {
            told << now.writing;
            const QString path = volume + u'/' + now.writing;
            // mid(5) takes off the five characters of Lang/, which leaves the path within the
            // pack. The announced size is that of the pack's file, not of the one about to be
            // replaced.
            EXPECT_EQ(now.writingSize, QFileInfo(packDir + u'/' + now.writing.mid(5)).size())
                << now.writing.toStdString();
            onVolumeThen << QString::fromUtf8(contentOf(path));
            // The folders of a run add up in this list, so the check holds only while a single
            // file of the pack needs new ones; for a later file the earlier folders would exist
            // already.
            for (const QString& folder : now.folders)
                EXPECT_FALSE(QFileInfo::exists(volume + u'/' + folder))
                    << folder.toStdString() << " made before it was told";
        };
        ASSERT_TRUE(installer().install(pack(c.format), volume, {}, {}, &written).has_value());
        // Version 1 goes in the folder's listing order.
        told.sort();
        EXPECT_EQ(told, c.told);
        // The pack's text for changed.bin and the text of the new file are not among these, so
        // finding either would mean that the write came before the announcement.
        for (const QString& then : onVolumeThen)
            EXPECT_TRUE(then == QStringLiteral("the device's file") || then == QStringLiteral("the same bytes")
                || then == QStringLiteral("<missing>"))
                << then.toStdString();
        EXPECT_EQ(written.folders, c.folders);
        EXPECT_EQ(contentOf(lang + QStringLiteral("/changed.bin")), QByteArray("the pack's changed file"));
    }
}

} // namespace
