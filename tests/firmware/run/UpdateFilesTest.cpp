/*
 * Checks the disk arithmetic, the file counting and the copying of a firmware update on real files
 * in a temporary directory. A subfolder plays the mounted volume and the source files lie beside
 * it, so a listing of the volume is not mixed with them. The copy tests add a firmware file, its
 * digest and a language pack, pin the volume through a probe and run the copy through a shared
 * helper that records progress. Failure cases look at the error and also at what is left on the
 * volume.
 */
#include "firmware/run/UpdateFiles.h"

#include "core/Log.h"
#include "core/VirtualClock.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/SimulatedMountProbe.h"
#include "firmware/LanguagePackInstaller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace korvel;

namespace {

// Creates missing parent folders, so a test can name a nested path directly. A failed open ends
// only this helper and not the calling test, because ASSERT_TRUE just returns from the function it
// stands in.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Lists a folder depth first, hidden names included, so that leftover dot files show up too. Each
// recursion step prefixes its own folder name: a file Lang/fonts/a.fnt yields Lang, Lang/fonts and
// Lang/fonts/a.fnt. Sorting by name keeps the order stable for comparisons.
QStringList tree(const QString& root)
{
    QStringList out;
    QDir dir(root);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        out << name;
        if (QFileInfo(dir.filePath(name)).isDir())
            for (const QString& inner : tree(dir.filePath(name)))
                out << name + QLatin1Char('/') + inner;
    }
    return out;
}

// Every path counts as the same mounted volume.
std::optional<quint64> alwaysMounted(const QString&)
{
    return 42;
}

class UpdateFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        root = temp.filePath(QStringLiteral("volume"));
        QDir().mkpath(root);
    }
    QString path(const QString& name) const { return temp.filePath(name); }

    log::Silence silence;
    QTemporaryDir temp;
    QString root;
};

} // namespace

TEST_F(UpdateFilesTest, AllocatedSizeRoundsToWholeBlocks)
{
    writeFile(path(QStringLiteral("one")), QByteArray(1, 'x'));
    writeFile(path(QStringLiteral("block")), QByteArray(4096, 'x'));
    writeFile(path(QStringLiteral("more")), QByteArray(4097, 'x'));
    writeFile(path(QStringLiteral("empty")), {});
    QDir().mkpath(path(QStringLiteral("folder")));
    writeFile(path(QStringLiteral("two/a")), QByteArray(1, 'a'));
    writeFile(path(QStringLiteral("two/.b")), QByteArray(1, 'b'));
    // A folder takes one block for itself plus its contents, hidden files included: two holds a
    // and .b, so 3 × 4096 = 12288. An empty file and a missing path both take nothing. With
    // 512-byte blocks, 4097 bytes need 9 blocks, which is 4608.
    const struct {
        const char* name;
        qint64 block;
        qint64 size;
    } cases[] = {
        { "one", 4096, 4096 },
        { "block", 4096, 4096 },
        { "more", 4096, 8192 },
        { "empty", 4096, 0 },
        { "folder", 4096, 4096 },
        { "two", 4096, 12288 },
        { "missing", 4096, 0 },
        { "more", 512, 4608 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateFiles::allocatedSize(path(QString::fromLatin1(c.name)), c.block), c.size) << c.name;
}

TEST_F(UpdateFilesTest, SpaceCheckCountsInFragmentsWithAMargin)
{
    const QString firmware = path(QStringLiteral("fw.bin"));
    writeFile(firmware, QByteArray(5000, 'f'));
    const QString lang = path(QStringLiteral("lang"));
    writeFile(lang + QStringLiteral("/en.bin"), QByteArray(100, 'e'));
    writeFile(root + QStringLiteral("/update.bin"), QByteArray(300, 'u'));

    // A 4096-byte fragment: fw 8192 + lang (4096 + 4096) = 16384 → need 18022; free 10 × 4096
    // plus the old update.bin's 4096.
    auto fourK = [](const QString&) { return std::optional(UpdateFiles::VolumeStats { 4096, 10 }); };
    EXPECT_EQ(UpdateFiles::checkUpdateSpace(root, firmware, lang, fourK), (UpdateFiles::Space { 18022, 45056 }));
    // A 256-byte fragment: blocks of 512 for the sizes, free counted in 256-byte units.
    auto small = [](const QString&) { return std::optional(UpdateFiles::VolumeStats { 256, 10 }); };
    // fw rounds up to 5120 and lang takes 512 + 512, together 6144; a tenth more is 6758.4, cut to
    // 6758. The old update.bin of 300 bytes counts as 512 on top of 10 × 256.
    EXPECT_EQ(UpdateFiles::checkUpdateSpace(root, firmware, lang, small), (UpdateFiles::Space { 6758, 2560 + 512 }));
    auto failing = [](const QString&) { return std::optional<UpdateFiles::VolumeStats>(); };
    // Without volume figures the result needs 1 byte and has 0, so comparing the two still says
    // there is not enough room.
    EXPECT_EQ(UpdateFiles::checkUpdateSpace(root, firmware, lang, failing), (UpdateFiles::Space { 1, 0 }));

    EXPECT_EQ(UpdateFiles::neededWithMargin(1000), 1100);
    EXPECT_EQ(UpdateFiles::neededWithMargin(15), 16);
}

TEST_F(UpdateFilesTest, VisibleFilesLeaveOutHiddenAndMacFolders)
{
    const QString pack = path(QStringLiteral("pack"));
    writeFile(pack + QStringLiteral("/en.bin"), "e");
    writeFile(pack + QStringLiteral("/.DS_Store"), "d");
    writeFile(pack + QStringLiteral("/._en.bin"), "c");
    writeFile(pack + QStringLiteral("/__MACOSX/en.bin"), "m");
    writeFile(pack + QStringLiteral("/fonts/a.fnt"), "a");
    writeFile(pack + QStringLiteral("/fonts/b.fnt"), "b");
    // Counted are en.bin and the two font files. Folders add nothing, and the en.bin inside
    // __MACOSX is skipped because of its folder although its own name is visible.
    EXPECT_EQ(UpdateFiles::countVisibleFiles(pack), 3);
    EXPECT_EQ(UpdateFiles::countVisibleFiles(pack + QStringLiteral("/en.bin")), 1);
}

// Adds the inputs of a copy, with a pack of three visible files. The digest comes from bytes in
// memory, so a test can change the firmware on disk and still pass the old digest.
class UpdatePayloadTest : public UpdateFilesTest {
protected:
    void SetUp() override
    {
        UpdateFilesTest::SetUp();
        firmware = path(QStringLiteral("work/fw.bin"));
        writeFile(firmware, QByteArray(10000, 'F'));
        digest = QCryptographicHash::hash(QByteArray(10000, 'F'), QCryptographicHash::Sha256);
        pack.format = PreparedLanguagePack::Format::v2;
        pack.directory = path(QStringLiteral("work/lang"));
        writeFile(pack.directory + QStringLiteral("/en.json"), "en");
        writeFile(pack.directory + QStringLiteral("/de.json"), "de");
        writeFile(pack.directory + QStringLiteral("/fonts/a.fnt"), "a");
    }

    // Passes in the pack's file count; the total in the reports is that count plus one for the
    // firmware, here 3 + 1 = 4. Reports are appended and not cleared between calls in one test.
    std::expected<qint64, UpdateCopyError> copy(const PinnedVolume& volume, const QByteArray& sha)
    {
        const int count = UpdateFiles::countVisibleFiles(pack.directory);
        return UpdateFiles::copyUpdatePayload(
            volume, firmware, sha, pack, installer, count, monitor, [this](int done, int total) {
                reports.push_back({ done, total });
            });
    }

    QString firmware;
    QByteArray digest;
    PreparedLanguagePack pack;
    LanguagePackInstaller installer;
    HIDDropMonitor monitor;
    std::vector<std::pair<int, int>> reports;
};

TEST_F(UpdatePayloadTest, CopiesFirmwareThenLanguageFilesWithShiftedReports)
{
    writeFile(root + QStringLiteral("/update.bin"), "old");
    const auto volume = PinnedVolume::take(root, alwaysMounted);
    ASSERT_TRUE(volume);
    const auto written = copy(*volume, digest);
    ASSERT_TRUE(written.has_value()) << written.error().description().toStdString();
    EXPECT_EQ(*written, 10000);
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports[0], std::make_pair(0, 4));
    EXPECT_EQ(reports[1], std::make_pair(1, 4));
    // The install's own reports, each one step later.
    EXPECT_EQ(reports.back().first, reports.back().second);
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/Lang/fonts/a.fnt")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Lang/.done")));
    // Nothing of the source but its bytes: a plain file of the default mode.
    struct stat info { };
    ASSERT_EQ(::stat(QFile::encodeName(root + QStringLiteral("/update.bin")).constData(), &info), 0);
    // The umask can only be read by setting a new one: the call returns the previous mask, which
    // was in force during the copy. With 022 the expected mode is 0644, with 077 it is 0600.
    EXPECT_EQ(info.st_mode & 0777, 0644u & ~static_cast<unsigned>(::umask(022)));
}

TEST_F(UpdatePayloadTest, StopsBeforeTouchingTheVolume)
{
    const auto volume = PinnedVolume::take(root, alwaysMounted);
    ASSERT_TRUE(volume);
    writeFile(root + QStringLiteral("/update.bin"), "old");

    // A tripped monitor: the first report, then nothing.
    monitor.trip();
    EXPECT_EQ(copy(*volume, digest), std::unexpected(UpdateCopyError::of(UpdateCopyError::Code::cancelled)));
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>> { { 0, 4 } }));
    EXPECT_EQ(tree(root), QStringList { QStringLiteral("update.bin") });
}

TEST_F(UpdatePayloadTest, RefusesAFirmwareFileChangedAfterValidation)
{
    const auto volume = PinnedVolume::take(root, alwaysMounted);
    ASSERT_TRUE(volume);
    // The same length with other bytes: a size comparison would miss this change, so the digest
    // has to catch it.
    writeFile(firmware, QByteArray(10000, 'G'));
    EXPECT_EQ(copy(*volume, digest), std::unexpected(UpdateCopyError::of(UpdateCopyError::Code::firmwareChanged)));
    EXPECT_TRUE(tree(root).isEmpty()) << tree(root).join(u' ').toStdString();

    // A link in place of the firmware file is not followed.
    QFile::remove(firmware);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere")), firmware));
    writeFile(path(QStringLiteral("elsewhere")), QByteArray(10000, 'F'));
    const auto linked = copy(*volume, digest);
    ASSERT_FALSE(linked.has_value());
    EXPECT_EQ(linked.error().code, UpdateCopyError::Code::fileError);
    EXPECT_TRUE(tree(root).isEmpty());
}

TEST_F(UpdatePayloadTest, AFolderLeftBehindBySimulatedVolumeIsGone)
{
    VirtualClock clock;
    ScopedClock scoped(clock);
    SimulatedDevice device(root);
    const auto volume = PinnedVolume::take(root, simulatedMountProbe(&device));
    ASSERT_TRUE(volume);
    EXPECT_TRUE(volume->isPresent());
    const QStringList before = tree(root);

    device.unplug();
    // The folder is still there, but it is no longer the device's volume.
    ASSERT_TRUE(QFileInfo(root).isDir());
    EXPECT_FALSE(volume->isPresent());
    EXPECT_EQ(copy(*volume, digest), std::unexpected(UpdateCopyError::of(UpdateCopyError::Code::volumeGone)));
    // The flush must not run at all, since removal has to notice the absent volume first; a call
    // is reported as a failure.
    UpdateFiles::removeUpdateFile(*volume, [](const QString&) -> std::expected<void, std::error_code> {
        ADD_FAILURE() << "flushed a volume that is gone";
        return {};
    });
    EXPECT_EQ(tree(root), before);
    EXPECT_FALSE(PinnedVolume::take(root, simulatedMountProbe(&device)).has_value());
}

TEST_F(UpdatePayloadTest, RemovingTheUpdateFileFlushesEvenWithoutOne)
{
    const auto volume = PinnedVolume::take(root, alwaysMounted);
    ASSERT_TRUE(volume);
    int flushes = 0;
    const auto flush = [&](const QString& at) -> std::expected<void, std::error_code> {
        EXPECT_EQ(at, root);
        ++flushes;
        return {};
    };
    writeFile(root + QStringLiteral("/update.bin"), "old");
    UpdateFiles::removeUpdateFile(*volume, flush);
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/update.bin")));
    // The second call finds no update.bin and still has to flush, hence two flushes for one
    // removed file.
    UpdateFiles::removeUpdateFile(*volume, flush);
    EXPECT_EQ(flushes, 2);
}
