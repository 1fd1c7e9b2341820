#pragma once

#include <QString>

#include <optional>

namespace korvel {

// The other end of a local (Unix) socket, as the kernel vouches for it.
struct LocalSocketPeer {
    qint64 pid = 0;
    uint uid = 0;
};

// Processes of this computer, as the single-instance check and the relaunch look at them.
class LinuxProcesses {
public:
    // The process exists (kill(pid, 0) succeeds).
    static bool isRunning(qint64 pid);
    // The path of a process's program; "" when unknown. A program file that an update replaced
    // is named by its path, which now holds the new copy.
    static QString executableOf(qint64 pid);
    // The same for this process.
    static QString runningExecutable();
    // The process and user at the other end of a connected local socket; none when unreadable.
    static std::optional<LocalSocketPeer> localSocketPeer(int fd);
    // This process's effective user.
    static uint currentUser();
    // The longest path (in bytes, with its terminating zero) a local socket's address holds.
    static qsizetype localSocketPathLimit();
    // A stream connection to the local socket at `path`; none when nobody listens there.
    static std::optional<int> connectLocalSocket(const QByteArray& path);
    // Sends what fits at once on a connected socket, never raising SIGPIPE.
    static void sendWithoutWaiting(int fd, const QByteArray& bytes);
    // What has arrived on a connected socket, up to `limit` bytes, without waiting: empty when
    // nothing has; none once the other end has closed it (or it failed).
    static std::optional<QByteArray> receiveWithoutWaiting(int fd, qsizetype limit);
};

// An advisory lock on an open file, held until the descriptor is closed.
class LinuxFileLock {
public:
    enum class Attempt {
        locked,
        busy, // another descriptor holds it (or a signal interrupted the attempt): try again
        unsupported, // the file system has no locks
    };
    // Tries once to take the lock exclusively, without waiting.
    static Attempt tryLockExclusive(int fd);
    // Takes the lock exclusively, waiting while another descriptor holds it.
    static Attempt lockExclusive(int fd);
};

} // namespace korvel
