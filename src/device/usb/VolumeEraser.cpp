/*
 * Runs an erase as a fixed chain of backend steps: find the target, erase it, then look for the
 * new volume until its root is known. A failure in the first two steps ends the run with that
 * step's own error.
 */
#include "device/usb/VolumeEraser.h"

#include "core/Sleep.h"

#include <chrono>

namespace korvel {

using namespace std::chrono_literals;

QCoro::Task<std::expected<QString, FormatError>> VolumeEraser::eraseAndRemount(QString mountPoint, int remountAttempts)
{
    const auto target = co_await diskOfVolume(mountPoint);
    if (!target)
        co_return std::unexpected(target.error());
    const auto volume = co_await eraseDisk(*target);
    if (!volume)
        co_return std::unexpected(volume.error());

    // With 3 attempts the looks are separated by two 1 s waits; with 1, 0 or a negative number
    // there is a single look and no wait.
    const int attempts = remountAttempts >= 2 ? remountAttempts : 1;
    for (int i = 0; i < attempts; ++i) {
        if (i > 0)
            co_await sleepFor(1s);
        const auto root = co_await mountedRoot(*volume);
        if (root && !root->isEmpty())
            co_return *root;
    }
    co_return std::unexpected(FormatError::of(FormatError::Code::remountFailed));
}

} // namespace korvel
