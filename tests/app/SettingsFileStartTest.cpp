// The korvel executable started on a settings file that is no regular file, in an isolated
// runtime folder and home, with the offscreen platform and the simulated device.

#include "support/Coro.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>

namespace {

TEST(SettingsFileStart, AFIFOAsTheSettingsFileIsLeftAloneAndKorvelStartsOnTheDefaults)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const char* sub : { "run", "config/korvel", "data", "cache" })
        ASSERT_TRUE(QDir(home.path()).mkpath(QLatin1StringView(sub)));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString settingsFile = home.filePath(QStringLiteral("config/korvel/korvel.conf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(settingsFile).constData(), 0600), 0);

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
    ASSERT_TRUE(korvel.waitForStarted(10000));
    QByteArray output;
    const auto says = [&](const QString& line) {
        output += korvel.readAllStandardOutput();
        return QString::fromUtf8(output).contains(line);
    };

    const bool started
        = korvel::test::waitUntil([&] { return says(QStringLiteral("[AppWindow] MainWindowContent.task")); }, 60000);
    const bool running = korvel.state() == QProcess::Running;
    if (running)
        ::kill(static_cast<pid_t>(korvel.processId()), SIGTERM);
    const bool ended = korvel::test::waitUntil([&] { return korvel.state() == QProcess::NotRunning; }, 30000);
    if (!ended) {
        korvel.kill();
        korvel.waitForFinished(5000);
    }
    says(QString());
    ASSERT_TRUE(started) << output.toStdString();
    EXPECT_TRUE(says(QStringLiteral("[Settings] %1 is not used, it is not a regular file; starting on the defaults")
                         .arg(settingsFile)))
        << output.toStdString();
    EXPECT_TRUE(ended);
    EXPECT_EQ(korvel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(korvel.exitCode(), 0) << korvel.readAllStandardError().toStdString();
    // Nothing was written in its place either.
    struct stat info { };
    ASSERT_EQ(::lstat(QFile::encodeName(settingsFile).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

} // namespace
