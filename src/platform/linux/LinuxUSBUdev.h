#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <optional>

namespace korvel {

// A USB device node in sysfs.
struct LinuxUSBNode {
    QString syspath;
    quint16 vendorId = 0;
    quint16 productId = 0;
    std::optional<quint16> bcdDevice;
};

// A block device (a partition or a whole disk) and the disk that carries it.
struct LinuxBlockDisk {
    QString wholeDisk; // kernel name of the whole disk, e.g. sdb
    QString wholeDiskNode; // /dev/sdb
    QString deviceNode; // the block device itself: /dev/sdb1, or /dev/sdb for an unpartitioned disk
    bool removable = false; // removable media, or a disk that sits on USB
    std::optional<LinuxUSBNode> usbDevice; // the closest USB device above the disk
};

// The udev queries of the volume tracker. Every call opens its own udev context, so calls may run
// on any thread.
class LinuxUSBUdev {
public:
    // The first USB device with these ids.
    static std::optional<LinuxUSBNode> findUsbDevice(quint16 vendorId, quint16 productId);
    // Kernel names of the whole disks below a USB device, sorted.
    static QStringList wholeDisksBelow(const QString& usbSyspath);
    // The block device with this number.
    static std::optional<LinuxBlockDisk> blockDisk(dev_t number);
    // The block device mounted at mountPoint (the mount that the path reaches).
    static std::optional<LinuxBlockDisk> blockDiskOfMount(const QString& mountPoint);
};

// Whether a disk sits below one of the device's USB nodes.
bool isDeviceDisk(const LinuxBlockDisk& disk);

} // namespace korvel
