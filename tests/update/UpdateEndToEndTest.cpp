/*
 * Carries out a whole update with two real processes. The parent test lays out an old install
 * folder, serves a signed newer release from a local server, and starts this same test program
 * again, filtered to the child test. The child checks, downloads and installs the release, then
 * launches the installed program with its own process id and ends. That program, a shell script,
 * waits for the id to disappear and writes it to a marker file, which the parent compares with the
 * id of the child it started. Settings reach the child through environment variables.
 */
#include "support/Coro.h"
#include "support/InProcessFileLocks.h"
#include "support/IsolatedSettings.h"
#include "support/LocalMakerServer.h"

#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "net/ServerConnection.h"
#include "update/AppUpdateInstaller.h"
#include "update/AppUpdateManager.h"
#include "update/ReleaseSignature.h"
#include "update/UpdateDownloader.h"
#include "update/testing/ReleaseFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace korvel::test {
namespace {

// The new release's program: once the copy it replaces has ended, it leaves a marker holding that
// copy's process id.
const QByteArray standIn = "#!/bin/sh\n"
                           "[ \"$1\" = --wait-for-pid ] || exit 2\n"
                           "while kill -0 \"$2\" 2>/dev/null; do sleep 0.05; done\n"
                           "echo \"$2\" > \"$KORVEL_TEST_MARKER\"\n";

// Gives an empty array for a file that does not exist yet, so the marker can be polled before the
// new copy has made it.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The old copy: checks the local maker server, downloads and installs its release over the install
// folder it is told about, and relaunches the installed program as the shell does. Run only as the
// child of the test below.
TEST(UpdateEndToEnd, Child)
{
    // Unset in an ordinary run of the whole test program, where this test has nothing to work on
    // and skips itself.
    const QString server = qEnvironmentVariable("KORVEL_TEST_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "runs as the child of TheNewCopyTakesOverOnceTheOldOneHasEnded";
    IsolatedSettings settings;
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    QNetworkAccessManager network;
    ServerConnection connection(network, ServerAddresses { server, {} });
    UpdateDownloader downloader(network);
    InProcessFileLocks locks;
    PrivateWorkFolder work(qEnvironmentVariable("KORVEL_TEST_WORK"), locks);
    AppUpdateInstaller::Settings install;
    // The parent makes a new key pair for each run, so the public half has to be handed over for
    // the release's signature to be accepted.
    install.rules.trustedKeys = decodeReleaseKeys({ qEnvironmentVariable("KORVEL_TEST_KEY") });
    install.rules.runningVersion = QStringLiteral("1.0.0");
    install.executablePath = qEnvironmentVariable("KORVEL_TEST_EXECUTABLE");
    bool relaunched = false;
    AppUpdateInstaller installer(install, work, [&](const QString& executable) {
        // Detached, because the new program has to outlive this process: it does nothing until the
        // id passed here is gone.
        relaunched = QProcess::startDetached(
            executable, { QStringLiteral("--wait-for-pid"), QString::number(QCoreApplication::applicationPid()) });
        return relaunched;
    });
    AppUpdateManager manager(connection, downloader, work, &installer);

    ASSERT_TRUE(finish(manager.checkForUpdates()).has_value());
    ASSERT_EQ(manager.state(), AppUpdateManager::State::available);
    manager.downloadAndInstall();
    // Also ends on a failure, so that a broken install reports its text at once instead of after
    // the full minute.
    ASSERT_TRUE(waitUntil([&] { return relaunched || manager.state() == AppUpdateManager::State::failed; }, 60000));
    EXPECT_TRUE(relaunched) << qPrintable(manager.failureText());
    // A successful relaunch leaves the state at installing; what completes the takeover is the end
    // of this process.
    EXPECT_EQ(manager.state(), AppUpdateManager::State::installing);
}

TEST(UpdateEndToEnd, TheNewCopyTakesOverOnceTheOldOneHasEnded)
{
    log::Silence quiet;
    QTemporaryDir root;
    const QString install = root.filePath(QStringLiteral("install"));
    const QString executable = install + QStringLiteral("/korvel");
    const QString marker = root.filePath(QStringLiteral("marker"));
    ASSERT_TRUE(QDir().mkpath(install + QStringLiteral("/resources")));
    // The old program exits without writing a marker, so a marker can only come from the new one.
    // Both files have contents that differ from the release's, which shows whether each was
    // replaced.
    for (const auto& [path, bytes] : { std::pair { executable, QByteArray("#!/bin/sh\nexit 0\n") },
             std::pair { install + QStringLiteral("/resources/cities.sqlite"), QByteArray("old cities") } }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ::chmod(QFile::encodeName(executable).constData(), 0755);

    const auto key = fixtures::ReleaseSigningKey::generate();
    const QList<fixtures::ReleaseFile> files { { QStringLiteral("korvel"), standIn, 0755 },
        { QStringLiteral("resources/cities.sqlite"), "new cities", 0644 } };
    // Encoded once: the bytes that are signed must be the very bytes packed into the archive, or
    // the signature would not match.
    const QByteArray manifest = fixtures::releaseManifest(QStringLiteral("1.1.0"), files).encode();
    LocalMakerServer server;
    server->appRelease().offer(maker::AppRelease::Offer { .version = QStringLiteral("1.1.0") });
    server->appRelease().setArchive(fixtures::releaseZip(manifest, key.sign(manifest), files).bytes());

    QProcess child;
    // Starts from the parent's own environment, so that the child and the script it launches still
    // find things such as PATH.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KORVEL_TEST_SERVER"), server.baseAddress());
    environment.insert(QStringLiteral("KORVEL_TEST_WORK"), root.filePath(QStringLiteral("work")));
    environment.insert(QStringLiteral("KORVEL_TEST_KEY"), key.publicKeyBase64());
    environment.insert(QStringLiteral("KORVEL_TEST_EXECUTABLE"), executable);
    // The child never reads this one. It passes down to the script, which inherits the child's
    // environment when launched.
    environment.insert(QStringLiteral("KORVEL_TEST_MARKER"), marker);
    child.setProcessEnvironment(environment);
    // Errors of the child appear directly in this test's output, while its standard output is kept
    // for the check on the result.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=UpdateEndToEnd.Child") });
    ASSERT_TRUE(child.waitForStarted());
    // Read while the child is running, since QProcess reports 0 once it has ended.
    const qint64 childPid = child.processId();

    // The limit is longer than the child's own 60 s wait, so a stuck update is reported by the
    // child first. Once QProcess sees the end it has also reaped the child, and the script's kill
    // -0 stops finding the id.
    ASSERT_TRUE(waitUntil([&] { return child.state() == QProcess::NotRunning; }, 120000));
    const QByteArray output = child.readAllStandardOutput();
    ASSERT_EQ(child.exitCode(), 0) << output.constData();
    // A skipped test, or a filter that matches nothing, exits with 0 as well; this line appears
    // only if the child test really ran and passed.
    ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();

    // The shell makes the file before it writes the line: the marker counts once its line is whole.
    ASSERT_TRUE(waitUntil([&] { return contentsOf(marker).endsWith('\n'); }, 20000)) << "the new copy never took over";
    EXPECT_EQ(contentsOf(marker).trimmed(), QByteArray::number(childPid));
    EXPECT_EQ(contentsOf(executable), standIn);
    EXPECT_EQ(contentsOf(install + QStringLiteral("/resources/cities.sqlite")), QByteArray("new cities"));
}

} // namespace
} // namespace korvel::test
