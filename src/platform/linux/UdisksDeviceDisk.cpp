/*
 * Finds the udisks2 objects behind a mount point and refuses a disk that fails the checks.
 * locate() runs the blocking lookup through runBlocking(), checks that the disk is the device's,
 * turns both device nodes into object paths with resolve(), then follows the disk to its drive
 * with property() and asks whether that is removable. The D-Bus calls go through send(), and an
 * error at one step ends the chain before the next.
 */
#include "platform/linux/UdisksDeviceDisk.h"

#include "core/Blocking.h"
#include "core/Log.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>

namespace korvel {

namespace {
const QString managerPath = QStringLiteral("/org/freedesktop/UDisks2/Manager");
const QString managerIface = QStringLiteral("org.freedesktop.UDisks2.Manager");
const QString driveProperty = QStringLiteral("Drive");
const QString removableProperty = QStringLiteral("Removable");
} // namespace

UdisksDeviceDisk::UdisksDeviceDisk(QDBusConnection bus, Locator locator)
    : m_bus(std::move(bus))
    , m_locator(std::move(locator))
{
}

QDBusMessage UdisksDeviceDisk::methodCall(
    const QString& path, const QString& interface, const QString& method, const QVariantList& args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, path, interface, method);
    message.setArguments(args);
    return message;
}

QCoro::Task<QDBusMessage> UdisksDeviceDisk::send(QDBusMessage message, int timeoutMs)
{
    // A timeout also comes back as an error message, so callers need only test the result with
    // failed().
    QDBusPendingCall pending = m_bus.asyncCall(message, timeoutMs);
    co_return co_await pending;
}

QCoro::Task<std::expected<QVariant, FormatError>> UdisksDeviceDisk::property(
    QString path, QString interface, QString name)
{
    const QDBusMessage request = methodCall(
        path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), { interface, name });
    const QDBusMessage reply = co_await send(request, promptTimeoutMs);
    if (failed(reply))
        co_return std::unexpected(commandFailed(reply));
    // Get wraps its result in a D-Bus variant, which is taken off here. A reply without arguments
    // gives an invalid QVariant, which locate() then reads as an empty path or as false.
    co_return reply.arguments().value(0).value<QDBusVariant>().variant();
}

QCoro::Task<std::expected<QString, FormatError>> UdisksDeviceDisk::resolve(QString deviceNode)
{
    QVariantMap devspec;
    devspec.insert(QStringLiteral("path"), deviceNode);
    const QDBusMessage request
        = methodCall(managerPath, managerIface, QStringLiteral("ResolveDevice"), { devspec, QVariantMap() });
    const QDBusMessage reply = co_await send(request, promptTimeoutMs);
    if (failed(reply))
        co_return std::unexpected(commandFailed(reply));
    const auto objects = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().value(0));
    // A successful reply can still list no match, so an empty list is an error of its own.
    if (objects.isEmpty())
        co_return std::unexpected(FormatError::of(FormatError::Code::diskInfoFailed));
    co_return objects.first().path();
}

QCoro::Task<std::expected<UdisksDeviceDisk::Objects, FormatError>> UdisksDeviceDisk::locate(
    QString mountPoint, QString action)
{
    // The closure holds its own copies of the locator and the path and does not reach back into
    // this object while it runs.
    auto find = [locator = m_locator, mountPoint] { return locator(mountPoint); };
    const std::optional<LinuxBlockDisk> disk = co_await runBlocking(std::move(find));
    if (!disk)
        co_return std::unexpected(FormatError::of(FormatError::Code::diskInfoFailed));
    // Checked before the first D-Bus call, so a foreign disk is refused without asking udisks2
    // about it.
    if (!isDeviceDisk(*disk)) {
        log::tagged("USB",
            QStringLiteral("refusing to %1 %2: it is not the device's disk")
                .arg(action, log::outside(disk->wholeDiskNode)));
        co_return std::unexpected(FormatError::of(FormatError::Code::notDeviceDisk));
    }

    const auto diskObject = co_await resolve(disk->wholeDiskNode);
    if (!diskObject)
        co_return std::unexpected(diskObject.error());
    // The disk and the mounted volume can be different nodes, such as /dev/sdb and /dev/sdb1: an
    // erase formats the first, an unmount takes the second.
    const auto volumeObject = co_await resolve(disk->deviceNode);
    if (!volumeObject)
        co_return std::unexpected(volumeObject.error());

    const auto drive = co_await property(*diskObject, blockIface, driveProperty);
    if (!drive)
        co_return std::unexpected(drive.error());
    const QString drivePath = drive->value<QDBusObjectPath>().path();
    bool removable = false;
    // udisks2 gives "/" for a block device without a drive. The flag then stays false and the disk
    // is refused below as notDeviceDisk.
    if (!drivePath.isEmpty() && drivePath != QLatin1String("/")) {
        const auto flag = co_await property(drivePath, driveIface, removableProperty);
        if (!flag)
            co_return std::unexpected(flag.error());
        removable = flag->toBool();
    }
    if (!removable) {
        log::tagged("USB",
            QStringLiteral("refusing to %1 %2: the drive is not removable")
                .arg(action, log::outside(disk->wholeDiskNode)));
        co_return std::unexpected(FormatError::of(FormatError::Code::notDeviceDisk));
    }
    co_return Objects { *diskObject, *volumeObject, drivePath };
}

} // namespace korvel
