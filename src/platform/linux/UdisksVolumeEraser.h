#pragma once

#include "device/usb/VolumeEraser.h"
#include "platform/linux/UdisksDeviceDisk.h"

#include <QDBusConnection>

namespace korvel {

// Erases the device's disk through udisks2: unmount the volume, write a fresh MBR ("dos")
// partition table, create one FAT32 (LBA) partition formatted vfat with the label "DEVICE", and
// mount it. Before anything is written the disk must prove to be the device's (UdisksDeviceDisk).
class UdisksVolumeEraser final : public VolumeEraser {
public:
    using Locator = UdisksDeviceDisk::Locator;

    static inline const QString Service = UdisksDeviceDisk::Service;

    explicit UdisksVolumeEraser(
        QDBusConnection bus = QDBusConnection::systemBus(), Locator locator = &LinuxUSBUdev::blockDiskOfMount);

protected:
    QCoro::Task<std::expected<Target, FormatError>> diskOfVolume(QString mountPoint) override;
    QCoro::Task<std::expected<QString, FormatError>> eraseDisk(Target target) override;
    QCoro::Task<std::optional<QString>> mountedRoot(QString volume) override;

private:
    UdisksDeviceDisk m_disk;
};

} // namespace korvel
