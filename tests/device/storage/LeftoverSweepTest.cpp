#include "CoordinatorFakes.h"
#include "FakeSleepInhibitor.h"

#include "core/Log.h"
#include "device/gate/TemporarySibling.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/LeftoverSweep.h"

#include <QDir>
#include <QFile>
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
