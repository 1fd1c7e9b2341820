#include "platform/linux/LinuxFileLocks.h"

#include "platform/linux/LinuxProcesses.h"

#include <cerrno>

namespace korvel {

namespace {

// Nothing to do on release: the lock goes with its descriptor. Unlocking by number could reach
// another file that has since been opened under the same number.
class FlockHeld final : public FileLocks::Held { };

} // namespace

std::expected<std::unique_ptr<FileLocks::Held>, int> LinuxFileLocks::lockExclusive(int fd, Wait wait)
{
    const auto attempt = wait == Wait::yes ? LinuxFileLock::lockExclusive(fd) : LinuxFileLock::tryLockExclusive(fd);
    if (attempt == LinuxFileLock::Attempt::locked)
        return std::make_unique<FlockHeld>();
    const int error = errno;
    return std::unexpected(attempt == LinuxFileLock::Attempt::busy ? EWOULDBLOCK : (error ? error : ENOLCK));
}

} // namespace korvel
