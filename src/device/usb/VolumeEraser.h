#pragma once

#include "device/usb/FormatError.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <expected>
#include <optional>

namespace korvel {

// Erases the disk under the device volume as one FAT volume named "DEVICE" on an MBR partition
// map and waits for the new volume to mount. The steps are the platform's; the order and the
// remount wait are common to every platform. Called on the GUI thread; never blocks it.
class VolumeEraser {
public:
    // What the erase works on, in the backend's own terms (for udisks2: object paths).
    struct Target {
        QString disk; // the whole disk to erase
        QString volume; // the file system mounted at the mount point
    };

    virtual ~VolumeEraser() = default;

    // Erases the disk of the volume mounted at mountPoint, then looks for the new volume once
    // right away and, for remountAttempts of 2 or more, that many times in all, 1 s apart on the
    // application clock. Returns the new volume's root.
    QCoro::Task<std::expected<QString, FormatError>> eraseAndRemount(QString mountPoint, int remountAttempts);

    static constexpr const char* volumeLabel = "DEVICE";

protected:
    // Finds the disk that carries the volume mounted at mountPoint and proves that it is the
    // device's; a disk that is not is refused with notDeviceDisk.
    virtual QCoro::Task<std::expected<Target, FormatError>> diskOfVolume(QString mountPoint) = 0;
    // Erases the disk; returns the backend's handle of the new volume.
    virtual QCoro::Task<std::expected<QString, FormatError>> eraseDisk(Target target) = 0;
    // One look for the new volume: its root when it is mounted (mounting it if the platform
    // leaves that to the caller), none otherwise.
    virtual QCoro::Task<std::optional<QString>> mountedRoot(QString volume) = 0;
};

} // namespace korvel
