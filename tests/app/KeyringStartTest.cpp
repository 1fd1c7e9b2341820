// The real korvel program starting against a Secret Service on a session bus of the test's own:
// one that stores, one that refuses, one that never answers. Korvel is ended with SIGTERM while
// it still waits for the keyring's first answer, and once the start is over.

#include "support/Coro.h"
#include "support/FakeSecretService.h"
#include "support/PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using korvel::test::FakeSecretService;
using Behaviour = FakeSecretService::Behaviour;

const QString keychainService = QStringLiteral("com.kvt.qrt4410.keyring-test");

// How long the program may take for a step: the sanitized build on a busy machine is slow to
// start. A step that works never comes near this.
constexpr int patienceMs = 90000;

class KeyringStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* sub : { "run", "config/korvel", "data", "cache" })
            ASSERT_TRUE(QDir(home.path()).mkpath(QLatin1StringView(sub)));
        QFile::setPermissions(
            home.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Korvel's own settings: the account a previous run signed in with; its token is in the
        // keyring, under the entry this configuration names.
        QFile settings(home.path() + QStringLiteral("/config/korvel/korvel.conf"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[keychain]\nservice=" + keychainService.toUtf8()
            + "\n\n[General]\nauth_user=\"{\\\"id\\\":7,\\\"email\\\":\\\"ann@example.com\\\"}\"\n"
              "auth_login_method=email\n");
    }

    void TearDown() override
    {
        if (korvel.state() != QProcess::NotRunning) {
            korvel.kill();
            korvel.waitForFinished(5000);
        }
    }

    void startKorvel(const QString& busAddress)
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/run"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        env.remove(QStringLiteral("KORVEL_CONFIG"));
        for (const char* variable :
            { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION" })
            env.remove(QLatin1StringView(variable));
        // What the program does is checked here, and its memory errors; its leaks are checked
        // in-process by the other tests (Qt's scene graph leaves a cycle behind at exit).
        env.insert(QStringLiteral("ASAN_OPTIONS"),
            env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
        korvel.setProcessEnvironment(env);
        korvel.setProcessChannelMode(QProcess::SeparateChannels);
        korvel.start(QStringLiteral(KORVEL_EXECUTABLE), { QStringLiteral("--simulated-device") });
        ASSERT_TRUE(korvel.waitForStarted(10000));
    }

    QString output()
    {
        seen += korvel.readAllStandardOutput();
        return QString::fromUtf8(seen);
    }
    QString errors()
    {
        seenErrors += korvel.readAllStandardError();
        return QString::fromUtf8(seenErrors);
    }
    bool waitForLine(const QString& part)
    {
        return korvel::test::waitUntil([&] { return output().contains(part); }, patienceMs);
    }

    // SIGTERM, then the end: status 0 through the one quit path, and no memory error on the way.
    void terminateAndExpectACleanEnd()
    {
        ::kill(static_cast<pid_t>(korvel.processId()), SIGTERM);
        ASSERT_TRUE(korvel::test::waitUntil([&] { return korvel.state() == QProcess::NotRunning; }, patienceMs))
            << output().toStdString();
        EXPECT_EQ(korvel.exitStatus(), QProcess::NormalExit) << errors().toStdString();
        EXPECT_EQ(korvel.exitCode(), 0) << errors().toStdString() << output().toStdString();
        EXPECT_TRUE(output().contains(QStringLiteral("[Launch] quit requested (SIGTERM)"))) << output().toStdString();
        EXPECT_FALSE(errors().contains(QStringLiteral("Sanitizer"))) << errors().toStdString();
        EXPECT_FALSE(errors().contains(QStringLiteral("runtime error"))) << errors().toStdString();
    }

    QTemporaryDir home;
    QProcess korvel;
    QByteArray seen;
    QByteArray seenErrors;
};

} // namespace

// SIGTERM while the restore waits for the keyring's first answer: the window is already up, and
// the quit ends Korvel at once, whatever the keyring answers afterwards (or never).
TEST_F(KeyringStart, SigtermWhileTheKeyringIsAskedEndsCleanly)
{
    for (const Behaviour behaviour : { Behaviour::stores, Behaviour::refuses, Behaviour::neverAnswers }) {
        SCOPED_TRACE(int(behaviour));
        seen.clear();
        seenErrors.clear();
        korvel::test::PrivateBus bus;
        if (!bus.isUp())
            GTEST_SKIP() << "dbus-daemon is not installed";
        FakeSecretService keyring(bus.connect(QStringLiteral("secret-service")), behaviour);
        ASSERT_TRUE(keyring.isRegistered());
        keyring.addItem(QStringLiteral("session-token"), keychainService, "stored-session-token");
        keyring.hold();
        ASSERT_NO_FATAL_FAILURE(startKorvel(bus.address()));
        ASSERT_TRUE(korvel::test::waitUntil([&] { return keyring.calls() > 0; }, patienceMs)) << output().toStdString();
        // Nothing waits for the keyring before the window opens: the window's start task runs
        // while the keyring has not answered (a keyring call gives up only after 10 s).
        ASSERT_TRUE(waitForLine(QStringLiteral("[AppWindow] MainWindowContent.task"))) << output().toStdString();
        const qsizetype restored = output().indexOf(QStringLiteral("stored session restored"));
        EXPECT_TRUE(restored < 0 || restored > output().indexOf(QStringLiteral("[AppWindow] MainWindowContent.task")))
            << output().toStdString();

        ::kill(static_cast<pid_t>(korvel.processId()), SIGTERM);
        ASSERT_TRUE(waitForLine(QStringLiteral("[Launch] quit requested (SIGTERM)")));
        // The keyring's answer comes after the quit (a keyring that never answers keeps the call).
        keyring.release();
        ASSERT_TRUE(korvel::test::waitUntil([&] { return korvel.state() == QProcess::NotRunning; }, patienceMs))
            << output().toStdString();
        EXPECT_EQ(korvel.exitStatus(), QProcess::NormalExit) << errors().toStdString();
        EXPECT_EQ(korvel.exitCode(), 0) << errors().toStdString() << output().toStdString();
        EXPECT_FALSE(errors().contains(QStringLiteral("Sanitizer"))) << errors().toStdString();
        EXPECT_FALSE(errors().contains(QStringLiteral("runtime error"))) << errors().toStdString();
    }
}

// The keyring answers: one that stores gives back the session, one that refuses leaves Korvel
// signed out. Either way SIGTERM afterwards ends Korvel cleanly.
TEST_F(KeyringStart, TheStoredSessionComesBackFromAKeyringThatAnswers)
{
    struct Case {
        Behaviour behaviour;
        const char* restored;
    };
    for (const Case& c : { Case { Behaviour::stores, "[Launch] stored session restored: signed in" },
             Case { Behaviour::refuses, "[Launch] stored session restored: signed out" } }) {
        SCOPED_TRACE(c.restored);
        seen.clear();
        seenErrors.clear();
        korvel::test::PrivateBus bus;
        if (!bus.isUp())
            GTEST_SKIP() << "dbus-daemon is not installed";
        FakeSecretService keyring(bus.connect(QStringLiteral("secret-service")), c.behaviour);
        ASSERT_TRUE(keyring.isRegistered());
        keyring.addItem(QStringLiteral("session-token"), keychainService, "stored-session-token");
        ASSERT_NO_FATAL_FAILURE(startKorvel(bus.address()));
        ASSERT_TRUE(waitForLine(QLatin1StringView(c.restored))) << output().toStdString();
        // The token itself is never written out.
        EXPECT_FALSE(output().contains(QStringLiteral("stored-session-token")));
        terminateAndExpectACleanEnd();
    }
}
