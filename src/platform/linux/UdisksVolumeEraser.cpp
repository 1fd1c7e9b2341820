#include "platform/linux/UdisksVolumeEraser.h"

#include "core/Blocking.h"
#include "core/Log.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFile>

namespace korvel {

namespace {

const QString managerPath = QStringLiteral("/org/freedesktop/UDisks2/Manager");
const QString managerIface = QStringLiteral("org.freedesktop.UDisks2.Manager");
const QString blockIface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString driveIface = QStringLiteral("org.freedesktop.UDisks2.Drive");
const QString tableIface = QStringLiteral("org.freedesktop.UDisks2.PartitionTable");
const QString filesystemIface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString notMounted = QStringLiteral("org.freedesktop.UDisks2.Error.NotMounted");
const QString driveProperty = QStringLiteral("Drive");
const QString removableProperty = QStringLiteral("Removable");
const QString mountPointsProperty = QStringLiteral("MountPoints");

// Room for a password prompt of polkit, and for mkfs on a large card.
constexpr int promptTimeoutMs = 2 * 60 * 1000;
constexpr int formatTimeoutMs = 10 * 60 * 1000;

QDBusMessage methodCall(const QString& path, const QString& iface, const QString& method, const QVariantList& args)
{
    QDBusMessage m = QDBusMessage::createMethodCall(UdisksVolumeEraser::Service, path, iface, method);
    m.setArguments(args);
    return m;
}

bool failed(const QDBusMessage& reply)
{
    return reply.type() != QDBusMessage::ReplyMessage;
}

FormatError commandFailed(const QDBusMessage& reply)
{
    return FormatError::commandFailed(reply.errorMessage());
}

// udisks2 writes mount points as NUL-terminated byte strings ("aay").
QStringList mountPoints(const QVariant& value)
{
    QByteArrayList raw;
    if (value.canConvert<QDBusArgument>()) {
        const auto arg = value.value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            QByteArray bytes;
            arg >> bytes;
            raw << bytes;
        }
        arg.endArray();
    } else if (value.canConvert<QByteArrayList>()) {
        raw = value.value<QByteArrayList>();
    }
    QStringList paths;
    for (QByteArray bytes : raw) {
        while (bytes.endsWith('\0'))
            bytes.chop(1);
        if (!bytes.isEmpty())
            paths << QFile::decodeName(bytes);
    }
    return paths;
}

} // namespace

UdisksVolumeEraser::UdisksVolumeEraser(QDBusConnection bus, Locator locator)
    : m_bus(std::move(bus))
    , m_locator(std::move(locator))
{
}

QCoro::Task<QDBusMessage> UdisksVolumeEraser::send(QDBusMessage message, int timeoutMs)
{
    QDBusPendingCall pending = m_bus.asyncCall(message, timeoutMs);
    co_return co_await pending;
}

QCoro::Task<std::expected<QVariant, FormatError>> UdisksVolumeEraser::property(
    QString path, QString interface, QString name)
{
    QDBusMessage request = QDBusMessage::createMethodCall(
        Service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    request.setArguments({ interface, name });
    const QDBusMessage reply = co_await send(request, promptTimeoutMs);
    if (failed(reply))
        co_return std::unexpected(commandFailed(reply));
    co_return reply.arguments().value(0).value<QDBusVariant>().variant();
}

QCoro::Task<std::expected<QString, FormatError>> UdisksVolumeEraser::resolve(QString deviceNode)
{
    QVariantMap devspec;
    devspec.insert(QStringLiteral("path"), deviceNode);
    const QDBusMessage request
        = methodCall(managerPath, managerIface, QStringLiteral("ResolveDevice"), { devspec, QVariantMap() });
    const QDBusMessage reply = co_await send(request, promptTimeoutMs);
    if (failed(reply))
        co_return std::unexpected(commandFailed(reply));
    const auto objects = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().value(0));
    if (objects.isEmpty())
        co_return std::unexpected(FormatError::of(FormatError::Code::diskInfoFailed));
    co_return objects.first().path();
}

QCoro::Task<std::expected<VolumeEraser::Target, FormatError>> UdisksVolumeEraser::diskOfVolume(QString mountPoint)
{
    auto locate = [locator = m_locator, mountPoint] { return locator(mountPoint); };
    const std::optional<LinuxBlockDisk> disk = co_await runBlocking(std::move(locate));
    if (!disk)
        co_return std::unexpected(FormatError::of(FormatError::Code::diskInfoFailed));
    if (!isDeviceDisk(*disk)) {
        log::tagged(
            "USB", QStringLiteral("refusing to erase %1: it is not the device's disk").arg(disk->wholeDiskNode));
        co_return std::unexpected(FormatError::of(FormatError::Code::notDeviceDisk));
    }

    const auto diskObject = co_await resolve(disk->wholeDiskNode);
    if (!diskObject)
        co_return std::unexpected(diskObject.error());
    const auto volumeObject = co_await resolve(disk->deviceNode);
    if (!volumeObject)
        co_return std::unexpected(volumeObject.error());

    const auto drive = co_await property(*diskObject, blockIface, driveProperty);
    if (!drive)
        co_return std::unexpected(drive.error());
    const QString drivePath = drive->value<QDBusObjectPath>().path();
    bool removable = false;
    if (!drivePath.isEmpty() && drivePath != QLatin1String("/")) {
        const auto flag = co_await property(drivePath, driveIface, removableProperty);
        if (!flag)
            co_return std::unexpected(flag.error());
        removable = flag->toBool();
    }
    if (!removable) {
        log::tagged("USB", QStringLiteral("refusing to erase %1: the drive is not removable").arg(disk->wholeDiskNode));
        co_return std::unexpected(FormatError::of(FormatError::Code::notDeviceDisk));
    }
    co_return Target { *diskObject, *volumeObject };
}

QCoro::Task<std::expected<QString, FormatError>> UdisksVolumeEraser::eraseDisk(Target target)
{
    const QDBusMessage unmount
        = methodCall(target.volume, filesystemIface, QStringLiteral("Unmount"), { QVariantMap() });
    const QDBusMessage unmounted = co_await send(unmount, promptTimeoutMs);
    if (failed(unmounted) && unmounted.errorName() != notMounted)
        co_return std::unexpected(commandFailed(unmounted));

    const QDBusMessage format
        = methodCall(target.disk, blockIface, QStringLiteral("Format"), { QStringLiteral("dos"), QVariantMap() });
    const QDBusMessage formatted = co_await send(format, formatTimeoutMs);
    if (failed(formatted))
        co_return std::unexpected(commandFailed(formatted));

    QVariantMap filesystemOptions;
    filesystemOptions.insert(QStringLiteral("label"), QString::fromLatin1(volumeLabel));
    // 0x0c: FAT32 with LBA, what the device expects on its one partition.
    const QDBusMessage create = methodCall(target.disk, tableIface, QStringLiteral("CreatePartitionAndFormat"),
        { QVariant::fromValue(quint64(0)), QVariant::fromValue(quint64(0)), QStringLiteral("0x0c"), QString(),
            QVariantMap(), QStringLiteral("vfat"), filesystemOptions });
    const QDBusMessage created = co_await send(create, formatTimeoutMs);
    if (failed(created))
        co_return std::unexpected(commandFailed(created));
    const QString partition = created.arguments().value(0).value<QDBusObjectPath>().path();
    if (partition.isEmpty())
        co_return std::unexpected(FormatError::of(FormatError::Code::diskInfoFailed));
    co_return partition;
}

QCoro::Task<std::optional<QString>> UdisksVolumeEraser::mountedRoot(QString volume)
{
    const auto points = co_await property(volume, filesystemIface, mountPointsProperty);
    if (points) {
        if (const QStringList paths = mountPoints(*points); !paths.isEmpty())
            co_return paths.first();
    }
    // Nothing mounts a new volume by itself on every desktop: ask for it.
    const QDBusMessage mount = methodCall(volume, filesystemIface, QStringLiteral("Mount"), { QVariantMap() });
    const QDBusMessage mounted = co_await send(mount, promptTimeoutMs);
    if (failed(mounted))
        co_return std::nullopt;
    const QString path = mounted.arguments().value(0).toString();
    if (path.isEmpty())
        co_return std::nullopt;
    co_return path;
}

} // namespace korvel
