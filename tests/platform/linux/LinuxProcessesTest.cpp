/*
 * Checks process lookup, socket peer credentials and exclusive file locks against the running
 * kernel, with the test process itself, a forked child, a socket pair and a lock file as subjects.
 * Each test makes its own child or descriptors, so the tests can run in any order.
 */
#include "platform/linux/LinuxProcesses.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korvel;

TEST(LinuxProcesses, TellsLiveProcessesAndTheirProgramsFromEndedOnes)
{
    // A child that has ended and been reaped leaves nothing behind under its pid.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it runs no exit handlers and flushes no buffers it copied
    // from the test process.
    if (child == 0)
        ::_exit(0);
    // An unreaped child stays a zombie that still owns its pid, so this has to come before the
    // checks on it.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);

    EXPECT_TRUE(LinuxProcesses::isRunning(::getpid()));
    EXPECT_FALSE(LinuxProcesses::isRunning(child));
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    EXPECT_EQ(LinuxProcesses::executableOf(::getpid()), self);
    EXPECT_EQ(LinuxProcesses::runningExecutable(), self);
    EXPECT_EQ(LinuxProcesses::executableOf(child), QString());
}

TEST(LinuxProcesses, NamesThePeerOfALocalSocket)
{
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    const auto peer = LinuxProcesses::localSocketPeer(fds[0]);
    ASSERT_TRUE(peer.has_value());
    EXPECT_EQ(peer->pid, ::getpid());
    EXPECT_EQ(peer->uid, LinuxProcesses::currentUser());
    ::close(fds[0]);
    ::close(fds[1]);

    // Not a socket: nothing to vouch for.
    int pipeFds[2];
    ASSERT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
    EXPECT_FALSE(LinuxProcesses::localSocketPeer(pipeFds[0]).has_value());
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST(LinuxFileLock, OneHolderAtATimeUntilItsDescriptorCloses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("lock")));
    const int first = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A second open gives a separate open file description, which is what lets two locks within
    // one process conflict; a dup of the first would share its lock.
    const int second = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(LinuxFileLock::tryLockExclusive(first), LinuxFileLock::Attempt::locked);
    EXPECT_EQ(LinuxFileLock::tryLockExclusive(second), LinuxFileLock::Attempt::busy);
    ::close(first);
    // Closing the first descriptor was the whole release: no unlock call is needed.
    EXPECT_EQ(LinuxFileLock::tryLockExclusive(second), LinuxFileLock::Attempt::locked);
    ::close(second);
}
