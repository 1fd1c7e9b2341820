#pragma once

#include "device/usb/FormatError.h"
#include "platform/linux/LinuxUSBUdev.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariant>

#include <expected>
#include <functional>
#include <optional>

namespace korvel {

// The udisks2 objects of the disk under a mounted volume, found only after the disk has proved to
// be the device's: below a USB node with the device's vendor and product ids (udev), and on a
// drive that udisks2 calls removable. Whatever writes to or lets go of the device's disk (erase,
// eject) asks here first.
class UdisksDeviceDisk {
public:
    // The udisks2 names the erase and the eject share with the checks here.
    static inline const QString driveIface = QStringLiteral("org.freedesktop.UDisks2.Drive");
    static inline const QString blockIface = QStringLiteral("org.freedesktop.UDisks2.Block");
    static inline const QString filesystemIface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
    static inline const QString notMountedError = QStringLiteral("org.freedesktop.UDisks2.Error.NotMounted");

    // The block device mounted at a path, with the disk and USB node above it. Blocking.
    using Locator = std::function<std::optional<LinuxBlockDisk>(const QString& mountPoint)>;

    struct Objects {
        QString disk; // the whole disk
        QString volume; // the file system mounted at the mount point
        QString drive;
    };

    static inline const QString Service = QStringLiteral("org.freedesktop.UDisks2");

    UdisksDeviceDisk(QDBusConnection bus, Locator locator);

    // `action` names the refused step in the log line ("erase", "eject"). A disk that is not the
    // device's gives notDeviceDisk; one that cannot be found, diskInfoFailed.
    QCoro::Task<std::expected<Objects, FormatError>> locate(QString mountPoint, QString action);

    static QDBusMessage methodCall(
        const QString& path, const QString& interface, const QString& method, const QVariantList& args);
    QCoro::Task<QDBusMessage> send(QDBusMessage message, int timeoutMs);
    QCoro::Task<std::expected<QVariant, FormatError>> property(QString path, QString interface, QString name);

    static bool failed(const QDBusMessage& reply) { return reply.type() != QDBusMessage::ReplyMessage; }
    static FormatError commandFailed(const QDBusMessage& reply)
    {
        return FormatError::commandFailed(reply.errorMessage());
    }

    // Room for a password prompt of polkit.
    static constexpr int promptTimeoutMs = 2 * 60 * 1000;

private:
    QCoro::Task<std::expected<QString, FormatError>> resolve(QString deviceNode);

    QDBusConnection m_bus;
    Locator m_locator;
};

} // namespace korvel
