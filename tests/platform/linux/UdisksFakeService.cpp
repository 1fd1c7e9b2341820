/*
 * Answers D-Bus calls in the manner of UDisks2 from an in-memory tree of object paths, interfaces
 * and properties. One virtual object covers the root and the paths below it, so calls arrive in
 * handleMessage, and answer() records them, fails them on request or applies them. addDisk fills
 * the tree; Unmount, Format, CreatePartitionAndFormat and Mount change it, so a later Get sees
 * their effect.
 */
#include "UdisksFakeService.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace korvel::test {

namespace {
const QString blockIface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString driveIface = QStringLiteral("org.freedesktop.UDisks2.Drive");
const QString fsIface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString tableIface = QStringLiteral("org.freedesktop.UDisks2.PartitionTable");

// A map that came over the bus is still a packed QDBusArgument and has to be unpacked with
// qdbus_cast; toMap() would give an empty map for it.
QVariantMap asMap(const QVariant& v)
{
    if (v.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
    return v.toMap();
}

// UDisks2 passes mount points as byte strings with a terminating zero, so /mnt/a becomes 7 bytes.
// An empty list stands for a file system that is not mounted.
QVariant mountPointsValue(const QStringList& paths)
{
    QByteArrayList raw;
    for (const QString& p : paths)
        raw << p.toUtf8() + '\0';
    return QVariant::fromValue(raw);
}
} // namespace

UdisksFakeService::UdisksFakeService(QDBusConnection connection)
    : m_connection(std::move(connection))
{
    qDBusRegisterMetaType<QByteArrayList>();
    // The object goes up before the service name, so a client that sees the name can already call
    // it. The destructor takes them down in the opposite order.
    m_connection.registerVirtualObject(Root, this, QDBusConnection::SubPath);
    m_connection.registerService(QStringLiteral("org.freedesktop.UDisks2"));
}

UdisksFakeService::~UdisksFakeService()
{
    m_connection.unregisterService(QStringLiteral("org.freedesktop.UDisks2"));
    m_connection.unregisterObject(Root, QDBusConnection::UnregisterTree);
}

// For the name sdb this makes a disk object sdb, a partition object sdb1 and one drive that both
// refer to, and it maps /dev/sdb and /dev/sdb1 to the first two. Only the partition carries a file
// system.
void UdisksFakeService::addDisk(
    const QString& name, bool removable, const QString& mountPoint, bool ejectable, bool canPowerOff)
{
    const QString disk = Root + QStringLiteral("/block_devices/") + name;
    const QString part = disk + QLatin1Char('1');
    const QString drive = Root + QStringLiteral("/drives/drive_") + name;
    m_devices[QStringLiteral("/dev/") + name] = disk;
    m_devices[QStringLiteral("/dev/") + name + QLatin1Char('1')] = part;
    m_objects[disk][blockIface] = { { QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(drive)) } };
    // The interface is present but has no properties, so a Get on it is answered with the error
    // for an unknown property.
    m_objects[disk][tableIface] = {};
    m_objects[part][blockIface] = { { QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(drive)) } };
    m_objects[part][fsIface] = { { QStringLiteral("MountPoints"), mountPointsValue({ mountPoint }) } };
    m_objects[drive][driveIface] = { { QStringLiteral("Removable"), removable },
        { QStringLiteral("Ejectable"), ejectable }, { QStringLiteral("CanPowerOff"), canPowerOff } };
}

// The failure is keyed by method name alone, so it applies on all objects and to repeated calls.
// Setting it again for the same method replaces the earlier one.
void UdisksFakeService::failMethod(const QString& method, const QString& errorName, const QString& message)
{
    m_failures[method] = { errorName, message };
}

QString UdisksFakeService::introspect(const QString&) const
{
    return {};
}

bool UdisksFakeService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection)
{
    connection.send(answer(message));
    // True tells Qt that the message was dealt with, so it sends no error reply of its own. That
    // holds for error answers too, since they have already been sent.
    return true;
}

QDBusMessage UdisksFakeService::answer(const QDBusMessage& m)
{
    const QString path = m.path();
    const QString method = m.member();
    const QVariantList args = m.arguments();

    // Property reads are answered before the failure table is consulted, so failMethod has no
    // effect on Get.
    if (method == QLatin1String("Get")) {
        const QString iface = args.value(0).toString();
        const QString name = args.value(1).toString();
        calls << QStringLiteral("Get %1 %2").arg(path.section(QLatin1Char('/'), -1), name);
        // contains() is asked first because operator[] would add an empty object for an unknown
        // path.
        if (!m_objects.value(path).contains(iface) || !m_objects[path][iface].contains(name))
            return m.createErrorReply(
                QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), QStringLiteral("No such property"));
        return m.createReply(QVariant::fromValue(QDBusVariant(m_objects[path][iface].value(name))));
    }

    // The log line is the method, the last part of the path and the arguments. An Unmount of sdb1
    // with the option force set reads "Unmount sdb1 {force=true}", and several options appear in
    // key order.
    QStringList shown { method, path.section(QLatin1Char('/'), -1) };
    for (const QVariant& a : args) {
        if (a.canConvert<QDBusArgument>()) {
            const QVariantMap map = asMap(a);
            QStringList pairs;
            for (auto it = map.begin(); it != map.end(); ++it)
                pairs << it.key() + QLatin1Char('=') + it.value().toString();
            shown << QLatin1Char('{') + pairs.join(QLatin1Char(',')) + QLatin1Char('}');
        } else {
            shown << a.toString();
        }
    }
    calls << shown.join(QLatin1Char(' '));

    // This comes after the logging and before any change to the tree, so a failed call is still
    // recorded but leaves the state as it was.
    if (m_failures.contains(method)) {
        const auto [name, text] = m_failures.value(method);
        return m.createErrorReply(name, text);
    }

    if (method == QLatin1String("ResolveDevice")) {
        const QString node = asMap(args.value(0)).value(QStringLiteral("path")).toString();
        // An unknown device node is no error: the reply is then an empty list.
        QList<QDBusObjectPath> found;
        if (m_devices.contains(node))
            found << QDBusObjectPath(m_devices.value(node));
        return m.createReply(QVariant::fromValue(found));
    }
    if (method == QLatin1String("Unmount")) {
        auto& fs = m_objects[path][fsIface];
        // A second Unmount in a row finds the empty list left by the first and gets the NotMounted
        // error.
        if (mountPointsValue({}) == fs.value(QStringLiteral("MountPoints")))
            return m.createErrorReply(
                QStringLiteral("org.freedesktop.UDisks2.Error.NotMounted"), QStringLiteral("not mounted"));
        fs[QStringLiteral("MountPoints")] = mountPointsValue({});
        return m.createReply();
    }
    if (method == QLatin1String("Format")) {
        // The old partitions go with the old table.
        for (auto it = m_objects.begin(); it != m_objects.end();) {
            // The path of sdb1 starts with that of sdb, so the prefix finds the partitions, and
            // the second test keeps the disk itself. The device map is not touched, so /dev/sdb1
            // still resolves to the path where a new partition will appear.
            if (it.key().startsWith(path) && it.key() != path)
                it = m_objects.erase(it);
            else
                ++it;
        }
        return m.createReply();
    }
    if (method == QLatin1String("CreatePartitionAndFormat")) {
        // The new partition takes the same path as the one from addDisk. With automount set it is
        // mounted at newMountPoint from the start; otherwise it stays unmounted until Mount is
        // called.
        const QString part = path + QLatin1Char('1');
        m_objects[part][fsIface] = { { QStringLiteral("MountPoints"),
            mountPointsValue(automount ? QStringList { newMountPoint } : QStringList {}) } };
        return m.createReply(QVariant::fromValue(QDBusObjectPath(part)));
    }
    if (method == QLatin1String("Mount")) {
        // Counts down once for each refused attempt: with 2, two calls fail and the third one
        // mounts.
        if (mountFailures > 0) {
            --mountFailures;
            return m.createErrorReply(
                QStringLiteral("org.freedesktop.UDisks2.Error.Failed"), QStringLiteral("not ready"));
        }
        m_objects[path][fsIface][QStringLiteral("MountPoints")] = mountPointsValue({ newMountPoint });
        return m.createReply(newMountPoint);
    }
    // Neither call changes the tree, so a test can tell that they happened only from the recorded
    // calls.
    if (method == QLatin1String("Eject") || method == QLatin1String("PowerOff"))
        return m.createReply();
    return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), method);
}

} // namespace korvel::test
