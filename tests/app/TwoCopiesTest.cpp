// The single-instance protocol between real korvel processes, each in an isolated runtime folder
// and home, with the offscreen platform and the simulated device.

#include "support/Coro.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class TwoCopiesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* sub : { "run", "config", "data", "cache" })
            ASSERT_TRUE(QDir(home.path()).mkdir(QLatin1StringView(sub)));
        QFile::setPermissions(
            home.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override
    {
        for (auto& p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    QProcess& start(QStringList args)
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        // These runs check what the processes do, not what Qt's scene graph leaves behind at exit
        // (its texture cache forms a cycle the leak checker reports); the components' own leaks are
        // checked in-process by the other suites.
        env.insert(QStringLiteral("ASAN_OPTIONS"),
            env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        args.prepend(QStringLiteral("--simulated-device"));
        auto& p = *processes.emplace_back(std::make_unique<QProcess>());
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.start(QStringLiteral(KORVEL_EXECUTABLE), args);
        EXPECT_TRUE(p.waitForStarted(10000));
        return p;
    }

    // Everything the process wrote to standard output so far.
    QString output(QProcess& p)
    {
        QByteArray& seen = outputs[&p];
        seen += p.readAllStandardOutput();
        return QString::fromUtf8(seen);
    }

    bool waitForLine(QProcess& p, const QString& part)
    {
        return korvel::test::waitUntil([&] { return output(p).contains(part); }, 30000);
    }

    // Running and listening for later copies.
    QProcess& startFirst()
    {
        QProcess& first = start({});
        EXPECT_TRUE(waitForLine(first, QStringLiteral("[AppWindow] MainWindowContent.task")))
            << output(first).toStdString();
        return first;
    }

    bool finishes(QProcess& p)
    {
        return korvel::test::waitUntil([&] { return p.state() == QProcess::NotRunning; }, 30000);
    }

    QTemporaryDir home;
    std::vector<std::unique_ptr<QProcess>> processes;
    std::map<QProcess*, QByteArray> outputs;
};

} // namespace

TEST_F(TwoCopiesTest, SecondCopyShowsTheFirstsWindowAndExits)
{
    QProcess& first = startFirst();
    QProcess& second = start({});
    ASSERT_TRUE(finishes(second));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(output(second).contains(
        QStringLiteral("[SingleInstance] already running (pid %1, %2) — showed its window, quitting")
            .arg(first.processId())
            .arg(QStringLiteral(KORVEL_EXECUTABLE))))
        << output(second).toStdString();
    // The second copy never got as far as the device.
    EXPECT_FALSE(output(second).contains(QStringLiteral("[HID]")));
    EXPECT_TRUE(waitForLine(first, QStringLiteral("[AppWindow] showMainWindow(second-instance)")));
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(TwoCopiesTest, SecondCopyStartedAtLoginQuitsQuietly)
{
    QProcess& first = startFirst();
    QProcess& second = start({ QStringLiteral("--launched-at-login") });
    ASSERT_TRUE(finishes(second));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(output(second).contains(QStringLiteral("— login launch, quitting quietly")))
        << output(second).toStdString();
    korvel::test::waitUntil([] { return false; }, 300);
    EXPECT_FALSE(output(first).contains(QStringLiteral("second-instance")));
}

TEST_F(TwoCopiesTest, StaleSocketOfAKilledCopyDoesNotBlockTheNextStart)
{
    QProcess& killed = startFirst();
    killed.kill(); // SIGKILL: no chance to remove its socket
    ASSERT_TRUE(finishes(killed));
    ASSERT_TRUE(QFile::exists(home.path() + QStringLiteral("/run/korvel/instance")));

    QProcess& next = startFirst();
    EXPECT_EQ(next.state(), QProcess::Running);
    EXPECT_FALSE(output(next).contains(QStringLiteral("[SingleInstance] already running")));

    // And it is the copy a third one now finds.
    QProcess& third = start({ QStringLiteral("--launched-at-login") });
    ASSERT_TRUE(finishes(third));
    EXPECT_TRUE(output(third).contains(QStringLiteral("(pid %1,").arg(next.processId())));

    // SIGTERM takes the one quit path and ends it with status 0.
    ::kill(static_cast<pid_t>(next.processId()), SIGTERM);
    ASSERT_TRUE(finishes(next));
    EXPECT_EQ(next.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
    EXPECT_TRUE(output(next).contains(QStringLiteral("[Launch] quit requested (SIGTERM)")));
}

TEST_F(TwoCopiesTest, RelaunchedCopyWaitsForItsPredecessor)
{
    QProcess& old = startFirst();
    const qint64 oldPid = old.processId();
    // A relaunched copy started while the old one still runs; the old one then ends.
    QProcess& relaunched = start({ QStringLiteral("--wait-for-pid"), QString::number(oldPid) });
    korvel::test::waitUntil([] { return false; }, 500);
    EXPECT_FALSE(output(relaunched).contains(QStringLiteral("[HID]")));
    ::kill(static_cast<pid_t>(oldPid), SIGTERM);
    ASSERT_TRUE(finishes(old));
    ASSERT_TRUE(waitForLine(relaunched, QStringLiteral("[AppWindow] MainWindowContent.task")));
    EXPECT_TRUE(output(relaunched)
                    .contains(QStringLiteral("[SingleInstance] relaunched — previous pid %1 has exited").arg(oldPid)));
    EXPECT_FALSE(output(relaunched).contains(QStringLiteral("already running")));
}
