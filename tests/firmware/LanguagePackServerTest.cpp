/*
 * Prepares language packs end to end against the local maker server and checks both what the
 * caller gets and what stays on disk. Each test puts packs into the server's catalogue and calls
 * prepare(), which builds a fresh installer around the fixture's source and drives its task to the
 * end on the fixture's clock. The test then compares the prepared pack, or the Failure with its
 * code and text. All preparations of a test share one working path and one run folder, so a
 * successful pack has to be cleaned up before the next preparation starts.
 */
#include "FirmwareClientFixture.h"
#include "net/DownloadDriver.h"

#include "firmware/FirmwareLanguagePackSource.h"
#include "firmware/LanguagePackInstaller.h"
#include "firmware/testing/FirmwareFixtures.h"
#include "firmware/testing/HostileArchives.h"
#include "firmware/testing/LanguagePackFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::fixtures;

namespace {

using Failure = LanguagePackInstaller::Failure;
using Result = std::expected<PreparedLanguagePack, Failure>;
using PackFault = maker::FirmwareCatalogue::PackFault;

// Preparation as the application does it: lookups and downloads from the firmware service (here
// the local maker server) through the firmware client.
class LanguagePackServerTest : public test::FirmwareClientFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // Only the path is set. Neither the folder nor its parent is created here, so the
        // installer has to make them, and expectNothingLeft() can demand that the folder is gone
        // altogether and not merely empty.
        work = temp.filePath(QStringLiteral("work/pack"));
    }

    // Runs one whole preparation in the format chosen by v1. The installer is a local declared
    // before the task, so it stays alive until drive() has returned.
    Result prepare(bool v1, const QString& fw, const UnzipLimits& limits = {})
    {
        LanguagePackInstaller::Environment env;
        env.source = &source;
        env.headerKey = testHeaderKey();
        env.unzipLimits = limits;
        LanguagePackInstaller installer(env);
        auto task = v1 ? installer.prepareV1(fw, work, {}) : installer.prepareV2(fw, work, {});
        auto run = test::drive(clock, std::move(task));
        // A run that never finished has no result to hand out, so it becomes a lookup failure with
        // a default cause. The one test that expects a lookup failure therefore compares the
        // description as well as the code.
        if (!run.finished)
            return std::unexpected(Failure { Failure::Code::lookup, LanguagePackSourceError {} });
        return run.result;
    }

    // Lists the files in the run folder's firmware subfolder, hidden ones included, so that a
    // partial file under a dotted name would show up too. A run folder that can't be had, or a
    // missing subfolder, gives an empty list.
    QStringList downloadedArchives()
    {
        const auto run = folder.runFolder();
        if (!run)
            return {};
        return QDir(*run + QStringLiteral("/firmware")).entryList(QDir::Files | QDir::Hidden);
    }
    // Nothing of a failed preparation is left: no archive, no working folder.
    void expectNothingLeft()
    {
        EXPECT_FALSE(QFileInfo::exists(work));
        EXPECT_TRUE(downloadedArchives().isEmpty()) << downloadedArchives().join(QLatin1Char(' ')).toStdString();
    }

    FirmwareLanguagePackSource source { client };
    QString work;
};

} // namespace

TEST_F(LanguagePackServerTest, TheCataloguesPacksArePreparedInBothFormats)
{
    auto& catalogue = server->catalogue();
    const QByteArray en = languageFile("english");
    const QList<PackFile> v1Files { { QStringLiteral("en.bin"), en } };
    // de.bin is listed but missing from the archive: what is there still installs.
    const qint64 v1 = catalogue.addLanguagePack(QStringLiteral("1.4"),
        v1Info(0, QStringLiteral("1.4"), v1Files, { QStringLiteral("en.bin"), QStringLiteral("de.bin") }),
        packArchive(v1Files));
    // The archive has two folders and one hidden top-level file. The log line checked below names
    // only "Alpha" and "fonts", sorted, so .hidden must not appear among the top-level items.
    const QByteArray zip = packArchive({ { QStringLiteral("fonts/a.bin"), "font" },
        { QStringLiteral("Alpha/b.txt"), "alpha" }, { QStringLiteral(".hidden"), "x" } });
    const qint64 v2 = catalogue.addLanguagePackV2(QStringLiteral("3.0.0"), v2Info(0, QStringLiteral("2.1"), zip), zip);

    const Result first = prepare(true, QStringLiteral("1.4"));
    ASSERT_TRUE(first.has_value()) << first.error().description().toStdString();
    EXPECT_EQ(first->format, PreparedLanguagePack::Format::v1);
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("/en.bin")));
    // The count is the number of files the pack's info lists, not what the archive held: en.bin
    // and de.bin make 2, although only en.bin was packed.
    EXPECT_TRUE(lines.contains(QStringLiteral("[LanguagePack] V1 pack id=%1 for FW 1.4: 2 file(s)").arg(v1)));
    // cleanup() is called twice on purpose: a second call on a pack already cleaned up must do no
    // harm. The V2 pack below is held to the same rule.
    first->cleanup();
    first->cleanup();
    expectNothingLeft();

    const Result second = prepare(false, QStringLiteral("3.0.0"));
    ASSERT_TRUE(second.has_value()) << second.error().description().toStdString();
    ASSERT_TRUE(second->zipPath.has_value());
    // The archive's name carries the catalogue id of the pack, which shows that the pack added
    // above is the one that was downloaded.
    EXPECT_EQ(QFileInfo(*second->zipPath).fileName(), QStringLiteral("qrt4410_lang_pack_v2_%1.zip").arg(v2));
    EXPECT_TRUE(lines.contains(QStringLiteral("[LanguagePack] V2 zip verified (size + sha256)")));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("[LanguagePack] V2 zip extracted: top-level items [\"Alpha\", \"fonts\"]")));
    second->cleanup();
    second->cleanup();
    expectNothingLeft();
}

// Adds one faulty pack after another and checks where preparation stops: a wrong size, digest,
// header or an empty pack is a validation failure, while a zip that can't be unpacked is an
// extract failure.
TEST_F(LanguagePackServerTest, FaultyPacksOfTheCatalogue)
{
    struct Case {
        PackFault fault;
        std::optional<Failure::Code> code; // none: prepared
        QString description; // empty: not compared
    };
    const Case cases[] = {
        { PackFault::sizeOneByteOff, Failure::Code::validation, QStringLiteral("Language pack size mismatch") },
        { PackFault::wrongDigest, Failure::Code::validation, QStringLiteral("Language pack checksum mismatch.") },
        { PackFault::upperCaseDigest, std::nullopt, {} },
        { PackFault::emptyPack, Failure::Code::validation, QStringLiteral("The language pack is empty.") },
        { PackFault::corruptZip, Failure::Code::extract, {} },
        { PackFault::listedBadChecksum, Failure::Code::validation, QStringLiteral("Checksum mismatch") },
        { PackFault::unlistedBadHeader, Failure::Code::validation,
            QStringLiteral("Invalid file: header decryption failed") },
    };
    // Ties the table to the catalogue's list of faults: a fault added there without a row here
    // fails the test. Only the counts are compared, so a row entered twice could hide a missing
    // one.
    ASSERT_EQ(std::size(cases), std::size_t(maker::FirmwareCatalogue::allPackFaults().size()));
    for (const Case& c : cases) {
        SCOPED_TRACE(maker::FirmwareCatalogue::packFaultName(c.fault).toStdString());
        // The fault itself decides the format, and the firmware version follows from it. Faults of
        // one format thus share a version, and each lookup has to answer with the pack added last.
        const bool v1 = maker::FirmwareCatalogue::isVersionOne(c.fault);
        const QString fw = v1 ? QStringLiteral("1.4") : QStringLiteral("3.0.0");
        server->catalogue().addFaultyPack(fw, c.fault);
        const Result result = prepare(v1, fw);
        // Only the upper-case digest gets here: the case of the hex digits must not matter. The
        // pack is cleaned up at once, because the next round uses the same working folder.
        if (!c.code) {
            ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
            result->cleanup();
            continue;
        }
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, *c.code) << result.error().description().toStdString();
        // Only the beginning is compared, since some texts go on with details such as the byte
        // counts of a size mismatch. An empty expected text is a prefix of everything, so for the
        // corrupt zip only the code counts.
        EXPECT_TRUE(result.error().description().startsWith(c.description))
            << result.error().description().toStdString();
        expectNothingLeft();
    }
}

TEST_F(LanguagePackServerTest, HostileArchivesFromTheServerStayInsideTheWorkingFolder)
{
    // The same limits go to the catalogue, which builds the archives, and to the installer, which
    // unpacks them, so both sides work from the same numbers.
    const UnzipLimits limits { 20, 1 << 16 };
    const QString outside = temp.filePath(QStringLiteral("outside"));
    // This folder is a sibling of the working folder's parent and is created up front, so an entry
    // that escapes has a real place to land. It must still be empty after each archive.
    ASSERT_TRUE(QDir().mkpath(outside));
    for (const HostileArchive kind : allHostileArchives()) {
        SCOPED_TRACE(hostileArchiveName(kind).toStdString());
        server->catalogue().addHostilePack(QStringLiteral("3.0.0"), kind, outside, limits);
        const Result result = prepare(false, QStringLiteral("3.0.0"), limits);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, Failure::Code::extract) << result.error().description().toStdString();
        expectNothingLeft();
        EXPECT_TRUE(QDir(outside).isEmpty());
    }
}

TEST_F(LanguagePackServerTest, ServiceFailuresAreLookupAndDownloadFailures)
{
    // No pack for the version: the service's own text.
    Result result = prepare(false, QStringLiteral("9.9"));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, Failure::Code::lookup);
    EXPECT_EQ(result.error().description(), QStringLiteral("No language pack for this firmware."));

    // The archive is gone: four attempts, then the download fails.
    const QByteArray zip = packArchive({ { QStringLiteral("a/b"), "c" } });
    const qint64 id
        = server->catalogue().addLanguagePackV2(QStringLiteral("3.0.0"), v2Info(0, QStringLiteral("2"), zip), zip);
    // The path contains the id the catalogue has just given out, so the answer can only be
    // scripted after the pack is added. The lookup still succeeds; only the download gets the 404.
    server->knobs().script("/api/language-packs-v2/" + std::to_string(id) + "/download/",
        { 404, R"({"detail":"Not found."})", "application/json", 0, "GET" });
    result = prepare(false, QStringLiteral("3.0.0"));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, Failure::Code::download);
    EXPECT_EQ(result.error().description(), QStringLiteral("Invalid server response."));
    expectNothingLeft();
}

// A version 2 archive is taken only up to the size its lookup listed: a server that serves more
// (here 1 MiB past a listed size, with its length announced or in chunks without one) is cut off
// there, before the rest is written, and the preparation fails at once with nothing left. What
// came is the archive's fault, not the connection's: its size does not match, as when less comes.
TEST_F(LanguagePackServerTest, AnArchiveLargerThanItsListedSizeIsASizeMismatch)
{
    const QByteArray zip = packArchive({ { QStringLiteral("fonts/a.bin"), QByteArray(1 << 20, 'f') } });
    // The info below is computed from zip alone, so the listed size and digest describe the
    // archive without the extra 1 MiB that is served after it.
    const QByteArray served = zip + QByteArray(1 << 20, 'x');
    for (const bool chunked : { false, true }) {
        SCOPED_TRACE(chunked ? "in chunks" : "length announced");
        // Each round starts with an empty request log, so that the requests counted at the end
        // belong to this round.
        server->requestLog().clear();
        const LanguagePackV2Info info = v2Info(0, QStringLiteral("2.1"), zip);
        const qint64 id = server->catalogue().addLanguagePackV2(QStringLiteral("3.0.0"), info, served);
        const std::string path = "/api/language-packs-v2/" + std::to_string(id) + "/download/";
        server->knobs().chunkDownload(path, chunked);
        const Result result = prepare(false, QStringLiteral("3.0.0"));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, Failure::Code::validation) << result.error().description().toStdString();
        const auto* mismatch = std::get_if<IntegrityError>(&result.error().cause);
        ASSERT_NE(mismatch, nullptr) << result.error().description().toStdString();
        EXPECT_EQ(mismatch->code, IntegrityError::Code::sizeMismatch);
        EXPECT_EQ(mismatch->expected, zip.size());
        if (chunked) {
            // What had come when the download stopped: past the listed size, not past what was sent.
            EXPECT_GT(mismatch->got, zip.size());
            EXPECT_LE(mismatch->got, served.size());
        } else {
            // With the length announced, the reported size is the announced one, the full archive
            // plus 1 MiB, even though the rest is never written.
            EXPECT_EQ(mismatch->got, served.size());
        }
        EXPECT_EQ(result.error().description(),
            QStringLiteral("Language pack size mismatch (got %1 bytes, expected %2).")
                .arg(mismatch->got)
                .arg(zip.size()));
        // Each comparison adds 1 or 0, so the sum is the number of GET requests for this archive.
        // It must be 1: a size mismatch is final and isn't retried as a broken connection would
        // be.
        std::size_t gets = 0;
        for (const auto& request : server->requestLog().requests())
            gets += request.method == "GET" && request.path == path;
        EXPECT_EQ(gets, 1u) << "no further attempt";
        expectNothingLeft();
    }
}
