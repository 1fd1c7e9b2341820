/*
 * Looks up processes through /proc and kill(), talks over Unix stream sockets, and takes flock()
 * locks. The functions keep no state between calls. A descriptor from connectLocalSocket() belongs
 * to the caller, who can pass it to the peer, send and receive calls and has to close it.
 */
#include "platform/linux/LinuxProcesses.h"

#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace korvel {

namespace {

QString linkTarget(const QString& link)
{
    QString path = QFileInfo(link).symLinkTarget();
    // The kernel appends this ten-character suffix to the link's target once the program file is
    // unlinked, so "/opt/a (deleted)" becomes "/opt/a".
    if (path.endsWith(QStringLiteral(" (deleted)")))
        path.chop(10);
    return path;
}

} // namespace

bool LinuxProcesses::isRunning(qint64 pid)
{
    // Signal 0 delivers nothing; only the existence and permission checks run.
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

qsizetype LinuxProcesses::localSocketPathLimit()
{
    return static_cast<qsizetype>(sizeof sockaddr_un::sun_path);
}

std::optional<int> LinuxProcesses::connectLocalSocket(const QByteArray& path)
{
    sockaddr_un addr {};
    // The path needs a terminating zero: with the 108-byte sun_path of Linux, 107 bytes is the
    // longest accepted. The zero itself comes from the {} above.
    if (path.size() >= localSocketPathLimit())
        return std::nullopt;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return fd;
}

void LinuxProcesses::sendWithoutWaiting(int fd, const QByteArray& bytes)
{
    [[maybe_unused]] const auto sent
        = ::send(fd, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL);
}

std::optional<QByteArray> LinuxProcesses::receiveWithoutWaiting(int fd, qsizetype limit)
{
    // limit has to be above zero, because a zero-length recv() returns 0 and would be taken below
    // for a closed connection.
    QByteArray bytes(limit, Qt::Uninitialized);
    ssize_t got;
    do
        got = ::recv(fd, bytes.data(), static_cast<std::size_t>(limit), MSG_DONTWAIT);
    while (got < 0 && errno == EINTR);
    // Nothing waiting gives an empty array; other errors give none, as a close does.
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    if (got == 0)
        return std::nullopt;
    bytes.truncate(got);
    return bytes;
}

LinuxFileLock::Attempt LinuxFileLock::tryLockExclusive(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Attempt::locked;
    return errno == EWOULDBLOCK || errno == EINTR ? Attempt::busy : Attempt::unsupported;
}

LinuxFileLock::Attempt LinuxFileLock::lockExclusive(int fd)
{
    // A signal handler can interrupt the wait, so EINTR alone starts it over.
    int result;
    do
        result = ::flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result == 0 ? Attempt::locked : Attempt::unsupported;
}

} // namespace korvel
