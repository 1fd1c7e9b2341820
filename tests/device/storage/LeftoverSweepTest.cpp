#include "CoordinatorFakes.h"
#include "FakeSleepInhibitor.h"

#include "core/Log.h"
#include "device/gate/TemporarySibling.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/LeftoverSweep.h"
#include "device/storage/RunLeftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvel;

namespace {

bool makeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// Every file and folder under root, relative, sorted.
QStringList everything(const QString& root)
{
    QStringList out;
    QDir dir(root);
    for (const QString& folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        out << folder + u'/';
        for (const QString& name :
            QDir(dir.filePath(folder))
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name))
            out << folder + u'/' + name;
    }
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        out << name;
    out.sort();
    return out;
}

} // namespace

TEST(TemporarySibling, RecognisesExactlyTheNamesItMakes)
{
    for (const std::uint64_t token : { std::uint64_t { 0 }, std::uint64_t { 0x1f2e }, ~std::uint64_t { 0 } }) {
        const QString name = TemporarySibling::name(QStringLiteral("clip.avi"), token);
        EXPECT_TRUE(TemporarySibling::isOne(name)) << name.toStdString();
    }
    EXPECT_EQ(TemporarySibling::name(QStringLiteral("clip.avi"), 0xabc), QStringLiteral(".clip.avi.abc.tmp"));

    const char* others[] = {
        "clip.avi.1f2e.tmp", // not hidden
        ".clip.avi.1F2E.tmp", // upper case
        ".clip.avi.tmp", // no token
        ".clip.avi..tmp",
        ".clip.avi.xyz.tmp",
        ".clip.avi.01f.tmp", // a leading zero
        ".clip.avi.10000000000000000.tmp", // beyond 64 bits
        "..1f2e.tmp", // no name
        ".clip.avi.1f2e.tmp.part",
        ".clip.avi.1f2e.TMP",
        ".tmp",
        "",
    };
    for (const char* name : others)
        EXPECT_FALSE(TemporarySibling::isOne(QString::fromLatin1(name))) << name;

    // The names made for one file, and no other file's.
    const QString firmware = QStringLiteral("update.bin");
    EXPECT_TRUE(TemporarySibling::isOneFor(TemporarySibling::name(firmware, 0x9f), firmware));
    for (const char* name : { ".update.bin.tmp", ".update.bin.x.9f.tmp", ".update.bin2.9f.tmp", ".update.bi.9f.tmp",
             ".xupdate.bin.9f.tmp", "update.bin" })
        EXPECT_FALSE(TemporarySibling::isOneFor(QString::fromLatin1(name), firmware)) << name;
}

// What interrupted writes left in the media folders, and a cut firmware copy at the root, go; every
// other entry of the volume stays.
TEST(LeftoverSweep, RemovesOnlyLeftoversOfKorvelsOwnWrites)
{
    log::Silence quiet;
    QTemporaryDir volume;
    QTemporaryDir elsewhere;
    const QString root = volume.path();
    for (const char* folder : { "photo", "video", "Ani_bg", "Ani_Ox", "Lang" })
        ASSERT_TRUE(QDir(root).mkdir(QString::fromLatin1(folder)));
    const QStringList leftovers { QStringLiteral("photo/.beach.jpg.1a2b3c.tmp"),
        QStringLiteral("video/.clip.avi.ffffffffffffffff.tmp"), QStringLiteral("Ani_bg/.bg.avi.0.tmp"),
        QStringLiteral(".update.bin.7c1d.tmp") };
    const QStringList kept { QStringLiteral("video/clip.avi"), QStringLiteral("video/clip.avi.1a2b.tmp"),
        QStringLiteral("video/.clip.avi.1A2B.tmp"), QStringLiteral("video/.clip.avi.tmp"),
        QStringLiteral("video/.clip.avi.01a.tmp"), QStringLiteral("video/.clip.avi.1a2b.tmp.part"),
        QStringLiteral("Ani_Ox/.x.avi.1a.tmp"), QStringLiteral("Lang/.pack.bin.1a.tmp"),
        QStringLiteral(".x.avi.1a.tmp"), QStringLiteral("update.bin"), QStringLiteral(".update.bin.tmp"),
        QStringLiteral("Lang/.update.bin.1a.tmp") };
    for (const QString& name : leftovers + kept)
        ASSERT_TRUE(makeFile(root + u'/' + name)) << name.toStdString();
    // A folder and a link with a leftover's name are not files Korvel wrote.
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("video/.dir.avi.1a.tmp")));
    ASSERT_TRUE(makeFile(elsewhere.filePath(QStringLiteral("target"))));
    ASSERT_TRUE(
        QFile::link(elsewhere.filePath(QStringLiteral("target")), root + QStringLiteral("/photo/.link.jpg.1b.tmp")));
    const QStringList before = everything(root);

    test::FakeSleepInhibitor inhibitor;
    DeviceWriteGate gate { inhibitor };

    // Closed gate, or another write under way: nothing is touched. Only the write under way asks
    // for another sweep; a closed gate waits for the next grant.
    gate.setClosed(true);
    LeftoverSweep::Outcome outcome = LeftoverSweep::run(root, gate);
    EXPECT_TRUE(outcome.removed.isEmpty());
    EXPECT_FALSE(outcome.cutShort);
    gate.setClosed(false);
    {
        test::HeldWrite other(gate);
        ASSERT_TRUE(other.waitStartedOrRefused());
        outcome = LeftoverSweep::run(root, gate);
        EXPECT_TRUE(outcome.removed.isEmpty());
        EXPECT_TRUE(outcome.cutShort);
    }
    EXPECT_EQ(everything(root), before);

    outcome = LeftoverSweep::run(root, gate);
    EXPECT_FALSE(outcome.cutShort);
    QStringList removed = outcome.removed;
    removed.sort();
    QStringList expected = leftovers;
    expected.sort();
    EXPECT_EQ(removed, expected);
    QStringList after = before;
    for (const QString& name : leftovers)
        after.removeOne(name);
    EXPECT_EQ(everything(root), after);
    EXPECT_TRUE(QFile::exists(elsewhere.filePath(QStringLiteral("target"))));
    EXPECT_EQ(gate.inFlight(), 0);
}

// What a firmware run noted goes at the grant: update.bin, a file it was writing unless it holds its
// whole length, and the folders it made once they are empty. A name that climbs out of the volume is
// passed over, whoever wrote it there.
TEST(LeftoverSweep, RunFilesGoUnlessWholeAndNeverOutsideTheVolume)
{
    log::Silence quiet;
    QTemporaryDir home;
    const QString root = home.filePath(QStringLiteral("volume"));
    for (const char* folder : { "volume/Lang/made/deeper", "volume/Lang/kept", "volume/Lang/fonts" })
        ASSERT_TRUE(QDir(home.path()).mkpath(QString::fromLatin1(folder)));
    const auto put = [](const QString& path, qsizetype size) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(QByteArray(size, 'x')) == size;
    };
    ASSERT_TRUE(put(root + QStringLiteral("/update.bin"), 100));
    ASSERT_TRUE(put(root + QStringLiteral("/Lang/made/deeper/cut.bin"), 3));
    ASSERT_TRUE(put(root + QStringLiteral("/Lang/fonts/whole.fnt"), 10));
    ASSERT_TRUE(put(root + QStringLiteral("/Lang/kept/device.json"), 5));
    ASSERT_TRUE(put(home.filePath(QStringLiteral("outside.bin")), 7));

    RunLeftovers::Files noted;
    noted.files = { QStringLiteral("update.bin"), QStringLiteral("../outside.bin"),
        QStringLiteral("Lang/../../outside.bin"), QStringLiteral("missing.bin") };
    noted.unfinished = { { QStringLiteral("Lang/made/deeper/cut.bin"), 10 },
        { QStringLiteral("Lang/fonts/whole.fnt"), 10 }, { QStringLiteral("Lang/../../outside.bin"), 1 } };
    noted.folders = { QStringLiteral("Lang/made"), QStringLiteral("Lang/made/deeper"), QStringLiteral("Lang/kept"),
        QStringLiteral("..") };

    test::FakeSleepInhibitor inhibitor;
    DeviceWriteGate gate { inhibitor };
    const LeftoverSweep::Outcome outcome = LeftoverSweep::run(root, gate, noted);
    QStringList removed = outcome.removed;
    removed.sort();
    EXPECT_EQ(removed,
        QStringList({ QStringLiteral("Lang/made/"), QStringLiteral("Lang/made/deeper/"),
            QStringLiteral("Lang/made/deeper/cut.bin"), QStringLiteral("update.bin") }));
    EXPECT_EQ(everything(root),
        QStringList({ QStringLiteral("Lang/"), QStringLiteral("Lang/fonts"), QStringLiteral("Lang/kept") }));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Lang/fonts/whole.fnt")));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Lang/kept/device.json")));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("outside.bin"))));
}

// What a run notes is on disk before note() returns, outlives the process that noted it, and is
// swept at the device's next grant after a restart; while a run writes, nothing of its device's is
// handed to a sweep. A journal someone else wrote names nothing outside the volume.
TEST(RunLeftovers, TheJournalOutlivesTheProcessAndNamesOnlyPathsInsideTheVolume)
{
    log::Silence quiet;
    QTemporaryDir home;
    const QString journal = home.filePath(QStringLiteral("data/com.kvt.qrt4410/device-writes.json"));
    RunLeftovers::Files noted;
    noted.files = { QStringLiteral("update.bin") };
    noted.unfinished = { { QStringLiteral("Lang/fonts/es/item1.bin"), 7937202 } };
    noted.folders = { QStringLiteral("Lang/fonts/es") };
    {
        RunLeftovers running(journal);
        running.begin(QStringLiteral("SER-1"));
        running.note(QStringLiteral("SER-1"), noted);
        EXPECT_TRUE(running.pending(QStringLiteral("SER-1")).isEmpty()) << "swept from under the run";
        ASSERT_TRUE(QFileInfo::exists(journal));
        // Killed here: the next start reads what the run had noted.
        RunLeftovers restarted(journal);
        EXPECT_EQ(restarted.pending(QStringLiteral("SER-1")), noted);
        EXPECT_TRUE(restarted.pending(QStringLiteral("SER-2")).isEmpty());
        restarted.done(QStringLiteral("SER-1"), noted);
    }
    EXPECT_FALSE(QFileInfo::exists(journal)) << "nothing left to sweep, the journal stays";
    EXPECT_TRUE(RunLeftovers(journal).pending(QStringLiteral("SER-1")).isEmpty());

    // A run that ends with the volume gone leaves its notes for the grant; one that removed what it
    // wrote, none.
    {
        RunLeftovers leftovers(journal);
        leftovers.begin(QStringLiteral("SER-1"));
        leftovers.note(QStringLiteral("SER-1"), noted);
        leftovers.end(QStringLiteral("SER-1"), noted);
        leftovers.begin(QStringLiteral("SER-2"));
        leftovers.note(QStringLiteral("SER-2"), noted);
        leftovers.end(QStringLiteral("SER-2"), {});
    }
    {
        const RunLeftovers restarted(journal);
        EXPECT_EQ(restarted.pending(QStringLiteral("SER-1")), noted);
        EXPECT_TRUE(restarted.pending(QStringLiteral("SER-2")).isEmpty());
    }

    QFile hostile(journal);
    ASSERT_TRUE(hostile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    hostile.write(R"({"devices": {"SER-1": {"files": ["update.bin", "../home.txt", "/etc/passwd", "Lang/./x", "", 5],
        "folders": ["Lang//made", "Lang/made"],
        "unfinished": [{"path": "Lang/a.bin", "size": -1}, {"path": "Lang/..", "size": 3},
                       {"path": "Lang/b.bin", "size": "3"}, {"path": "Lang/c.bin", "size": 3}]}}})");
    hostile.close();
    RunLeftovers::Files plain;
    plain.files = { QStringLiteral("update.bin") };
    plain.folders = { QStringLiteral("Lang/made") };
    plain.unfinished = { { QStringLiteral("Lang/c.bin"), 3 } };
    EXPECT_EQ(RunLeftovers(journal).pending(QStringLiteral("SER-1")), plain);
}
