#pragma once

#include "device/usb/USBScanBackend.h"
#include "platform/linux/LinuxUSBUdev.h"
#include "platform/linux/MountinfoTable.h"

#include <functional>

struct statvfs;

namespace korvel {

// The volume tracker's view of a Linux system: the device through udev (by vendor and product
// id, its whole disks below its USB node), mounts from /proc/self/mountinfo, sizes from statvfs.
class LinuxUSBScanBackend final : public USBScanBackend {
public:
    std::optional<USBDeviceMatch> findDevice() override;
    std::optional<quint16> bcdDevice(quint16 productId) override;
    std::optional<QList<MountedVolume>> mountedVolumes() override;
    int probeDirectory(const QString& path) override;
    int createEmptyFileIfMissing(const QString& folder, const QString& name) override;
    std::optional<VolumeCapacity> volumeCapacity(const QString& path) override;

    using BlockLookup = std::function<std::optional<LinuxBlockDisk>(unsigned major, unsigned minor)>;
    // The volumes of a mount table: mounts of a whole file system that a path still reaches, in
    // table order, each with the disk that carries it when it is a block device.
    static QList<MountedVolume> volumesFrom(const QList<MountinfoEntry>& table, const BlockLookup& lookup);
    // Size and free space (what an unprivileged user may still write) of a statvfs() answer, which
    // counts blocks in units of f_frsize, not of f_bsize.
    static VolumeCapacity capacityFrom(const struct statvfs& st);
};

} // namespace korvel
