// The korvel executable started on a settings file that is no regular file, or one of a size no
// settings reach, in an isolated runtime folder and home, with the offscreen platform and the
// simulated device.

#include "support/Coro.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <optional>

namespace {

// How a start of korvel went, and what it found at the settings file's path when it had ended.
struct Start {
    QString settingsFile;
    QByteArray output;
    bool started = false;
    bool ended = false;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QByteArray errors;
    std::optional<struct stat> left;
};

// Starts korvel on a settings file that make() puts in place, waits for its window's first screen,
// then ends it with SIGTERM.
Start startOn(const std::function<void(const QString& settingsFile)>& make)
{
    QTemporaryDir home;
    Start start;
    if (!home.isValid())
        return start;
    for (const char* sub : { "run", "config/korvel", "data", "cache" })
        QDir(home.path()).mkpath(QLatin1StringView(sub));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    start.settingsFile = home.filePath(QStringLiteral("config/korvel/korvel.conf"));
    make(start.settingsFile);

    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("KORVEL_CONFIG"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // What the process does is checked here, not what Qt's scene graph leaves behind at exit.
    env.insert(
        QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    QProcess korvel;
    korvel.setProcessEnvironment(env);
    korvel.start(QStringLiteral(KORVEL_EXECUTABLE), { QStringLiteral("--simulated-device") });
    if (!korvel.waitForStarted(10000))
        return start;
    const auto says = [&](const QString& line) {
        start.output += korvel.readAllStandardOutput();
        return QString::fromUtf8(start.output).contains(line);
    };

    start.started
        = korvel::test::waitUntil([&] { return says(QStringLiteral("[AppWindow] MainWindowContent.task")); }, 60000);
    if (korvel.state() == QProcess::Running)
        ::kill(static_cast<pid_t>(korvel.processId()), SIGTERM);
    start.ended = korvel::test::waitUntil([&] { return korvel.state() == QProcess::NotRunning; }, 30000);
    if (!start.ended) {
        korvel.kill();
        korvel.waitForFinished(5000);
    }
    says(QString());
    start.exitStatus = korvel.exitStatus();
    start.exitCode = korvel.exitCode();
    start.errors = korvel.readAllStandardError();
    struct stat info { };
    if (::lstat(QFile::encodeName(start.settingsFile).constData(), &info) == 0)
        start.left = info;
    return start;
}

TEST(SettingsFileStart, AnUnusableSettingsFileIsLeftAloneAndKorvelStartsOnTheDefaults)
{
    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        const char* reason;
        // What is at the settings file's path afterwards: the same as before.
        std::function<bool(const struct stat&)> unchanged;
    };
    const Case cases[] = {
        { "a FIFO", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
            "it is not a regular file", [](const struct stat& info) { return S_ISFIFO(info.st_mode); } },
        // Read whole, it took 2.15 GB at every start (and 4 GiB ended every start with bad_alloc).
        { "1 GiB",
            [](const QString& path) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("[General]\nlaunchAtLogin=false\n");
                ASSERT_TRUE(file.resize(qint64(1) << 30)); // sparse: costs no disk
            },
            "it is 1073741824 bytes, more than the 16777216 a settings file may have",
            [](const struct stat& info) { return S_ISREG(info.st_mode) && info.st_size == qint64(1) << 30; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Start start = startOn(c.make);
        ASSERT_TRUE(start.started) << start.output.toStdString();
        EXPECT_TRUE(QString::fromUtf8(start.output)
                        .contains(QStringLiteral("[Settings] %1 is not used, %2; starting on the defaults")
                                      .arg(start.settingsFile, QLatin1StringView(c.reason))))
            << start.output.toStdString();
        EXPECT_TRUE(start.ended);
        EXPECT_EQ(start.exitStatus, QProcess::NormalExit);
        EXPECT_EQ(start.exitCode, 0) << start.errors.toStdString();
        // Nothing was written in its place either.
        ASSERT_TRUE(start.left.has_value());
        EXPECT_TRUE(c.unchanged(*start.left));
    }
}

} // namespace
