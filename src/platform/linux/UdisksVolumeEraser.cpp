/*
 * Erases the device's disk through udisks2 and finds where the new volume is mounted.
 * diskOfVolume() gives the Target that eraseDisk() works on, and eraseDisk() returns the object
 * path of the new partition, which mountedRoot() can take as its volume. The disk is checked in
 * diskOfVolume() and not again in eraseDisk(), so the Target has to come from there.
 */
#include "platform/linux/UdisksVolumeEraser.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QFile>

namespace korvel {

namespace {

const QString tableIface = QStringLiteral("org.freedesktop.UDisks2.PartitionTable");
const QString mountPointsProperty = QStringLiteral("MountPoints");

// Room for mkfs on a large card.
constexpr int formatTimeoutMs = 10 * 60 * 1000;
constexpr int promptTimeoutMs = UdisksDeviceDisk::promptTimeoutMs;

// udisks2 writes mount points as NUL-terminated byte strings ("aay").
QStringList mountPoints(const QVariant& value)
{
    QByteArrayList raw;
    // An array inside a variant arrives undecoded as a QDBusArgument and has to be read element by
    // element. A list that is already decoded is taken as it is, and another type gives no paths.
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
    // The bytes of "/media/card" with their closing NUL become /media/card; left on, the NUL would
    // be part of the path. An entry with nothing else in it is dropped.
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
    : m_disk(std::move(bus), std::move(locator))
{
}

QCoro::Task<std::expected<VolumeEraser::Target, FormatError>> UdisksVolumeEraser::diskOfVolume(QString mountPoint)
{
    const QString action = QStringLiteral("erase");
    const auto objects = co_await m_disk.locate(mountPoint, action);
    if (!objects)
        co_return std::unexpected(objects.error());
    co_return Target { objects->disk, objects->volume };
}

QCoro::Task<std::expected<QString, FormatError>> UdisksVolumeEraser::eraseDisk(Target target)
{
    const QDBusMessage unmount = UdisksDeviceDisk::methodCall(
        target.volume, UdisksDeviceDisk::filesystemIface, QStringLiteral("Unmount"), { QVariantMap() });
    const QDBusMessage unmounted = co_await m_disk.send(unmount, promptTimeoutMs);
    // A volume that is not mounted is ready for the next step, so NotMounted does not stop the
    // erase. Other errors do, before anything is written to the disk.
    if (UdisksDeviceDisk::failed(unmounted) && unmounted.errorName() != UdisksDeviceDisk::notMountedError)
        co_return std::unexpected(UdisksDeviceDisk::commandFailed(unmounted));

    // With "dos", Format writes a new partition table to the whole disk, not a file system. It has
    // to come before CreatePartitionAndFormat, which is a call on the partition table interface of
    // the same disk object.
    const QDBusMessage format = UdisksDeviceDisk::methodCall(
        target.disk, UdisksDeviceDisk::blockIface, QStringLiteral("Format"), { QStringLiteral("dos"), QVariantMap() });
    const QDBusMessage formatted = co_await m_disk.send(format, formatTimeoutMs);
    if (UdisksDeviceDisk::failed(formatted))
        co_return std::unexpected(UdisksDeviceDisk::commandFailed(formatted));

    // The label belongs to the file system, so it goes into the last argument and not into the
    // partition's own options. The second zero is the size and asks udisks2 for the largest
    // partition possible.
    QVariantMap filesystemOptions;
    filesystemOptions.insert(QStringLiteral("label"), QString::fromLatin1(volumeLabel));
    // 0x0c: FAT32 with LBA, what the device expects on its one partition.
    const QDBusMessage create
        = UdisksDeviceDisk::methodCall(target.disk, tableIface, QStringLiteral("CreatePartitionAndFormat"),
            { QVariant::fromValue(quint64(0)), QVariant::fromValue(quint64(0)), QStringLiteral("0x0c"), QString(),
                QVariantMap(), QStringLiteral("vfat"), filesystemOptions });
    // The old partition table is already replaced, so a failure from here on does not bring the
    // former volume back.
    const QDBusMessage created = co_await m_disk.send(create, formatTimeoutMs);
    if (UdisksDeviceDisk::failed(created))
        co_return std::unexpected(UdisksDeviceDisk::commandFailed(created));
    // A reply without an object path gives an empty string here and ends as diskInfoFailed.
    const QString partition = created.arguments().value(0).value<QDBusObjectPath>().path();
    if (partition.isEmpty())
        co_return std::unexpected(FormatError::of(FormatError::Code::diskInfoFailed));
    co_return partition;
}

QCoro::Task<std::optional<QString>> UdisksVolumeEraser::mountedRoot(QString volume)
{
    // A failed query is not reported but leads on to the Mount call, as an empty list does. Of
    // several mount points the first is used.
    const auto points = co_await m_disk.property(volume, UdisksDeviceDisk::filesystemIface, mountPointsProperty);
    if (points) {
        if (const QStringList paths = mountPoints(*points); !paths.isEmpty())
            co_return paths.first();
    }
    // Nothing mounts a new volume by itself on every desktop: ask for it.
    const QDBusMessage mount = UdisksDeviceDisk::methodCall(
        volume, UdisksDeviceDisk::filesystemIface, QStringLiteral("Mount"), { QVariantMap() });
    const QDBusMessage mounted = co_await m_disk.send(mount, promptTimeoutMs);
    if (UdisksDeviceDisk::failed(mounted))
        co_return std::nullopt;
    const QString path = mounted.arguments().value(0).toString();
    // Without this check the caller would get an empty path as if the volume were mounted.
    if (path.isEmpty())
        co_return std::nullopt;
    co_return path;
}

} // namespace korvel
