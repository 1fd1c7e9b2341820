// The korvel executable's command line, run as a user runs it from a shell: without a display.

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An exit code of -1 means that the program gave no result of its own. The tests expect 0 or 2, so
// such a run fails them.
struct KorvelRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program to its end and collects its exit code and both output streams. A run that does
// not start, crashes or takes over a minute returns the untouched defaults.
KorvelRun runKorvel(const QStringList& args)
{
    // No display of any kind: what these options do must not need one.
    auto env = QProcessEnvironment::systemEnvironment();
    // Removed from a copy of the environment, so the test process keeps its own. An inherited
    // QT_QPA_PLATFORM=offscreen would hide a program that needs a display.
    for (const char* name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
        env.remove(QString::fromLatin1(name));
    QProcess p;
    p.setProcessEnvironment(env);
    // The arguments go to the program as a list, with no shell in between to split or expand them.
    p.start(QStringLiteral(KORVEL_EXECUTABLE), args);
    KorvelRun run;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        // Waits for the killed process to be gone before the QProcess object is destroyed.
        p.waitForFinished();
        return run;
    }
    run.exitCode = p.exitCode();
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

TEST(CommandLine, HelpAndVersionNeedNoDisplay)
{
    const KorvelRun help = runKorvel({ QStringLiteral("--help") });
    EXPECT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: korvel [options]\n"))) << help.out.toStdString();
    for (const char* option : { "--version", "--simulated-device", "--simulated-firmware=", "--simulated-volume=",
             "--simulated-capacity=", "--simulated-unanswered=", "--launched-at-login", "--wait-for-pid" })
        EXPECT_TRUE(help.out.contains(QLatin1StringView(option))) << option;
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();

    const KorvelRun version = runKorvel({ QStringLiteral("--version") });
    EXPECT_EQ(version.exitCode, 0) << version.err.toStdString();
    // The version is joined in as an adjacent string literal, so KORVEL_VERSION has to be defined
    // with its quotes. The whole output must match, with nothing before or after that line.
    EXPECT_EQ(version.out, QStringLiteral("korvel " KORVEL_VERSION "\n"));
}

TEST(CommandLine, BadOptionsAreRefusedWithExitStatus2)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("missing"));
    struct Case {
        QString arg;
        QString message;
    };
    const Case cases[] = {
        { QStringLiteral("--simulated-firmware=banana"),
            QStringLiteral("korvel: --simulated-firmware wants a version such as 3.0.0 or 1.4") },
        { QStringLiteral("--simulated-volume=") + dir.filePath(QStringLiteral("missing/volume")),
            QStringLiteral("korvel: --simulated-volume: the folder %1 does not exist\n").arg(missing) },
        { QStringLiteral("--simulated-capacity=lots"), QStringLiteral("korvel: --simulated-capacity wants a size") },
        { QStringLiteral("--simulated-devise"), QStringLiteral("korvel: unknown option: --simulated-devise\n") },
    };
    for (const auto& c : cases) {
        const KorvelRun run = runKorvel({ c.arg });
        EXPECT_EQ(run.exitCode, 2) << c.arg.toStdString() << ": " << run.err.toStdString();
        // The start names the problem and the end points to the help. What lies between is left
        // open, such as further wording about a size.
        EXPECT_TRUE(run.err.startsWith(c.message)) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith(QStringLiteral("Try 'korvel --help'.\n"))) << run.err.toStdString();
        // Errors go to the error stream alone, so a script reading standard output gets nothing.
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
}

} // namespace
