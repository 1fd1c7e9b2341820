#include "platform/linux/LinuxProcesses.h"

#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvel {

namespace {

QString linkTarget(const QString& link)
{
    QString path = QFileInfo(link).symLinkTarget();
    if (path.endsWith(QStringLiteral(" (deleted)")))
        path.chop(10);
    return path;
}

} // namespace

bool LinuxProcesses::isRunning(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == 0;
}

QString LinuxProcesses::executableOf(qint64 pid)
{
    return linkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
}

QString LinuxProcesses::runningExecutable()
{
    return linkTarget(QStringLiteral("/proc/self/exe"));
}

std::optional<LocalSocketPeer> LinuxProcesses::localSocketPeer(int fd)
{
    ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return std::nullopt;
    return LocalSocketPeer { cred.pid, cred.uid };
}

uint LinuxProcesses::currentUser()
{
    return ::geteuid();
}

LinuxFileLock::Attempt LinuxFileLock::tryLockExclusive(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Attempt::locked;
    return errno == EWOULDBLOCK || errno == EINTR ? Attempt::busy : Attempt::unsupported;
}

LinuxFileLock::Attempt LinuxFileLock::lockExclusive(int fd)
{
    int result;
    do
        result = ::flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result == 0 ? Attempt::locked : Attempt::unsupported;
}

} // namespace korvel
