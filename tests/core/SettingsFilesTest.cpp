/*
 * Tests which files may serve as settings files, and that the settings move to a private folder
 * when one may not. The fixture sets the configuration folder and the application's names so that
 * QSettings and settingsFiles arrive at the same two paths, appFile and organisationFile. One test
 * runs firstUnusableFile() over a table of file kinds and sizes; the others call
 * keepToRegularFiles() and then check the log, and where a file was refused also QSettings and the
 * file left behind. All this is process-wide state, so the fixture's destructor has to restore it.
 */
#include "core/SettingsFiles.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

using namespace korvel;

namespace {

// The user's configuration folder pointed at a folder of the test's own, the application named as
// Korvel names itself; the settings' paths are put back afterwards.
struct SettingsHome : ::testing::Test {
    // Members are initialised in the order declared: home must come before config, and config
    // before the two paths built from it.
    QTemporaryDir home;
    QString config = home.filePath(QStringLiteral("config"));
    QString appFile = config + QStringLiteral("/korvel/korvel.conf");
    QString organisationFile = config + QStringLiteral("/korvel.conf");
    // The old values are saved by the initialisers, which run before the constructor's body
    // overwrites them.
    QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    QString oldOrganisation = QCoreApplication::organizationName();
    QString oldApplication = QCoreApplication::applicationName();

    SettingsHome()
    {
        // Makes the parent folders of both files, config and config/korvel, which the helpers
        // below do not create.
        QDir().mkpath(config + QStringLiteral("/korvel"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        QCoreApplication::setOrganizationName(QStringLiteral("korvel"));
        QCoreApplication::setApplicationName(QStringLiteral("korvel"));
    }
    ~SettingsHome() override
    {
        qputenv("XDG_CONFIG_HOME", oldConfig);
        QCoreApplication::setOrganizationName(oldOrganisation);
        QCoreApplication::setApplicationName(oldApplication);
        // Asked only after XDG_CONFIG_HOME is back, because the location is worked out from it;
        // earlier, it would still be the test's folder.
        const QString standard = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, standard);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, standard);
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // mkfifo fails if the name is taken, so whatever an earlier case put there must be gone.
    static void fifo(const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }
    // Settings followed by zeros up to size bytes, sparse: costs no disk.
    static void sized(const QString& path, qint64 size)
    {
        // The start is a valid settings file of 14 bytes, so size is the only reason to refuse it.
        // A smaller size would cut it short.
        write(path, "[General]\na=1\n");
        QFile file(path);
        ASSERT_TRUE(file.resize(size));
    }
};

} // namespace

TEST_F(SettingsHome, OnlyRegularFilesAreSettingsFiles)
{
    // The application's own file comes first, then the one shared by the organisation.
    EXPECT_EQ(settingsFiles::userFiles(), QStringList({ appFile, organisationFile }));
    // make lays out the files, and the flags say which of the two is to be reported. With both
    // false, nothing may be reported.
    struct Case {
        const char* what;
        std::function<void(SettingsHome&)> make;
        bool appFileUnusable;
        bool organisationFileUnusable;
    };
    // A link is judged by what it leads to, and a missing file is no obstacle. The size limit is
    // inclusive: maxFileBytes passes, one byte more does not.
    const Case cases[] = {
        { "none there", [](SettingsHome&) {}, false, false },
        { "regular files",
            [](SettingsHome& t) {
                write(t.appFile, "[General]\na=1\n");
                write(t.organisationFile, "[General]\nb=2\n");
            },
            false, false },
        { "a link to a regular file",
            [](SettingsHome& t) {
                write(t.home.filePath(QStringLiteral("elsewhere.conf")), "[General]\na=1\n");
                QFile::link(t.home.filePath(QStringLiteral("elsewhere.conf")), t.appFile);
            },
            false, false },
        { "a FIFO", [](SettingsHome& t) { fifo(t.appFile); }, true, false },
        { "a link to a FIFO",
            [](SettingsHome& t) {
                fifo(t.home.filePath(QStringLiteral("pipe")));
                QFile::link(t.home.filePath(QStringLiteral("pipe")), t.appFile);
            },
            true, false },
        { "a folder", [](SettingsHome& t) { QDir().mkpath(t.appFile); }, true, false },
        { "a character device",
            [](SettingsHome& t) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), t.appFile)); }, true, false },
        { "the organisation's file a FIFO", [](SettingsHome& t) { fifo(t.organisationFile); }, false, true },
        { "as large as settings may be", [](SettingsHome& t) { sized(t.appFile, settingsFiles::maxFileBytes); }, false,
            false },
        { "a byte larger", [](SettingsHome& t) { sized(t.appFile, settingsFiles::maxFileBytes + 1); }, true, false },
        { "1 GiB", [](SettingsHome& t) { sized(t.appFile, qint64(1) << 30); }, true, false },
        { "the organisation's file of 1 GiB", [](SettingsHome& t) { sized(t.organisationFile, qint64(1) << 30); },
            false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // QFile::remove takes away files, FIFOs and links but not a folder, hence
        // removeRecursively after it. In this order a link is already gone by then, so nothing
        // behind it can be deleted.
        QFile::remove(appFile);
        QFile::remove(organisationFile);
        QDir(appFile).removeRecursively();
        c.make(*this);
        const auto unusable = settingsFiles::firstUnusableFile();
        // value_or turns a missing result into a failed comparison, where dereferencing an empty
        // optional would be undefined.
        if (c.appFileUnusable)
            EXPECT_EQ(unusable.value_or(settingsFiles::UnusableFile {}).path, appFile);
        else if (c.organisationFileUnusable)
            EXPECT_EQ(unusable.value_or(settingsFiles::UnusableFile {}).path, organisationFile);
        else
            EXPECT_EQ(unusable, std::nullopt);
    }
}

// A FIFO as the settings file is never opened: the settings start on the defaults and are kept in
// the private folder, and the log says so. Reading the FIFO would block this test for good.
TEST_F(SettingsHome, AFIFOIsLeftAloneAndTheSettingsStartOnTheDefaults)
{
    fifo(appFile);
    const QString kept = home.filePath(QStringLiteral("private"));
    ASSERT_TRUE(QDir().mkpath(kept));
    log::Silence quiet;
    log::Capture capture;

    // The callback supplies the folder to move to; true says that the settings are now kept there.
    ASSERT_TRUE(settingsFiles::keepToRegularFiles([&] { return std::optional(kept); }));

    EXPECT_TRUE(capture.contains(
        QStringLiteral("[Settings] %1 is not used, it is not a regular file; starting on the defaults").arg(appFile)))
        << capture.lines().join(u'\n').toStdString();
    {
        // The scope ends before the checks below because QSettings writes pending changes when
        // destroyed, and the file has to be on disk by then.
        QSettings settings;
        EXPECT_TRUE(settings.allKeys().isEmpty());
        settings.setValue(QStringLiteral("launchAtLogin"), false);
    }
    EXPECT_TRUE(QSettings().contains(QStringLiteral("launchAtLogin")));
    // Below the private folder the layout stays the same: organisation, then application.
    EXPECT_TRUE(QFile::exists(kept + QStringLiteral("/korvel/korvel.conf")));
    struct stat info { };
    // lstat looks at the FIFO without opening it, so this check cannot block either.
    ASSERT_EQ(::lstat(QFile::encodeName(appFile).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A settings file of 1 GiB (sparse) is never read, as a FIFO is not: QSettings read it whole, over
// 2 GB of memory at every start, and one of 4 GiB ended every start with std::bad_alloc.
TEST_F(SettingsHome, AFileLargerThanSettingsGetIsLeftAlone)
{
    // 1 << 30 is 1073741824 bytes, 64 times the limit of 16777216 that the log line names.
    sized(appFile, qint64(1) << 30);
    const QString kept = home.filePath(QStringLiteral("private"));
    ASSERT_TRUE(QDir().mkpath(kept));
    log::Silence quiet;
    log::Capture capture;

    ASSERT_TRUE(settingsFiles::keepToRegularFiles([&] { return std::optional(kept); }));

    EXPECT_TRUE(capture.contains(QStringLiteral("[Settings] %1 is not used, it is 1073741824 bytes, more than the "
                                                "16777216 a settings file may have; starting on the defaults")
                                     .arg(appFile)))
        << capture.lines().join(u'\n').toStdString();
    // The file does hold a=1 at its start, so an empty key list shows that it was not read.
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
    EXPECT_EQ(QFileInfo(appFile).size(), qint64(1) << 30);
}

TEST_F(SettingsHome, RegularFilesAreReadWhereTheyAre)
{
    write(appFile, "[General]\nlaunchAtLogin=false\n");
    log::Capture capture;
    // False means that nothing was moved: the folder offered by the callback is not needed, and
    // the log stays empty.
    EXPECT_FALSE(settingsFiles::keepToRegularFiles([] { return std::optional(QStringLiteral("/nowhere")); }));
    EXPECT_TRUE(capture.lines().isEmpty());
}
