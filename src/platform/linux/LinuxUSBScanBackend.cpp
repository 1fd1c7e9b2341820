/*
 * Joins udev lookups, the process's mount table and statvfs() into the answers the volume tracker
 * asks for. findDevice() yields a product id and the kernel names of the disks below that device;
 * mountedVolumes() names disks the same way, so the two can be matched. Nothing is cached here, so
 * a device may come or go between two calls.
 */
#include "platform/linux/LinuxUSBScanBackend.h"

#include "device/protocol/DeviceIds.h"
#include "device/usb/VolumeFiles.h"

#include <QDir>
#include <QFile>

#include <sys/statvfs.h>
#include <sys/sysmacros.h>

namespace korvel {

std::optional<USBDeviceMatch> LinuxUSBScanBackend::findDevice()
{
    // A device in storage mode wins over a dual-mode one.
    for (const quint16 productId : { deviceIds::storageModeProductId, deviceIds::hidProductId }) {
        // The disk list can be empty, since a USB node without block devices still counts as a
        // match.
        if (const auto node = LinuxUSBUdev::findUsbDevice(deviceIds::vendorId, productId))
            return USBDeviceMatch { productId, LinuxUSBUdev::wholeDisksBelow(node->syspath) };
    }
    return std::nullopt;
}

std::optional<quint16> LinuxUSBScanBackend::bcdDevice(quint16 productId)
{
    // None covers both an absent device and one whose bcdDevice attribute cannot be read.
    if (const auto node = LinuxUSBUdev::findUsbDevice(deviceIds::vendorId, productId))
        return node->bcdDevice;
    return std::nullopt;
}

std::optional<QList<MountedVolume>> LinuxUSBScanBackend::mountedVolumes()
{
    const auto table = MountinfoTable::readOwn();
    if (!table)
        return std::nullopt;
    // The lookup is passed in as a function, so volumesFrom() itself makes no udev query.
    return volumesFrom(
        *table, [](unsigned major, unsigned minor) { return LinuxUSBUdev::blockDisk(makedev(major, minor)); });
}

QList<MountedVolume> LinuxUSBScanBackend::volumesFrom(const QList<MountinfoEntry>& table, const BlockLookup& lookup)
{
    QList<MountedVolume> volumes;
    for (const MountinfoEntry& m : MountinfoTable::reachable(table)) {
        // A bind mount of a folder inside a file system is not a volume root.
        if (m.root != QLatin1String("/"))
            continue;
        // These defaults stay when no disk is found for the mount, and the volume is still listed.
        MountedVolume v { QDir::cleanPath(m.mountPoint), std::nullopt, std::nullopt, false };
        // Major 0 is the kernel's number for file systems without a block device.
        if (m.major != 0) {
            if (const auto disk = lookup(m.major, m.minor)) {
                v.wholeDisk = disk->wholeDisk;
                v.removable = disk->removable;
                v.onDevice = isDeviceDisk(*disk);
            }
        }
        volumes.append(std::move(v));
    }
    return volumes;
}

int LinuxUSBScanBackend::probeDirectory(const QString& path)
{
    return VolumeFiles::probeDirectory(path);
}

int LinuxUSBScanBackend::createEmptyFileIfMissing(const QString& folder, const QString& name)
{
    return VolumeFiles::createEmptyFileIfMissing(folder, name);
}

std::optional<VolumeCapacity> LinuxUSBScanBackend::volumeCapacity(const QString& path)
{
    struct statvfs st { };
    if (::statvfs(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return capacityFrom(st);
}

VolumeCapacity LinuxUSBScanBackend::capacityFrom(const struct statvfs& st)
{
    // Widened before multiplying, so the products are computed in 64 bits: 1,000 blocks of 4,096
    // bytes give 4,096,000.
    const auto unit = static_cast<qint64>(st.f_frsize);
    return { static_cast<qint64>(st.f_blocks) * unit, static_cast<qint64>(st.f_bavail) * unit };
}

} // namespace korvel
