#pragma once

#include "device/usb/VolumeEjector.h"
#include "platform/linux/UdisksDeviceDisk.h"

#include <QDBusConnection>

namespace korvel {

// Ejects the device's volume through udisks2: Filesystem.Unmount, then Drive.Eject of its drive
// (PowerOff where the drive cannot eject but can be powered off). Only a disk that proves to be
// the device's (UdisksDeviceDisk) is touched.
class UdisksVolumeEjector final : public VolumeEjector {
public:
    using Locator = UdisksDeviceDisk::Locator;

    explicit UdisksVolumeEjector(
        QDBusConnection bus = QDBusConnection::systemBus(), Locator locator = &LinuxUSBUdev::blockDiskOfMount);

    QCoro::Task<std::expected<void, EjectError>> eject(QString mountPoint) override;

private:
    UdisksDeviceDisk m_disk;
};

} // namespace korvel
