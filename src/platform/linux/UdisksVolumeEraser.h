#pragma once

#include "device/usb/VolumeEraser.h"
#include "platform/linux/LinuxUsbUdev.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariant>

#include <functional>

namespace korvel {

// Erases the device's disk through udisks2: unmount the volume, write a fresh MBR ("dos")
// partition table, create one FAT32 (LBA) partition formatted vfat with the label "DEVICE", and
// mount it. Before anything is written the disk must prove to be the device's: below a USB
// node with the device's vendor and product ids (udev), and removable (udisks2).
class UdisksVolumeEraser final : public VolumeEraser {
public:
    // The block device mounted at a path, with the disk and USB node above it. Blocking.
    using Locator = std::function<std::optional<LinuxBlockDisk>(const QString& mountPoint)>;

    static inline const QString Service = QStringLiteral("org.freedesktop.UDisks2");

    explicit UdisksVolumeEraser(
        QDBusConnection bus = QDBusConnection::systemBus(), Locator locator = &LinuxUsbUdev::blockDiskOfMount);

protected:
    QCoro::Task<std::expected<Target, FormatError>> diskOfVolume(QString mountPoint) override;
    QCoro::Task<std::expected<QString, FormatError>> eraseDisk(Target target) override;
    QCoro::Task<std::optional<QString>> mountedRoot(QString volume) override;

private:
    QCoro::Task<QDBusMessage> send(QDBusMessage message, int timeoutMs);
    QCoro::Task<std::expected<QVariant, FormatError>> property(QString path, QString interface, QString name);
    QCoro::Task<std::expected<QString, FormatError>> resolve(QString deviceNode);

    QDBusConnection m_bus;
    Locator m_locator;
};

} // namespace korvel
