/*
 * Drives LanguagePackInstaller through its two preparation paths, V2 and V1, against a local
 * source that serves archives built in memory, and checks the result, the disk and the log. A
 * fixture test registers a pack's description and zip bytes with the source, builds an installer
 * on that source, runs the preparation coroutine to its end and inspects what came back. The
 * source is shared by the runs within one test, so injected failures stay in force until reset. A
 * failed preparation has to remove its archive and working folder itself, while after a successful
 * one the caller calls cleanup. The last two tests call static helpers directly, without the
 * fixture.
 */
#include "core/Log.h"
#include "firmware/LanguagePackInstaller.h"
#include "firmware/testing/FirmwareFixtures.h"
#include "firmware/testing/HostileArchives.h"
#include "firmware/testing/LanguagePackFixtures.h"
#include "firmware/testing/LocalLanguagePackSource.h"
#include "firmware/testing/ZipBuilder.h"
#include "support/Coro.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "device/storage/QtPrinters.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::fixtures;

namespace {

using Failure = LanguagePackInstaller::Failure;
using Result = std::expected<PreparedLanguagePack, Failure>;

class LanguagePackPrepareTest : public ::testing::Test {
protected:
    // Only the paths are set here; neither folder is created. The working folder sits one level
    // below "work", so an entry that climbs out with a single ".." still lands inside the
    // temporary folder, where a test can look for it.
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        downloads = temp.filePath(QStringLiteral("downloads"));
        work = temp.filePath(QStringLiteral("work/pack"));
        source = std::make_unique<LocalLanguagePackSource>(downloads);
    }

    // The environment takes a bare pointer: the fixture keeps ownership of the source, so an
    // installer must not be used after the fixture is gone.
    LanguagePackInstaller installer(UnzipLimits limits = LanguagePackInstaller::packUnzipLimits)
    {
        LanguagePackInstaller::Environment env;
        env.source = source.get();
        env.headerKey = testHeaderKey();
        env.unzipLimits = limits;
        return LanguagePackInstaller(env);
    }

    // Blocks until the coroutine is done. If the wait gives up first, the expectation records the
    // failure and a placeholder lookup failure is returned, because there is no value to read yet;
    // the caller then carries on with its own assertions.
    Result run(QCoro::Task<Result> task)
    {
        auto started = test::start(std::move(task));
        EXPECT_TRUE(test::waitUntil([&] { return started.done(); }));
        return started.done() ? started.value()
                              : Result(std::unexpected(Failure { Failure::Code::lookup, LanguagePackSourceError {} }));
    }
    // The installer is a local that lives until run returns, so the coroutine can go on using it
    // after being suspended. The empty last argument means no progress callback.
    Result prepareV2(
        const QString& fw = QStringLiteral("3.0.0"), UnzipLimits limits = LanguagePackInstaller::packUnzipLimits)
    {
        auto i = installer(limits);
        return run(i.prepareV2(fw, work, {}));
    }
    // Takes no limits, so V1 runs use the installer's default packUnzipLimits; the archive bomb
    // cases depend on those defaults.
    Result prepareV1(const QString& fw = QStringLiteral("1.4"))
    {
        auto i = installer();
        return run(i.prepareV1(fw, work, {}));
    }

    // Nothing of a failed preparation is left: no archive, no working folder.
    void expectNothingLeft()
    {
        EXPECT_FALSE(QFileInfo::exists(work));
        // Goes by the paths the source recorded. If nothing was downloaded the loop has no turns
        // and only the working folder is checked.
        for (const QString& zip : source->downloads)
            EXPECT_FALSE(QFileInfo::exists(zip)) << zip.toStdString();
    }

    log::Silence silence;
    log::Capture lines;
    QTemporaryDir temp;
    QString downloads;
    QString work;
    std::unique_ptr<LocalLanguagePackSource> source;
};

// Two ordinary top-level items and two that the listing leaves out, so one archive covers both
// kinds.
QByteArray v2Zip()
{
    return packArchive({ { QStringLiteral("fonts/a.bin"), "font" }, { QStringLiteral("Alpha/b.txt"), "alpha" },
        { QStringLiteral(".hidden"), "x" }, { QStringLiteral("__MACOSX/._a.bin"), "apple" } });
}

TEST_F(LanguagePackPrepareTest, VersionTwoIsLookedUpDownloadedCheckedAndUnpacked)
{
    const QByteArray zip = v2Zip();
    const LanguagePackV2Info info = v2Info(7, QStringLiteral("2.1"), zip);
    source->addV2(QStringLiteral("3.0.0"), info, zip);
    double lastProgress = 0;
    auto i = installer();
    // The callback overwrites a single value, so the later check is on the last report: it has to
    // be exactly 1.0, whatever came before.
    const Result result = run(i.prepareV2(QStringLiteral("3.0.0"), work, [&](double p) { lastProgress = p; }));

    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(result->format, PreparedLanguagePack::Format::v2);
    EXPECT_EQ(result->directory, work);
    // On success the archive stays on disk next to the unpacked folder until cleanup is called.
    ASSERT_TRUE(result->zipPath.has_value());
    EXPECT_TRUE(QFileInfo::exists(*result->zipPath));
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("/fonts/a.bin")));
    EXPECT_EQ(lastProgress, 1.0);
    // The whole list is compared, so order and number count: one lookup, then one download by the
    // id 7 that the lookup returned.
    EXPECT_EQ(source->requests,
        (QStringList { QStringLiteral("languagePackV2 QRT4410 3.0.0"), QStringLiteral("downloadLanguagePackV2 7") }));
    EXPECT_EQ(lines.lines(),
        (QStringList {
            QStringLiteral("[LanguagePack] V2 pack 2.1 (id=7) for FW 3.0.0: %1 bytes, sha256 %2")
                .arg(zip.size())
                .arg(info.sha256),
            QStringLiteral("[LanguagePack] V2 zip verified (size + sha256)"),
            // Capitals sort first; dot files and __MACOSX are left out.
            QStringLiteral("[LanguagePack] V2 zip extracted: top-level items [\"Alpha\", \"fonts\"]"),
        }));

    result->cleanup();
    expectNothingLeft();
    result->cleanup(); // a second time, and after the folder is gone: nothing happens
    expectNothingLeft();
}

TEST_F(LanguagePackPrepareTest, VersionTwoFailures)
{
    const QByteArray zip = v2Zip();
    const LanguagePackV2Info right = v2Info(7, QStringLiteral("2.1"), zip);
    const QByteArray onlyHidden
        = packArchive({ { QStringLiteral("__MACOSX/._x"), "x" }, { QStringLiteral(".DS_Store"), "y" } });
    // The description for this half archive is computed from the cut bytes, so size and digest
    // match and the failure comes from unpacking, not from verification.
    const QByteArray corrupt = zip.left(zip.size() / 2);
    struct Case {
        const char* name;
        LanguagePackV2Info info;
        QByteArray zip;
        // A case with an empty description has only its code compared.
        std::optional<Failure::Code> code; // none: succeeds
        QString description;
    };
    // Each altered description changes one thing. In the first the digest is right and only the
    // size is one too high, so the message reports zip.size() bytes against zip.size() + 1. The
    // upper-case digest has to pass, which shows that the comparison ignores case.
    const std::vector<Case> cases {
        { "archive one byte short", { 7, right.product, right.packVersion, right.size + 1, right.sha256 }, zip,
            Failure::Code::validation,
            QStringLiteral("Language pack size mismatch (got %1 bytes, expected %2).")
                .arg(zip.size())
                .arg(zip.size() + 1) },
        { "wrong digest", { 7, right.product, right.packVersion, right.size, QString(64, QLatin1Char('0')) }, zip,
            Failure::Code::validation, QStringLiteral("Language pack checksum mismatch.") },
        { "upper-case digest", { 7, right.product, right.packVersion, right.size, right.sha256.toUpper() }, zip,
            std::nullopt, {} },
        { "only __MACOSX and a dot file", v2Info(7, QStringLiteral("2.1"), onlyHidden), onlyHidden,
            Failure::Code::validation, QStringLiteral("The language pack is empty.") },
        { "corrupt zip", v2Info(7, QStringLiteral("2.1"), corrupt), corrupt, Failure::Code::extract, {} },
    };
    // The cases share one working folder and one firmware version, so each has to end with the
    // folder gone. The successful case therefore cleans up before moving on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source->addV2(QStringLiteral("3.0.0"), c.info, c.zip);
        const Result result = prepareV2();
        if (!c.code) {
            ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
            result->cleanup();
            continue;
        }
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, *c.code);
        if (!c.description.isEmpty()) {
            EXPECT_EQ(result.error().description(), c.description);
        }
        expectNothingLeft();
    }
}

TEST_F(LanguagePackPrepareTest, LookupAndDownloadFailuresLeaveNothingBehind)
{
    source->addV2(QStringLiteral("3.0.0"), v2Info(7, QStringLiteral("2.1"), v2Zip()), v2Zip());
    source->lookupFailure = LanguagePackSourceError { QStringLiteral("Failed to fetch language pack (500).") };
    Result result = prepareV2();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(),
        (Failure { Failure::Code::lookup,
            LanguagePackSourceError { QStringLiteral("Failed to fetch language pack (500).") } }));
    // A failed lookup ends the run: the one request is the lookup, and no download was asked for.
    EXPECT_EQ(source->requests.size(), 1);

    // Without this reset the second run would stop at the lookup again and never reach the
    // download failure.
    source->lookupFailure.reset();
    source->downloadFailure = LanguagePackSourceError { QStringLiteral("The network connection was lost.") };
    result = prepareV2();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, Failure::Code::download);
    EXPECT_EQ(result.error().description(), QStringLiteral("The network connection was lost."));
    expectNothingLeft();
    // No line is written for a failure.
    EXPECT_FALSE(lines.containsPart(QStringLiteral("verified")));
}

TEST_F(LanguagePackPrepareTest, HostileArchivesEndAsExtractFailuresInsideTheWorkingFolder)
{
    // The same limits go to the archive builder and to the installer, so an archive built around
    // them meets the limits actually in force.
    const UnzipLimits limits { 20, 1 << 16 };
    const QString outside = temp.filePath(QStringLiteral("outside"));
    // Created in advance and left empty, so anything an archive manages to write there shows up in
    // the isEmpty check.
    ASSERT_TRUE(QDir().mkpath(outside));
    for (const HostileArchive kind : allHostileArchives()) {
        SCOPED_TRACE(hostileArchiveName(kind).toStdString());
        const QByteArray zip = hostileArchive(kind, outside, limits);
        // Size and digest are taken from the hostile bytes themselves; otherwise verification
        // would refuse the archive before unpacking was tried.
        source->addV2(QStringLiteral("3.0.0"), v2Info(9, QStringLiteral("x"), zip), zip);
        const Result result = prepareV2(QStringLiteral("3.0.0"), limits);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, Failure::Code::extract) << result.error().description().toStdString();
        expectNothingLeft();
        EXPECT_TRUE(QDir(outside).isEmpty());
        // One level above work/pack, where an entry named "../escaped.txt" would land.
        EXPECT_FALSE(QFileInfo::exists(temp.filePath(QStringLiteral("work/escaped.txt"))));
    }
}

TEST_F(LanguagePackPrepareTest, VersionOneChecksEveryBinFileItWillInstall)
{
    const QByteArray en = languageFile("english");
    const QByteArray xx = languageFile("unlisted but sound");
    const QByteArray badHeader
        = languageFile("x", { Secret(QString(32, QLatin1Char('1'))), Secret(QString(32, QLatin1Char('2'))) });
    QByteArray enCorrupted = en;
    // Byte 82 is far enough in that the header is still accepted, so the byte sum is what fails.
    // Adding one changes the sum even when the byte wraps from 255 to 0.
    enCorrupted[82] = static_cast<char>(enCorrupted[82] + 1);
    const QByteArray large = languageFile(ZipBuilder::randomBytes(3 * LanguagePackInstaller::hashChunkSize + 17, 3));
    QByteArray largeCorrupted = large;
    largeCorrupted[large.size() - 1] = static_cast<char>(largeCorrupted[large.size() - 1] + 1);

    struct Case {
        const char* name;
        QList<PackFile> files;
        QStringList listed;
        std::optional<Failure::Code> code;
        // Has to be set whenever code is set, since the failure branch dereferences both.
        std::optional<FirmwareValidationError::Code> cause;
        // Needed for the corrupted files: the listing is computed from the sound bytes while the
        // archive carries the altered ones. Computed from the archived files, the sums would agree
        // and nothing would fail.
        std::optional<LanguagePackInfo> info; // overrides the listing's checksums
    };
    // The suffix is matched without regard to case, as xx.BIN with a bad header is refused
    // although it is unlisted. By contrast readme.txt, two bytes long, passes because it is not a
    // .bin file, and a listed de.bin that the archive lacks is no failure.
    const std::vector<Case> cases {
        { "listed and unlisted files that are sound",
            { { QStringLiteral("en.bin"), en }, { QStringLiteral("xx.BIN"), xx },
                { QStringLiteral("readme.txt"), "hi" } },
            { QStringLiteral("en.bin") }, std::nullopt, std::nullopt },
        { "a listed file missing from the archive", { { QStringLiteral("en.bin"), en } },
            { QStringLiteral("en.bin"), QStringLiteral("de.bin") }, std::nullopt, std::nullopt },
        { "a listed file whose byte sum differs", { { QStringLiteral("en.bin"), enCorrupted } },
            { QStringLiteral("en.bin") }, Failure::Code::validation, FirmwareValidationError::Code::checksumMismatch,
            v1Info(3, QStringLiteral("1.4"), { { QStringLiteral("en.bin"), en } }, { QStringLiteral("en.bin") }) },
        { "an unlisted file with a bad header",
            { { QStringLiteral("en.bin"), en }, { QStringLiteral("xx.BIN"), badHeader } }, { QStringLiteral("en.bin") },
            Failure::Code::validation, FirmwareValidationError::Code::decryptionFailed },
        { "an AppleDouble file at the top is a .bin file too",
            { { QStringLiteral("en.bin"), en }, { QStringLiteral("._en.bin"), QByteArray(4096, '\0') } },
            { QStringLiteral("en.bin") }, Failure::Code::validation, FirmwareValidationError::Code::decryptionFailed },
        { "files in sub-folders are not installed, so not checked",
            { { QStringLiteral("en.bin"), en }, { QStringLiteral("old/xx.bin"), badHeader } },
            { QStringLiteral("en.bin") }, std::nullopt, std::nullopt },
        { "a short file", { { QStringLiteral("en.bin"), en.left(79) } }, {}, Failure::Code::validation,
            FirmwareValidationError::Code::fileTooShort },
        // Summed a block at a time: a boundary or the last short block cannot hide a byte.
        { "a listed file of several blocks", { { QStringLiteral("en.bin"), large } }, { QStringLiteral("en.bin") },
            std::nullopt, std::nullopt },
        { "a listed file of several blocks whose last byte differs", { { QStringLiteral("en.bin"), largeCorrupted } },
            { QStringLiteral("en.bin") }, Failure::Code::validation, FirmwareValidationError::Code::checksumMismatch,
            v1Info(3, QStringLiteral("1.4"), { { QStringLiteral("en.bin"), large } }, { QStringLiteral("en.bin") }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines pile up across cases, and without this the log line of an earlier case could
        // satisfy the check below.
        lines.clear();
        const LanguagePackInfo info = c.info.value_or(v1Info(3, QStringLiteral("1.4"), c.files, c.listed));
        source->addV1(QStringLiteral("1.4"), info, packArchive(c.files));
        const Result result = prepareV1();
        // Expected for failing cases too, so the line has to be written before the files are
        // checked. The count comes from the listing, not from the archive.
        EXPECT_TRUE(lines.contains(
            QStringLiteral("[LanguagePack] V1 pack id=3 for FW 1.4: %1 file(s)").arg(info.files.size())));
        if (!c.code) {
            ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
            EXPECT_EQ(result->format, PreparedLanguagePack::Format::v1);
            result->cleanup();
            continue;
        }
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, *c.code);
        // Checked first because std::get throws if the variant holds another alternative.
        ASSERT_TRUE(std::holds_alternative<FirmwareValidationError>(result.error().cause));
        EXPECT_EQ(std::get<FirmwareValidationError>(result.error().cause).code, *c.cause);
        expectNothingLeft();
    }
}

// Version 1 packs that unpack to far more than they hold. A language file past the largest a pack
// may unpack to (a 1 GiB en.bin of zeros in a 1 MB archive) is refused by its size before a byte of
// it is written, where it was unpacked whole and read whole before its header was looked at; one
// within it is refused by its header, read from its first bytes.
TEST_F(LanguagePackPrepareTest, VersionOneArchiveBombsAreRefusedWithoutBeingUnpackedOrReadWhole)
{
    struct Case {
        const char* name;
        qint64 zeros;
        Failure::Code code;
    };
    // The two sizes lie on either side of the unpack limit: 1,073,741,824 bytes is refused while
    // unpacking, 16,777,216 bytes is unpacked and then refused by its header.
    const Case cases[] = {
        { "1 GiB of zeros", qint64(1) << 30, Failure::Code::extract },
        { "16 MiB of zeros", qint64(16) << 20, Failure::Code::validation },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = ZipBuilder::zerosBomb(QStringLiteral("en.bin"), c.zeros);
        ASSERT_GT(bytes.size(), 0);
        ASSERT_LT(bytes.size(), 2 << 20);
        // The listing describes en.bin as empty, which does not matter here: both cases are
        // refused before its checksum is compared.
        source->addV1(QStringLiteral("1.4"),
            v1Info(3, QStringLiteral("1.4"), { { QStringLiteral("en.bin"), {} } }, { QStringLiteral("en.bin") }),
            bytes);
        // The counter is a running total, so the difference gives what this run read.
        const qint64 before = test::bytesReadSoFar();
        const Result result = prepareV1();
        const qint64 read = test::bytesReadSoFar() - before;
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, c.code) << result.error().description().toStdString();
        if (c.code == Failure::Code::extract) {
            EXPECT_EQ(result.error().cause,
                Failure::Cause(ArchiveError::of(ArchiveError::Code::tooLarge, QStringLiteral("en.bin"))));
        } else {
            EXPECT_EQ(result.error().cause,
                Failure::Cause(FirmwareValidationError::of(FirmwareValidationError::Code::decryptionFailed)));
        }
        // The bound of 4,194,304 bytes leaves room to read the archive, which is under 2 MiB, but
        // not the 16 MiB file it unpacks to.
        EXPECT_LT(read, qint64(4) << 20) << "read " << read << " bytes";
        expectNothingLeft();
    }
}

TEST_F(LanguagePackPrepareTest, VersionOneCorruptArchiveIsAnExtractFailure)
{
    // Starts with the signature of a zip local file header, but no valid entry follows. The space
    // after \x04 matters: a hex escape takes all the hex digits that follow, so it would swallow
    // the "b" of "broken".
    source->addV1(QStringLiteral("1.4"), v1Info(3, QStringLiteral("1.4"), {}, {}), QByteArray("PK\x03\x04 broken"));
    const Result result = prepareV1();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, Failure::Code::extract);
    expectNothingLeft();
}

TEST(LanguagePackHelpersTest, TopLevelItemsAndDigests)
{
    QTemporaryDir temp;
    // The last two names are U+1F600 and U+FF21. In UTF-16 the first begins with the surrogate
    // D83D, which is below FF21, so comparing QStrings by code unit would put them the other way
    // round from code-point order.
    for (const char* name :
        { "fonts", "Alpha", "__MACOSX", ".DS_Store", "beta.bin", "\xF0\x9F\x98\x80", "\xEF\xBC\xA1" })
        QDir().mkpath(temp.filePath(QString::fromUtf8(name)));
    QStringList names;
    for (const QString& path : LanguagePackInstaller::topLevelItems(temp.path()))
        names << path.section(QLatin1Char('/'), -1);
    // Plain code-point order: capitals, small letters, U+FF21, then U+1F600.
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("Alpha"), QStringLiteral("beta.bin"), QStringLiteral("fonts"),
            QString::fromUtf8("\xEF\xBC\xA1"), QString::fromUtf8("\xF0\x9F\x98\x80") }));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(LanguagePackInstaller::topLevelItems(temp.filePath(QStringLiteral("missing"))).isEmpty());

    // The leading 00 has to keep both its digits, and letters come out in lower case.
    EXPECT_EQ(LanguagePackInstaller::hexDigest(QByteArray::fromHex("00ff10ab")), QStringLiteral("00ff10ab"));
    const QByteArray abc = "abc";
    // The well-known SHA-256 digest of "abc". The next test takes its expected digests from
    // sha256Hex, so that helper is pinned to an independent value here.
    EXPECT_EQ(sha256Hex(abc), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

TEST(LanguagePackHelpersTest, VerifyZipReadsLargeArchivesInChunks)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("big.zip"));
    // Three chunks and a bit, so a chunk boundary or the last short read cannot hide.
    const QByteArray bytes = ZipBuilder::randomBytes(3 * LanguagePackInstaller::hashChunkSize + 17, 5);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    // Closing flushes buffered bytes; verifyZip opens the file by path and could otherwise see a
    // shorter one.
    f.close();
    EXPECT_TRUE(LanguagePackInstaller::verifyZip(path, bytes.size(), sha256Hex(bytes)).has_value());
    // The digest is right and only the expected size is one too low. The error carries the actual
    // size first and the expected size second.
    EXPECT_EQ(LanguagePackInstaller::verifyZip(path, bytes.size() - 1, sha256Hex(bytes)),
        std::unexpected(
            LanguagePackInstaller::ZipCheckError(IntegrityError::sizeMismatch(bytes.size(), bytes.size() - 1))));
    // A file that cannot be opened is reported as a system error, not as an integrity error. The
    // comparison covers the category as well as ENOENT, so the code has to be in the generic
    // category.
    const auto missing = LanguagePackInstaller::verifyZip(temp.filePath(QStringLiteral("none.zip")), 1, {});
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(std::get<std::error_code>(missing.error()), std::error_code(ENOENT, std::generic_category()));
}

} // namespace
