/*
 * Writes configuration files of different kinds, loads each with AppConfig::load and checks both
 * the resulting values and the lines logged meanwhile. A log capture is opened before each load,
 * since the reason for a refusal is visible only there. A refused file must leave the defaults
 * whole and log exactly one [Config] line; a good or absent file logs none.
 */
#include "core/AppConfig.h"
#include "core/Log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace korvel;

namespace {

// The damaged files below begin with these same valid lines. A loader that kept the part it could
// read would return this address instead of the empty default, and the test would notice.
const QByteArray usable = "[server]\nproduction=http://127.0.0.1:8080\n[keychain]\nservice=korvel-config-test\n";

} // namespace

// A configuration file Korvel cannot use is named in the log with the reason, and Korvel goes on
// with the defaults; a usable one is read.
TEST(AppConfig, AnUnusableFileIsNamedInTheLogAndTheDefaultsHold)
{
    struct Case {
        const char* what;
        // The ASSERT macros return from the function they stand in, so the lambdas must return
        // void, and a failure inside one ends only that lambda, not the loop.
        std::function<void(const QString& path)> make;
        const char* reason; // none: the file is used
    };
    const Case cases[] = {
        { "usable",
            [](const QString& path) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(usable);
            },
            nullptr },
        { "a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }, "it is a folder" },
        { "binary",
            [](const QString& path) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                // The explicit length of 16 is needed because the bytes contain zeros; as a plain
                // C string they would end after the first eight.
                f.write(usable + QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
            },
            "it is not text" },
        { "not UTF-8",
            [](const QString& path) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                // There is no zero byte here, but 0xff and 0xfe never occur in valid UTF-8, so the
                // encoding alone must lead to the refusal.
                f.write(usable + "\xff\xfe\xfd\n");
            },
            "it is not text" },
        { "past a sane size",
            [](const QString& path) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(usable);
                // LL keeps the product in 64 bits: 3,221,225,472 does not fit an int.
                ASSERT_TRUE(f.resize(3LL * 1024 * 1024 * 1024)); // sparse: costs no disk
            },
            "more than the 1048576 a configuration file may have" },
        { "unreadable",
            [](const QString& path) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(usable);
                f.close();
                // Leaves the owner only the right to write, so opening for reading fails. The
                // expected reason stops at the colon, because the system's own wording follows it.
                ASSERT_TRUE(f.setPermissions(QFileDevice::WriteOwner));
            },
            "it cannot be read: " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Permissions do not stop root from reading.
        if (QLatin1StringView(c.what) == QLatin1StringView("unreadable") && ::geteuid() == 0)
            continue;
        // A new folder for each case, so the path is free whether the case makes a file or a
        // folder there.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("korvel.conf"));
        c.make(path);
        log::Capture capture;
        const AppConfig config = AppConfig::load(path);
        if (!c.reason) {
            EXPECT_EQ(config.productionBaseAddress, QStringLiteral("http://127.0.0.1:8080"));
            EXPECT_EQ(config.keychainService, QStringLiteral("korvel-config-test"));
            EXPECT_TRUE(capture.lines().filter(QStringLiteral("[Config]")).isEmpty());
            continue;
        }
        EXPECT_EQ(config.productionBaseAddress, QString());
        EXPECT_EQ(config.keychainService, AppConfig().keychainService);
        const QStringList lines = capture.lines().filter(QStringLiteral("[Config]"));
        // Must stay an ASSERT: the checks below index lines[0], which needs a line to be there.
        ASSERT_EQ(lines.size(), 1) << capture.lines().join(u'\n').toStdString();
        EXPECT_TRUE(lines[0].contains(path)) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains(QLatin1StringView(c.reason))) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral("; starting on the defaults"))) << lines[0].toStdString();
    }
}

// No file at all is the normal case of a fresh installation: defaults, and nothing to say.
TEST(AppConfig, NoFileGivesTheDefaultsQuietly)
{
    QTemporaryDir dir;
    log::Capture capture;
    const AppConfig config = AppConfig::load(dir.filePath(QStringLiteral("korvel.conf")));
    EXPECT_EQ(config.keychainService, AppConfig().keychainService);
    // Stricter than the checks above: no line may appear under any tag, not just [Config].
    EXPECT_TRUE(capture.lines().isEmpty());
}
