#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace korvel::test {

// udisks2 as far as the erase and the eject use it, with scripted failures. It owns the service name
// org.freedesktop.UDisks2 on the connection it is given.
class UdisksFakeService : public QDBusVirtualObject {
    Q_OBJECT
public:
    static inline const QString Root = QStringLiteral("/org/freedesktop/UDisks2");

    explicit UdisksFakeService(QDBusConnection connection);
    ~UdisksFakeService() override;

    // A whole disk with one mounted partition, on a drive.
    void addDisk(
        const QString& name, bool removable, const QString& mountPoint, bool ejectable = true, bool canPowerOff = true);
    // The next call of the method fails with this error (until cleared).
    void failMethod(const QString& method, const QString& errorName, const QString& message);
    // Mount fails this many times before it succeeds.
    int mountFailures = 0;
    // Where Mount puts the new volume.
    QString newMountPoint = QStringLiteral("/media/u/DEVICE");
    // The new partition shows up as mounted by itself (an automounter).
    bool automount = false;

    // "Method path args..." of every call, in order.
    QStringList calls;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusMessage answer(const QDBusMessage& message);

    QDBusConnection m_connection;
    QMap<QString, QString> m_devices; // /dev/sdb -> object path
    QMap<QString, QMap<QString, QVariantMap>> m_objects; // path -> interface -> properties
    QMap<QString, std::pair<QString, QString>> m_failures;
};

} // namespace korvel::test
