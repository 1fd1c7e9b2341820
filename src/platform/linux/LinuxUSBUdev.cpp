/*
 * Finds USB devices and block disks through libudev and copies what it reads into plain structs,
 * so no udev handle outlives a call. Queries by id or parent run an enumeration and then open
 * results by syspath; a query by device number opens the block device directly. describe() climbs
 * from a block device to its whole disk and on to the USB device above it, and blockDiskOfMount()
 * gets there by way of the mount table.
 */
#include "platform/linux/LinuxUSBUdev.h"

#include "device/protocol/DeviceIds.h"
#include "platform/linux/MountinfoTable.h"

#include <QDir>
#include <QFile>

#include <libudev.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <memory>

namespace korvel {

namespace {

// One deleter serves the three handle types, with overloading picking the matching unref;
// unique_ptr does not call it on null.
struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
};
using Udev = std::unique_ptr<udev, UdevDeleter>;
using UdevDevice = std::unique_ptr<udev_device, UdevDeleter>;
using UdevEnumerate = std::unique_ptr<udev_enumerate, UdevDeleter>;

// libudev returns null for a missing value; that becomes an empty string, which callers can
// compare or parse without a check.
QString text(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

std::optional<quint16> hexAttribute(udev_device* device, const char* name)
{
    bool ok = false;
    // sysfs values can end in a newline, hence the trim: "0a1f\n" reads as 0x0a1f, which is 2591.
    // A missing attribute arrives as an empty string, fails to parse and gives none.
    const quint16 value = text(udev_device_get_sysattr_value(device, name)).trimmed().toUShort(&ok, 16);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<LinuxUSBNode> usbNode(udev_device* usb)
{
    const auto vendor = hexAttribute(usb, "idVendor");
    const auto product = hexAttribute(usb, "idProduct");
    if (!vendor || !product)
        return std::nullopt;
    // A missing bcdDevice leaves just that field empty, while a missing vendor or product id
    // rejects the node above.
    return LinuxUSBNode { text(udev_device_get_syspath(usb)), *vendor, *product, hexAttribute(usb, "bcdDevice") };
}

std::optional<LinuxBlockDisk> describe(udev_device* block)
{
    // The parent is owned by the child: no unref.
    udev_device* disk = block;
    // For sdb1 this climbs to sdb; for sdb itself, disk stays the block device that was passed in.
    if (text(udev_device_get_devtype(block)) == QLatin1String("partition"))
        disk = udev_device_get_parent_with_subsystem_devtype(block, "block", "disk");
    if (!disk || text(udev_device_get_devtype(disk)) != QLatin1String("disk"))
        return std::nullopt;
    LinuxBlockDisk d;
    d.wholeDisk = text(udev_device_get_sysname(disk));
    d.wholeDiskNode = text(udev_device_get_devnode(disk));
    d.deviceNode = text(udev_device_get_devnode(block));
    if (udev_device* usb = udev_device_get_parent_with_subsystem_devtype(disk, "usb", "usb_device"))
        d.usbDevice = usbNode(usb);
    // USB hard disks commonly report 0 in this attribute, so a USB device above the disk is
    // enough.
    d.removable = text(udev_device_get_sysattr_value(disk, "removable")).trimmed() == QLatin1String("1")
        || d.usbDevice.has_value();
    return d;
}

} // namespace

bool isDeviceDisk(const LinuxBlockDisk& disk)
{
    return disk.usbDevice && disk.usbDevice->vendorId == deviceIds::vendorId
        && std::ranges::find(deviceIds::productIds, disk.usbDevice->productId) != deviceIds::productIds.end();
}

std::optional<LinuxUSBNode> LinuxUSBUdev::findUsbDevice(quint16 vendorId, quint16 productId)
{
    Udev u(udev_new());
    if (!u)
        return std::nullopt;
    UdevEnumerate e(udev_enumerate_new(u.get()));
    if (!e)
        return std::nullopt;
    udev_enumerate_add_match_subsystem(e.get(), "usb");
    udev_enumerate_add_match_property(e.get(), "DEVTYPE", "usb_device");
    // The match compares text, and sysfs prints ids as four lowercase hex digits, so 0x1f has to
    // be given as "001f".
    udev_enumerate_add_match_sysattr(e.get(), "idVendor", QString::asprintf("%04x", vendorId).toLatin1().constData());
    udev_enumerate_add_match_sysattr(e.get(), "idProduct", QString::asprintf("%04x", productId).toLatin1().constData());
    if (udev_enumerate_scan_devices(e.get()) < 0)
        return std::nullopt;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e.get()))
    {
        // The list holds only paths; a device unplugged since the scan fails to open and is
        // skipped.
        UdevDevice device(udev_device_new_from_syspath(u.get(), udev_list_entry_get_name(entry)));
        if (!device)
            continue;
        if (auto node = usbNode(device.get()); node && node->vendorId == vendorId && node->productId == productId)
            return node;
    }
    return std::nullopt;
}

QStringList LinuxUSBUdev::wholeDisksBelow(const QString& usbSyspath)
{
    QStringList disks;
    Udev u(udev_new());
    if (!u)
        return disks;
    UdevDevice parent(udev_device_new_from_syspath(u.get(), QFile::encodeName(usbSyspath).constData()));
    UdevEnumerate e(udev_enumerate_new(u.get()));
    if (!parent || !e)
        return disks;
    // The parent match takes in everything below the USB node; the DEVTYPE filter then leaves out
    // partitions.
    udev_enumerate_add_match_parent(e.get(), parent.get());
    udev_enumerate_add_match_subsystem(e.get(), "block");
    udev_enumerate_add_match_property(e.get(), "DEVTYPE", "disk");
    if (udev_enumerate_scan_devices(e.get()) < 0)
        return disks;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(e.get()))
    {
        UdevDevice device(udev_device_new_from_syspath(u.get(), udev_list_entry_get_name(entry)));
        if (device)
            disks << text(udev_device_get_sysname(device.get()));
    }
    disks.sort();
    disks.removeDuplicates();
    return disks;
}

std::optional<LinuxBlockDisk> LinuxUSBUdev::blockDisk(dev_t number)
{
    // Only the device number that the kernel reports for the mount counts: the source text of a
    // mount is free-form (a user's FUSE mount may call itself /dev/sdb1).
    Udev u(udev_new());
    if (!u)
        return std::nullopt;
    UdevDevice block(udev_device_new_from_devnum(u.get(), 'b', number));
    if (!block)
        return std::nullopt;
    return describe(block.get());
}

std::optional<LinuxBlockDisk> LinuxUSBUdev::blockDiskOfMount(const QString& mountPoint)
{
    const auto table = MountinfoTable::readOwn();
    if (!table)
        return std::nullopt;
    const QString wanted = QDir::cleanPath(mountPoint);
    for (const MountinfoEntry& m : MountinfoTable::reachable(*table)) {
        // Both sides are cleaned, so "/media/x/" finds "/media/x". A mount with major 0 has no
        // block device and ends the search with none.
        if (QDir::cleanPath(m.mountPoint) == wanted && m.root == QLatin1String("/"))
            return m.major != 0 ? blockDisk(makedev(m.major, m.minor)) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace korvel
