/*
 * Tests the last steps of a language pack installation: flushing what was written, leaving the
 * empty .done marker in Lang, removing an old marker and ejecting the volume. flushAndMarkDone
 * flushes the whole volume, falls back to flushing item by item if that fails, and writes the
 * marker only after one of the two has worked. The fixture passes in a fixed clock and recording
 * versions of the volume flush and of file opening, so the tests can compare the order of calls
 * and the log as well as the files.
 */
#include "core/Log.h"
#include "device/usb/VolumeEjector.h"
#include "firmware/LanguagePackInstaller.h"
#include "support/Coro.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "device/storage/QtPrinters.h"

#include <gtest/gtest.h>

#include <fcntl.h>

using namespace korvel;
using korvel::test::put;

namespace {

// The error of a staged volume flush; its text and its number, 5, reappear in the expected log
// line.
const std::error_code eio(EIO, std::generic_category());

class LanguagePackFinishTest : public ::testing::Test {
protected:
    // Builds a volume with content that has to be flushed, and with a trash folder, a system
    // folder and a link that the item-by-item flush leaves out.
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        volume = temp.filePath(QStringLiteral("volume"));
        marker = volume + QStringLiteral("/Lang/.done");
        ASSERT_TRUE(put(volume + QStringLiteral("/update.bin"), "firmware"));
        ASSERT_TRUE(put(volume + QStringLiteral("/Lang/en/a.bin"), "a"));
        ASSERT_TRUE(put(volume + QStringLiteral("/.Trashes/501/old"), "trash"));
        ASSERT_TRUE(put(volume + QStringLiteral("/System Volume Information/x"), "x"));
        ASSERT_TRUE(QFile::link(volume + QStringLiteral("/update.bin"), volume + QStringLiteral("/link")));
    }

    // The functions put into the environment record into this fixture, so an installer from here
    // must not outlive the test.
    LanguagePackInstaller installer(bool volumeFlushWorks, const QString& unopenable = {})
    {
        LanguagePackInstaller::Environment env;
        // Time stands still, so each duration in the log reads 0.0s and whole lines can be
        // compared.
        env.now = [] { return Nanos(0); };
        env.flushVolume = [this, volumeFlushWorks](const QString& root) -> std::expected<void, std::error_code> {
            // Recorded before the outcome is decided, so failed attempts count as well; openFile
            // below does the same.
            flushedVolumes << root;
            if (volumeFlushWorks)
                return {};
            return std::unexpected(eio);
        };
        // The tests run as root, which opens any file: a refusal has to be staged.
        env.openFile = [this, unopenable](const QString& path) -> files::Result<files::Handle> {
            opened << path;
            if (path == unopenable)
                return std::unexpected(std::error_code(EACCES, std::generic_category()));
            return files::open(path);
        };
        return LanguagePackInstaller(env);
    }

    log::Silence silence;
    log::Capture lines;
    QTemporaryDir temp;
    QString volume;
    QString marker;
    QStringList flushedVolumes;
    QStringList opened;
};

TEST_F(LanguagePackFinishTest, TheMarkerIsWrittenAfterTheVolumeFlush)
{
    ASSERT_TRUE(installer(true).flushAndMarkDone(volume).has_value());
    EXPECT_EQ(flushedVolumes, QStringList { volume });
    EXPECT_TRUE(QFileInfo(marker).isFile());
    // The marker carries its meaning by being there; it has no content.
    EXPECT_EQ(QFileInfo(marker).size(), 0);
    // Only the marker and Lang are flushed one by one.
    EXPECT_EQ(opened, (QStringList { marker, volume + QStringLiteral("/Lang") }));
    EXPECT_EQ(lines.lines(),
        (QStringList { QStringLiteral("[LanguagePack] flushed volume %1 in 0.0s").arg(volume),
            QStringLiteral("[LanguagePack] created %1").arg(marker) }));
}

TEST_F(LanguagePackFinishTest, AFailedVolumeFlushFallsBackToFlushingEachItem)
{
    // The call succeeds although the volume flush failed, because the fallback did the same work.
    ASSERT_TRUE(installer(false).flushAndMarkDone(volume).has_value());
    EXPECT_TRUE(QFileInfo(marker).isFile());
    // update.bin, Lang, Lang/en, Lang/en/a.bin and the root; not the skipped folders nor the link.
    QStringList walked = opened.mid(0, 5);
    // The order of siblings depends on how the folder is listed, so the first five are sorted
    // before they are compared. The unsorted list is used for the order that counts: its fifth
    // entry, index 4, must be the root, with the marker and Lang after it.
    walked.sort();
    EXPECT_EQ(walked,
        (QStringList { volume, volume + QStringLiteral("/Lang"), volume + QStringLiteral("/Lang/en"),
            volume + QStringLiteral("/Lang/en/a.bin"), volume + QStringLiteral("/update.bin") }));
    // The root comes after everything below it, then the marker and Lang.
    EXPECT_EQ(opened.mid(4), (QStringList { volume, marker, volume + QStringLiteral("/Lang") }));
    EXPECT_EQ(lines.lines(),
        (QStringList { QStringLiteral("[LanguagePack] volume flush failed (Input/output error (POSIX error 5)), "
                                      "falling back to per-file flush"),
            QStringLiteral("[LanguagePack] flushed 5 item(s) on %1 in 0.0s").arg(volume),
            QStringLiteral("[LanguagePack] created %1").arg(marker) }));
}

TEST_F(LanguagePackFinishTest, AFailingFallbackLeavesNoMarker)
{
    const QString unopenable = volume + QStringLiteral("/Lang/en/a.bin");
    const auto result = installer(false, unopenable).flushAndMarkDone(volume);
    // Both ways of flushing have failed by now; the caller gets the error of the file that could
    // not be opened, not that of the volume flush before it.
    EXPECT_EQ(result, std::unexpected(std::error_code(EACCES, std::generic_category())));
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("[LanguagePack] flush: could not open %1: Permission denied (POSIX error 13)").arg(unopenable)));
    EXPECT_FALSE(lines.containsPart(QStringLiteral("created")));

    // The marker itself cannot be flushed: the call fails (the written marker stays, unflushed).
    lines.clear();
    // This time the volume flush works and only the opening of the marker is refused, which
    // happens after the file was created.
    EXPECT_FALSE(installer(true, marker).flushAndMarkDone(volume).has_value());
    EXPECT_FALSE(lines.containsPart(QStringLiteral("created")));
}

TEST_F(LanguagePackFinishTest, RemovingTheMarker)
{
    // Without a marker there is nothing to do, and the call neither fails nor logs.
    LanguagePackInstaller::removeDoneMarker(volume);
    EXPECT_TRUE(lines.lines().isEmpty());

    ASSERT_TRUE(put(marker, {}));
    LanguagePackInstaller::removeDoneMarker(volume);
    EXPECT_FALSE(QFileInfo::exists(marker));
    EXPECT_EQ(lines.lines(), QStringList { QStringLiteral("[LanguagePack] removed old %1").arg(marker) });
}

class ScriptedEjector final : public VolumeEjector {
public:
    // A default-constructed expected holds success, so the ejector succeeds until a test sets an
    // error.
    std::expected<void, EjectError> answer;
    QStringList asked;
    QCoro::Task<std::expected<void, EjectError>> eject(QString mountPoint) override
    {
        asked << mountPoint;
        co_return answer;
    }
};

TEST_F(LanguagePackFinishTest, EjectFailuresAreOnlyLogged)
{
    ScriptedEjector ejector;
    auto done = test::start(LanguagePackInstaller::ejectVolume(ejector, volume));
    // Waiting until the coroutine is done keeps the answer and the ejector unchanged while it may
    // still use them.
    ASSERT_TRUE(test::waitUntil([&] { return done.done(); }));
    EXPECT_EQ(lines.lines(), QStringList { QStringLiteral("[LanguagePack] ejected %1").arg(volume) });

    lines.clear();
    ejector.answer = std::unexpected(EjectError::commandFailed(QStringLiteral("Device is busy")));
    done = test::start(LanguagePackInstaller::ejectVolume(ejector, volume));
    ASSERT_TRUE(test::waitUntil([&] { return done.done(); }));
    // The failure shows as a line that ends with the ejector's own message.
    EXPECT_EQ(lines.lines(),
        QStringList { QStringLiteral("[LanguagePack] eject of %1 failed (continuing): Device is busy").arg(volume) });
    // One request for each call: a failed ejection is not tried again.
    EXPECT_EQ(ejector.asked, (QStringList { volume, volume }));
}

} // namespace
