/*
 * Runs the whole update install against real files in a temporary folder and checks the result
 * code, the file bytes and modes, and what was relaunched. A test adjusts the settings or the file
 * list, packs those files with a manifest and its signature into a zip, and hands it to
 * runInstall, which drives the installer to its end. Settings and files must be changed before the
 * archive is written and the installer is run. Tables of cases build a new InstallSetup for each
 * row, so no row sees what another left on disk.
 */
#include "support/Coro.h"
#include "support/InProcessFileLocks.h"

#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "firmware/testing/HostileArchives.h"
#include "update/AppReplacement.h"
#include "update/AppUpdateInstaller.h"
#include "update/testing/ReleaseFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace korvel::test {
namespace {

using fixtures::ReleaseFile;
using fixtures::ReleaseSigningKey;
using Code = AppUpdateError::Code;

// A file that is missing, unreadable or a folder gives empty bytes, the same as an empty file, so
// a check for absence needs QFile::exists as well.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parent folders are made on the way, and the mode is set by chmod after the file is closed, so
// the umask of the test run cannot change it. It returns void because ASSERT_TRUE needs that; a
// failed open ends this function but not the calling test.
void writeFile(const QString& path, const QByteArray& bytes, int mode)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode));
}

// lstat reports on a link itself and not on what it points to. The mask 07777 keeps the
// set-user-ID, set-group-ID and sticky bits along with the permissions, so an unexpected one shows
// up in a comparison. A missing path gives -1, which equals no mode.
int modeOf(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// An installed Korvel 1.0.0 in a temporary install folder, a private work folder beside it, and an
// installer that trusts a key made for the test and relaunches through a fake.
struct InstallSetup {
    log::Silence quiet;
    // The paths below are built from this folder in their initialisers, which run in declaration
    // order, so it has to stay above them.
    QTemporaryDir root;
    QString install = root.path() + QStringLiteral("/install");
    QString executable = install + QStringLiteral("/korvel");
    QString resources = install + QStringLiteral("/resources");
    // Declared before the work folder that is built with it, so that it is destroyed after that
    // folder.
    test::InProcessFileLocks locks;
    std::optional<PrivateWorkFolder> work;
    ReleaseSigningKey key = ReleaseSigningKey::generate();
    // The release to be installed. Tests rely on the order: index 0 is the executable, 1 the
    // desktop entry and 2 the icon in a nested folder. The three modes differ, so a file installed
    // with another's mode is noticed.
    QList<ReleaseFile> files {
        { QStringLiteral("korvel"), QByteArray("#!new korvel 1.1.0\n").repeated(300), 0755 },
        { QStringLiteral("resources/korvel.desktop"), "[Desktop Entry]\nName=Korvel\n", 0644 },
        { QStringLiteral("resources/icons/korvel.svg"), "<svg/>", 0640 },
    };
    // Each path the installer asks to relaunch, in order. Empty means it never got as far as a
    // restart.
    QStringList relaunched;
    bool relaunchStarts = true;
    AppUpdateInstaller::Settings settings;

    // QTemporaryDir makes its folder for the owner alone. It is opened to 0755 so that the test
    // that drops to another user can still reach the install folder and fail there, not on the way
    // to it. The old release has a file the new one lacks, which tells a replaced resource folder
    // from a merged one.
    InstallSetup()
    {
        ::chmod(QFile::encodeName(root.path()).constData(), 0755);
        work.emplace(root.path() + QStringLiteral("/work"), locks);
        writeFile(executable, "old korvel 1.0.0", 0755);
        writeFile(resources + QStringLiteral("/korvel.desktop"), "old desktop entry", 0644);
        writeFile(resources + QStringLiteral("/old-only.txt"), "gone after the update", 0644);
        settings.rules.trustedKeys = { key.publicKey };
        settings.rules.runningVersion = QStringLiteral("1.0.0");
        settings.executablePath = executable;
    }

    QString archivePath() const
    {
        return *const_cast<PrivateWorkFolder&>(*work).filePath(QStringLiteral("qrt4410_app_update.zip"));
    }
    QString extractionPath() const
    {
        return *const_cast<PrivateWorkFolder&>(*work).filePath(
            QLatin1StringView(AppUpdateInstaller::extractionFolderName));
    }

    // The file is flushed and closed when it goes out of scope at the end of this function, so the
    // installer finds the complete archive.
    void writeArchive(const QByteArray& bytes) const
    {
        QFile file(archivePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // The manifest is encoded once and those same bytes are both signed and packed, since a
    // signature holds for exact bytes. It describes the file list as it is at the time of the
    // call, so edits made to the files beforehand are covered by the signature.
    QByteArray signedRelease(const QString& version = QStringLiteral("1.1.0")) const
    {
        const QByteArray manifest = fixtures::releaseManifest(version, files).encode();
        return fixtures::releaseZip(manifest, key.sign(manifest), files).bytes();
    }

    // Each call makes an installer from the current settings, so a test can change them up to this
    // point. The installer is a local that must live until its coroutine is done, which is why the
    // wait happens here and not in the caller. The fake relaunch notes the path and answers with
    // relaunchStarts, so no program is started.
    std::expected<void, AppUpdateError> runInstall()
    {
        AppUpdateInstaller installer(settings, *work, [this](const QString& path) {
            relaunched << path;
            return relaunchStarts;
        });
        auto started = start(installer.install(archivePath()));
        EXPECT_TRUE(waitUntil([&] { return started.done(); }));
        return started.value();
    }

    // The install folder's entries and their bytes, to show it is untouched.
    QMap<QString, QByteArray> installed() const
    {
        // Top-level folders appear with empty bytes, because they cannot be read as files. Only
        // files directly in the resource folder are added, not those in its subfolders, and modes
        // are not recorded; a test that cares about a mode checks it with modeOf.
        QMap<QString, QByteArray> entries;
        for (const QString& name : QDir(install).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            entries.insert(name, readAll(install + u'/' + name));
        for (const QString& name : QDir(resources).entryList(QDir::Files))
            entries.insert(QStringLiteral("resources/") + name, readAll(resources + u'/' + name));
        return entries;
    }
};

// The setup is a base class, so a test can use its members by plain name; table tests make their
// own copies named t instead.
struct ReleaseInstall : ::testing::Test, InstallSetup { };

TEST_F(ReleaseInstall, AValidReleaseReplacesTheExecutableAndTheResourceFolder)
{
    writeArchive(signedRelease());
    // The running copy holds its file open; it must go on reading its own bytes.
    const int running = ::open(QFile::encodeName(executable).constData(), O_RDONLY);
    ASSERT_GE(running, 0);

    ASSERT_TRUE(runInstall().has_value());

    // Zeroed and larger than the 16 bytes of the old text, so what is read ends in a null for the
    // string comparison. Reading the old bytes through the open descriptor shows that the
    // executable was replaced by a new file and not overwritten in place.
    char old[64] = {};
    EXPECT_EQ(::pread(running, old, sizeof old, 0), 16);
    EXPECT_STREQ(old, "old korvel 1.0.0");
    ::close(running);
    EXPECT_EQ(readAll(executable), files[0].data);
    EXPECT_EQ(modeOf(executable), 0755);
    EXPECT_EQ(readAll(resources + QStringLiteral("/korvel.desktop")), files[1].data);
    EXPECT_EQ(modeOf(resources + QStringLiteral("/korvel.desktop")), 0644);
    EXPECT_EQ(modeOf(resources + QStringLiteral("/icons/korvel.svg")), 0640);
    // The resource folder is replaced as a whole: a file that only the old release had does not
    // survive.
    EXPECT_FALSE(QFile::exists(resources + QStringLiteral("/old-only.txt")));
    // Nothing staged is left beside the installation, nothing downloaded in the work folder.
    EXPECT_EQ(QDir(install).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ QStringLiteral("korvel"), QStringLiteral("resources") }));
    EXPECT_FALSE(QFile::exists(archivePath()));
    EXPECT_FALSE(QFile::exists(extractionPath()));
    EXPECT_EQ(relaunched, QStringList { executable });
}

TEST_F(ReleaseInstall, ARefusedReleaseChangesNothing)
{
    // Turns "#!new" into "#!nXw" and leaves the length as it was, so the change can be seen only
    // in the content and not in the size.
    const auto tamper = [](QList<ReleaseFile>& payload) { payload[0].data[3] = 'X'; };
    struct Case {
        const char* name;
        Code code;
        std::function<QByteArray(InstallSetup&)> archive;
        // Runs before the archive is built. Left out, it is an empty function, which tests as
        // false in the loop.
        std::function<void(InstallSetup&)> setUp = {};
    };
    // Signs whatever manifest it is given and packs the payload separately, so a case can make the
    // two disagree or use another key while the signature itself stays correct for its bytes.
    const auto signedWith = [](InstallSetup& t, const ReleaseSigningKey& key, ReleaseManifest manifest,
                                const QList<ReleaseFile>& payload) {
        Q_UNUSED(t);
        const QByteArray bytes = manifest.encode();
        return fixtures::releaseZip(bytes, key.sign(bytes), payload).bytes();
    };
    const std::vector<Case> cases {
        { "a bad signature", Code::signerMismatch,
            [](InstallSetup& t) {
                const QByteArray manifest = fixtures::releaseManifest(QStringLiteral("1.1.0"), t.files).encode();
                QByteArray signature = t.key.sign(manifest);
                // Flips one bit and keeps the signature's length, so it is refused for its value
                // and not for its shape.
                signature[10] = char(signature[10] ^ 1);
                return fixtures::releaseZip(manifest, signature, t.files).bytes();
            } },
        { "no signature", Code::signerMismatch,
            [](InstallSetup& t) {
                return fixtures::releaseZip(
                    fixtures::releaseManifest(QStringLiteral("1.1.0"), t.files).encode(), std::nullopt, t.files)
                    .bytes();
            } },
        { "an unknown key", Code::signerMismatch,
            [signedWith](InstallSetup& t) {
                // The signature is correct for the manifest, but the key that made it is not among
                // the trusted ones.
                return signedWith(t, ReleaseSigningKey::generate(),
                    fixtures::releaseManifest(QStringLiteral("1.1.0"), t.files), t.files);
            } },
        { "no configured key", Code::signerMismatch, [](InstallSetup& t) { return t.signedRelease(); },
            [](InstallSetup& t) { t.settings.rules.trustedKeys.clear(); } },
        { "a tampered payload file", Code::signerMismatch,
            [signedWith, tamper](InstallSetup& t) {
                auto payload = t.files;
                tamper(payload);
                return signedWith(t, t.key, fixtures::releaseManifest(QStringLiteral("1.1.0"), t.files), payload);
            } },
        { "a resized payload file", Code::signerMismatch,
            [signedWith](InstallSetup& t) {
                auto payload = t.files;
                payload[1].data.append('\n');
                return signedWith(t, t.key, fixtures::releaseManifest(QStringLiteral("1.1.0"), t.files), payload);
            } },
        { "an unlisted entry", Code::signerMismatch,
            [](InstallSetup& t) {
                const QByteArray manifest = fixtures::releaseManifest(QStringLiteral("1.1.0"), t.files).encode();
                return fixtures::releaseZip(manifest, t.key.sign(manifest), t.files)
                    .file(QStringLiteral("resources/extra.so"), "unlisted")
                    .bytes();
            } },
        { "a listed path outside the layout", Code::unusableManifest,
            [signedWith](InstallSetup& t) {
                auto payload = t.files;
                // This file is both listed and correctly signed, so the refusal is about where it
                // would go: the path is neither the executable nor under resources. Hence the
                // manifest code and not the signature one.
                payload.append({ QStringLiteral("autostart.desktop"), "x", 0644 });
                return signedWith(t, t.key, fixtures::releaseManifest(QStringLiteral("1.1.0"), payload), payload);
            } },
        { "the same version", Code::notNewer,
            [](InstallSetup& t) { return t.signedRelease(QStringLiteral("1.0.0")); } },
        { "an older version", Code::notNewer,
            [](InstallSetup& t) { return t.signedRelease(QStringLiteral("0.9.9")); } },
        { "a pre-release numbered above the running version", Code::notNewer,
            [](InstallSetup& t) { return t.signedRelease(QStringLiteral("1.0.0-rc.5")); } },
        { "a pre-release of the next version", Code::notNewer,
            [](InstallSetup& t) { return t.signedRelease(QStringLiteral("1.1.0-beta")); } },
        { "a labelled version", Code::notNewer,
            [](InstallSetup& t) { return t.signedRelease(QStringLiteral("v1.1.0")); } },
        { "another product", Code::otherProduct,
            [signedWith](InstallSetup& t) {
                // The product is changed before signing, so the signature still holds and only the
                // product can be the reason for the refusal.
                auto manifest = fixtures::releaseManifest(QStringLiteral("1.1.0"), t.files);
                manifest.product = QStringLiteral("qrt9999");
                return signedWith(t, t.key, manifest, t.files);
            } },
        { "another platform", Code::otherProduct,
            [signedWith](InstallSetup& t) {
                auto manifest = fixtures::releaseManifest(QStringLiteral("1.1.0"), t.files);
                manifest.platform = QStringLiteral("mac");
                return signedWith(t, t.key, manifest, t.files);
            } },
        { "not a zip archive", Code::extractFailed,
            [](InstallSetup&) { return QByteArray("<html>502 Bad Gateway</html>"); } },
        { "a missing manifest", Code::noApplicationFound,
            [](InstallSetup& t) {
                fixtures::ZipBuilder zip;
                for (const ReleaseFile& file : t.files)
                    zip.file(file.path, file.data);
                return zip.bytes();
            } },
        { "a missing payload file", Code::noApplicationFound,
            [](InstallSetup& t) {
                const QByteArray manifest = fixtures::releaseManifest(QStringLiteral("1.1.0"), t.files).encode();
                // The manifest lists three files and the archive carries the first two. A listed
                // file that is absent counts as an incomplete application, while one with other
                // content counts as a signature fault.
                return fixtures::releaseZip(manifest, t.key.sign(manifest), t.files.mid(0, 2)).bytes();
            } },
        { "no executable listed", Code::noApplicationFound,
            [signedWith](InstallSetup& t) {
                // The executable is taken out of both the manifest and the payload, so the two
                // agree and only its absence is left to refuse.
                const auto payload = t.files.mid(1);
                return signedWith(t, t.key, fixtures::releaseManifest(QStringLiteral("1.1.0"), payload), payload);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallSetup t;
        if (c.setUp)
            c.setUp(t);
        t.writeArchive(c.archive(t));
        // Taken after the case's own preparation and just before the install, so any difference is
        // the installer's doing.
        const auto before = t.installed();

        const auto result = t.runInstall();

        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, c.code) << qPrintable(result.error().description());
        EXPECT_EQ(t.installed(), before);
        // A refusal leaves the download and the extraction folder in place, unlike a successful
        // install, which removes both. This holds even for the archive that is not a zip.
        EXPECT_TRUE(QFile::exists(t.archivePath()));
        EXPECT_TRUE(QFileInfo(t.extractionPath()).isDir());
        EXPECT_TRUE(t.relaunched.isEmpty());
    }
}

// Whatever mode a signed manifest lists, the group and others never get write access to what
// is installed; the other bits stay as listed.
TEST_F(ReleaseInstall, InstalledFilesAreNeverWritableByGroupOrOthers)
{
    struct Case {
        int listed;
        int installed;
    };
    // The expected mode is the listed one without the bits 022. For 0757 the group's 5 stays and
    // the others' 7 loses its 2, giving 0755; for 0622 both 2s go, giving 0600.
    const Case cases[] = {
        { 0777, 0755 },
        { 0666, 0644 },
        { 0775, 0755 },
        { 0664, 0644 },
        { 0757, 0755 },
        { 0622, 0600 },
        { 0755, 0755 },
        { 0644, 0644 },
        { 0700, 0700 },
        { 0400, 0400 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("listed 0%1").arg(c.listed, 0, 8).toStdString());
        InstallSetup t;
        // The executable always gets the owner's full rights on top of the listed mode, so 0644 is
        // listed as 0744 for it. The check below adds the same 0700: 0622 is listed as 0722 and
        // installed as 0700.
        for (ReleaseFile& file : t.files)
            file.mode = c.listed | (file.path == QStringLiteral("korvel") ? 0700 : 0);
        t.writeArchive(t.signedRelease());

        ASSERT_TRUE(t.runInstall().has_value());

        EXPECT_EQ(modeOf(t.executable), c.installed | 0700);
        EXPECT_EQ(modeOf(t.resources + QStringLiteral("/korvel.desktop")), c.installed);
        EXPECT_EQ(modeOf(t.resources + QStringLiteral("/icons/korvel.svg")), c.installed);
        EXPECT_EQ(readAll(t.executable), t.files[0].data);
    }
}

// A signed manifest's mode is three or four octal digits of permission bits and nothing else:
// whatever else it says (a sign, a blank before it, the set-user-ID bit) refuses the whole
// release, and nothing of the installation changes.
TEST_F(ReleaseInstall, AModeIsThreeOrFourOctalDigitsOfPermissionBits)
{
    // The signed manifest with the executable's mode replaced by `mode`, as the signer wrote it.
    const auto withExecutableMode = [](const QByteArray& manifest, const QJsonValue& mode) {
        // Qt's JSON objects and arrays are returned as copies, so each changed level has to be put
        // back into the one above it. The executable is entry 0 because it comes first in the file
        // list. The result must be signed after this edit, or the signature would be refused
        // before the mode mattered.
        QJsonObject root = QJsonDocument::fromJson(manifest).object();
        QJsonArray list = root.value(u"files").toArray();
        QJsonObject executable = list.at(0).toObject();
        executable.insert(QStringLiteral("mode"), mode);
        list.replace(0, executable);
        root.insert(QStringLiteral("files"), list);
        return QJsonDocument(root).toJson();
    };
    struct Case {
        QJsonValue mode;
        int installed; // 0: the release is refused
    };
    // Some rows look close to valid: "4755" has four octal digits but sets a bit beyond the
    // permissions, "07755" has one digit too many, "75" one too few, and 8 in "0758" is not octal.
    // The last row is accepted and then loses the group's write bit, as 0775 becomes 0755.
    const Case cases[] = {
        { QStringLiteral(" -1"), 0 },
        { QStringLiteral("\t-1"), 0 },
        { QStringLiteral("\n-1"), 0 },
        { QStringLiteral("-1"), 0 },
        { QStringLiteral("-0"), 0 },
        { QStringLiteral("+755"), 0 },
        { QStringLiteral(" 755"), 0 },
        { QStringLiteral("0755 "), 0 },
        { QStringLiteral("4755"), 0 },
        { QStringLiteral("2755"), 0 },
        { QStringLiteral("1777"), 0 },
        { QStringLiteral("07755"), 0 },
        { QStringLiteral("0x1ed"), 0 },
        { QStringLiteral("0o755"), 0 },
        { QStringLiteral("75"), 0 },
        { QStringLiteral("0758"), 0 },
        { QString(), 0 },
        { QStringLiteral("\uFF17\uFF15\uFF15"), 0 }, // full-width digits
        { QJsonValue(493), 0 }, // 0755 as a number
        { QStringLiteral("755"), 0755 },
        { QStringLiteral("0750"), 0750 },
        { QStringLiteral("0775"), 0755 },
    };
    for (const Case& c : cases) {
        // A mode given as a JSON number has no string form, so it is turned into digits for the
        // trace.
        const QString shown = c.mode.isString() ? c.mode.toString() : QString::number(c.mode.toInteger());
        SCOPED_TRACE(log::outside(shown).toStdString());
        InstallSetup t;
        const QByteArray manifest
            = withExecutableMode(fixtures::releaseManifest(QStringLiteral("1.1.0"), t.files).encode(), c.mode);
        t.writeArchive(fixtures::releaseZip(manifest, t.key.sign(manifest), t.files).bytes());
        const auto before = t.installed();

        const auto result = t.runInstall();

        if (c.installed) {
            ASSERT_TRUE(result.has_value()) << qPrintable(result.error().description());
            EXPECT_EQ(modeOf(t.executable), c.installed);
            continue;
        }
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, Code::unusableManifest);
        EXPECT_EQ(result.error().description(), QStringLiteral("The update's list of files cannot be installed."));
        EXPECT_EQ(t.installed(), before);
        // The snapshot compares bytes only, so the old executable's mode is checked on its own.
        EXPECT_EQ(modeOf(t.executable), 0755);
        EXPECT_TRUE(t.relaunched.isEmpty());
    }
}

// Only a fault of the signature, or of the files it covers, is reported as one; a release signed
// by a trusted key and refused for something else says what that is.
TEST_F(ReleaseInstall, ARefusalSaysWhyTheReleaseIsNotInstalled)
{
    struct Case {
        const char* name;
        std::function<QByteArray(InstallSetup&)> archive;
        QString text;
    };
    const auto signedManifest = [](InstallSetup& t, const ReleaseManifest& manifest) {
        const QByteArray bytes = manifest.encode();
        return fixtures::releaseZip(bytes, t.key.sign(bytes), t.files).bytes();
    };
    // Shared by the rows where the signature or a file it covers is at fault, so both must give
    // exactly this text.
    const QString signature = QStringLiteral("The update is not signed by the same developer as this application.");
    const std::vector<Case> cases {
        { "the same version", [](InstallSetup& t) { return t.signedRelease(QStringLiteral("1.0.0")); },
            QStringLiteral("The update (version 1.0.0) is not newer than this version (1.0.0).") },
        { "a pre-release", [](InstallSetup& t) { return t.signedRelease(QStringLiteral("1.1.0-beta")); },
            QStringLiteral("The update (version 1.1.0-beta) is not newer than this version (1.0.0).") },
        { "another platform",
            [signedManifest](InstallSetup& t) {
                auto manifest = fixtures::releaseManifest(QStringLiteral("1.1.0"), t.files);
                manifest.platform = QStringLiteral("mac");
                return signedManifest(t, manifest);
            },
            QStringLiteral("The update is made for another product or system.") },
        { "an unknown key",
            [](InstallSetup& t) {
                // Version 0.9.0 is also older than the running 1.0.0. That the signature text is
                // expected shows that an untrusted manifest is refused for its signature before
                // its version is considered.
                const QByteArray manifest = fixtures::releaseManifest(QStringLiteral("0.9.0"), t.files).encode();
                return fixtures::releaseZip(manifest, ReleaseSigningKey::generate().sign(manifest), t.files).bytes();
            },
            signature },
        { "a tampered payload file",
            [](InstallSetup& t) {
                const QByteArray manifest = fixtures::releaseManifest(QStringLiteral("1.1.0"), t.files).encode();
                auto payload = t.files;
                payload[0].data[3] = 'X';
                return fixtures::releaseZip(manifest, t.key.sign(manifest), payload).bytes();
            },
            signature },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallSetup t;
        t.writeArchive(c.archive(t));
        const auto result = t.runInstall();
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().description(), c.text);
    }
}

TEST_F(ReleaseInstall, HostileEntriesFailTheExtraction)
{
    for (const auto kind : { fixtures::HostileArchive::parentPath, fixtures::HostileArchive::absolutePath,
             fixtures::HostileArchive::symlink }) {
        SCOPED_TRACE(qPrintable(fixtures::hostileArchiveName(kind)));
        InstallSetup t;
        // Lies outside both the install and the work folder, so a file found here after the run
        // means that an entry got out of the extraction folder.
        const QString target = t.root.path() + QStringLiteral("/escaped");
        t.writeArchive(fixtures::hostileArchive(kind, target));
        const auto before = t.installed();

        const auto result = t.runInstall();

        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, Code::extractFailed);
        EXPECT_EQ(result.error().description(), QStringLiteral("Failed to extract update zip"));
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(t.installed(), before);
    }
}

TEST_F(ReleaseInstall, AMissingExecutableReportsItsOwnError)
{
    writeArchive(signedRelease());
    // The release itself is valid, so the failure can come only from the installation. The
    // system's own text for a missing file has to reach the description, not a general message.
    QFile::remove(executable);

    const auto result = runInstall();

    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, Code::systemFailure);
    EXPECT_TRUE(result.error().description().contains(QStringLiteral("No such file or directory")))
        << qPrintable(result.error().description());
    EXPECT_TRUE(relaunched.isEmpty());
}

TEST_F(ReleaseInstall, AnInstallFolderThatCannotBeWrittenChangesNothing)
{
    writeArchive(signedRelease());
    // Read before the folder is closed and compared after it is opened again.
    const auto before = installed();
    // The superuser writes everywhere: the step runs as nobody, for whom the folder is closed.
    ::chmod(QFile::encodeName(install).constData(), 0555);
    const bool asRoot = ::geteuid() == 0;
    std::expected<void, AppUpdateError> result;
    if (asRoot) {
        const QString extracted = root.path() + QStringLiteral("/extracted");
        // The comma expression creates the folder and then passes its path. Unpacking is done
        // while still root, so that the only step tried as the other user is the replacement
        // itself.
        ASSERT_TRUE(unpackRelease(archivePath(), (QDir().mkpath(extracted), extracted), settings.rules).has_value());
        const auto manifest = fixtures::releaseManifest(QStringLiteral("1.1.0"), files);
        // Only the effective user changes; the real one stays root, which is what allows the
        // switch back. That switch has to come before the folder's mode is restored below, since
        // the other user does not own it.
        ASSERT_EQ(::seteuid(65534), 0);
        result = AppReplacement({ executable }).installUpdate(manifest, extracted);
        ASSERT_EQ(::seteuid(0), 0);
    } else {
        result = runInstall();
    }
    ::chmod(QFile::encodeName(install).constData(), 0755);

    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, Code::authorizationFailed);
    EXPECT_EQ(
        result.error().description(), QStringLiteral("Administrator authorization was required but not granted."));
    EXPECT_EQ(installed(), before);
    EXPECT_TRUE(relaunched.isEmpty());
}

TEST_F(ReleaseInstall, TheFolderIsSwappedBackWhenTheExecutableCannotBeRenamed)
{
    writeArchive(signedRelease());
    const auto before = installed();
    // Stands in for the last rename, after the resource folder has been swapped, and fails with an
    // input/output error. The installer then has to undo the swap to leave a matching pair.
    settings.renameExecutable
        = [](const QString&, const QString&) { return std::error_code(EIO, std::generic_category()); };

    const auto result = runInstall();

    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, Code::systemFailure);
    EXPECT_EQ(readAll(executable), QByteArray("old korvel 1.0.0"));
    // Only the old resource folder holds this file, so finding it shows that the old folder is
    // back under its own name.
    EXPECT_EQ(readAll(resources + QStringLiteral("/old-only.txt")), QByteArray("gone after the update"));
    // The staged copies stay for a look at what went wrong.
    const QStringList staged = QDir(install).entryList({ QStringLiteral("*.new-*") }, QDir::AllEntries | QDir::Hidden);
    // One staged executable and one staged resource folder. Their names start with a dot, so the
    // listing needs the Hidden filter.
    EXPECT_EQ(staged.size(), 2) << qPrintable(staged.join(u' '));
    EXPECT_TRUE(relaunched.isEmpty());
    Q_UNUSED(before);
}

// What an install cut short left beside the installation goes with the next install; names that
// only look like its own, and links, stay.
TEST_F(ReleaseInstall, StagedCopiesOfAnEarlierInstallGoWithTheNextOne)
{
    // An executable is staged as a hidden file and the resources as a hidden folder, both with a
    // suffix after ".new-". The kind counts as well as the name: the file named like a staged
    // folder here, and the folder named like a staged executable below, must both stay.
    writeFile(install + QStringLiteral("/.korvel.new-1x9k2"), "half a korvel", 0600);
    QDir().mkpath(install + QStringLiteral("/.resources.new-1x9k2/icons"));
    writeFile(install + QStringLiteral("/.resources.new-1x9k2/icons/korvel.svg"), "<sv", 0600);
    writeFile(install + QStringLiteral("/.resources.new-zz"), "a file by a folder's name", 0600);
    const QStringList kept {
        QStringLiteral(".korvel.new-1X9K2"), // not a suffix Korvel makes
        QStringLiteral(".korvel.new-"),
        QStringLiteral("korvel.new-1x9k2"), // not hidden
        QStringLiteral(".other.new-1x9k2"),
        QStringLiteral(".korvel.new-1x9k2.bak"),
    };
    for (const QString& name : kept)
        writeFile(install + u'/' + name, "someone else's", 0600);
    // A link by a staged name is not Korvel's staging: neither it nor what it names goes.
    writeFile(root.path() + QStringLiteral("/elsewhere"), "keep", 0600);
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/elsewhere"), install + QStringLiteral("/.korvel.new-l1nk")));
    QDir().mkpath(install + QStringLiteral("/.korvel.new-d1r"));

    writeArchive(signedRelease());
    ASSERT_TRUE(runInstall().has_value());

    // Ten entries: the five kept names, the link, the folder and the file of the wrong kind, and
    // the two installed ones. The staged file and folder ending in 1x9k2 are the only ones to go.
    QStringList expected = kept;
    expected << QStringLiteral(".korvel.new-l1nk") << QStringLiteral(".korvel.new-d1r")
             << QStringLiteral(".resources.new-zz") << QStringLiteral("korvel") << QStringLiteral("resources");
    expected.sort();
    // System makes the listing include a link whose target is gone, so the link is not overlooked
    // if its target was removed. Both lists are sorted because the order of entries does not
    // matter here.
    QStringList left = QDir(install).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, expected);
    EXPECT_EQ(readAll(root.path() + QStringLiteral("/elsewhere")), QByteArray("keep"));
    EXPECT_EQ(readAll(executable), files[0].data);
}

TEST_F(ReleaseInstall, ANewCopyThatDoesNotStartLeavesKorvelRunningWithTheFailure)
{
    writeArchive(signedRelease());
    // The fake still notes the path but reports that nothing started. The install then ends in an
    // error although the new files are in place, and they are not rolled back.
    relaunchStarts = false;

    const auto result = runInstall();

    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().description(), QStringLiteral("Korvel could not be restarted."));
    EXPECT_EQ(relaunched, QStringList { executable });
    EXPECT_EQ(readAll(executable), files[0].data) << "the update itself is installed";
}

} // namespace
} // namespace korvel::test
