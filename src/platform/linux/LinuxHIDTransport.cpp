/*
 * Finds the device's hidraw node through udev, opens it and passes reports both ways without
 * blocking. Nodes come from two sources, a scan queued by start() and the udev monitor, and both
 * lead to consider(), which records each match in m_matched and announces it once. open() locks
 * the node and attaches a notifier whose wake-ups drain the incoming reports. close() undoes that
 * and also runs before every open, on removal of the open node and on destruction.
 */
#include "platform/linux/LinuxHIDTransport.h"

#include "core/Log.h"
#include "platform/linux/LinuxHIDProperties.h"

#include <libudev.h>

#include <QFile>
#include <QMetaObject>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace korvel {

namespace {

void logHID(const QString& text)
{
    log::tagged("HID", text);
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Keeps an attribute that udev does not have (null) apart from one that is present but empty.
std::optional<QString> optionalText(const char* value)
{
    if (!value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

linuxhid::HidrawNode readNode(udev_device* device)
{
    linuxhid::HidrawNode node;
    node.devNode = QString::fromUtf8(udev_device_get_devnode(device));
    // Owned by `device`; not unreferenced separately.
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    // A hidraw node without a USB device above it, such as a Bluetooth one, keeps its ids unset
    // and so fails the interface test.
    if (!usb)
        return node;
    node.usbVendorId = optionalText(udev_device_get_sysattr_value(usb, "idVendor"));
    node.usbProductId = optionalText(udev_device_get_sysattr_value(usb, "idProduct"));
    node.usbProduct = optionalText(udev_device_get_sysattr_value(usb, "product"));
    node.usbSerial = optionalText(udev_device_get_sysattr_value(usb, "serial"));
    node.modelEncoded = optionalText(udev_device_get_property_value(usb, "ID_MODEL_ENC"));
    node.serialShort = optionalText(udev_device_get_property_value(usb, "ID_SERIAL_SHORT"));
    return node;
}

// A device can queue reports faster than one turn should take; the rest waits for the next turn.
constexpr int maxReportsPerTurn = 256;

} // namespace

LinuxHIDTransport::LinuxHIDTransport(QObject* parent)
    : HIDTransport(parent)
{
}

LinuxHIDTransport::~LinuxHIDTransport()
{
    close();
    // The notifier watches the monitor's descriptor, so it goes before the unref that may close
    // it.
    m_monitorNotifier.reset();
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

HIDTransport::Result LinuxHIDTransport::start()
{
    // A second call changes nothing and queues no second scan.
    if (m_udev)
        return Success;
    m_udev = udev_new();
    if (!m_udev)
        return ErrorGeneric;

    // The "udev" source delivers events after udev has run its rules, so the node's permissions
    // and properties are in place when the event arrives. Listening starts before the scan, so a
    // device plugged in between the two is not missed; if both see it, m_matched drops the second
    // sighting.
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (m_monitor && udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) >= 0
        && udev_monitor_enable_receiving(m_monitor) >= 0) {
        m_monitorNotifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read);
        connect(m_monitorNotifier.get(), &QSocketNotifier::activated, this, [this] { onMonitorReadable(); });
    } else {
        // Without a monitor the start still succeeds, as the scan can find devices that are
        // already present.
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
        logHID(QStringLiteral("udev monitor unavailable — a device plugged in later will not be seen"));
    }

    // Devices already present are reported on a later turn, never inside start().
    QMetaObject::invokeMethod(
        this, [this] { enumerate(); }, Qt::QueuedConnection);
    return Success;
}

void LinuxHIDTransport::enumerate()
{
    udev_enumerate* e = udev_enumerate_new(m_udev);
    if (!e)
        return;
    udev_enumerate_add_match_subsystem(e, "hidraw");
    udev_enumerate_scan_devices(e);
    for (udev_list_entry* entry = udev_enumerate_get_list_entry(e); entry; entry = udev_list_entry_get_next(entry)) {
        udev_device* device = udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
        // The device may have been unplugged since the scan listed it.
        if (!device)
            continue;
        consider(device);
        udev_device_unref(device);
    }
    udev_enumerate_unref(e);
}

void LinuxHIDTransport::consider(udev_device* device)
{
    // Entries without a device node cannot be opened, and readNode() needs the name.
    if (!udev_device_get_devnode(device))
        return;
    const linuxhid::HidrawNode node = readNode(device);
    if (m_matched.contains(node.devNode) || !linuxhid::isDeviceHidInterface(node))
        return;
    const HIDDeviceInfo info = linuxhid::deviceInfo(node);
    // Recorded before the signal, so that a receiver that comes back here finds the node already
    // known.
    m_matched.insert(node.devNode, info);
    Q_EMIT deviceMatched(info);
}

void LinuxHIDTransport::onMonitorReadable()
{
    // Takes one event per wake-up; the notifier fires again while more are waiting.
    udev_device* device = udev_monitor_receive_device(m_monitor);
    if (!device)
        return;
    const QByteArray action(udev_device_get_action(device) ? udev_device_get_action(device) : "");
    const char* devNode = udev_device_get_devnode(device);
    if (action == "add") {
        consider(device);
    } else if (action == "remove" && devNode) {
        const QString node = QString::fromUtf8(devNode);
        if (auto it = m_matched.find(node); it != m_matched.end()) {
            // Copied before the erase. The USB attributes can no longer be read from a device that
            // has gone, so the removal reports the record made at the match.
            const HIDDeviceInfo info = it.value();
            m_matched.erase(it);
            // Closed before the signal, so receivers of deviceRemoved find the transport already
            // shut.
            if (node == m_openNode)
                close();
            Q_EMIT deviceRemoved(info);
        }
    }
    udev_device_unref(device);
}

HIDTransport::Result LinuxHIDTransport::open(const HIDDeviceInfo& device)
{
    // Also runs when the new open then fails, so a failed open leaves no device open.
    close();
    const QByteArray path = QFile::encodeName(device.path);
    const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, as the logging below may change errno.
        const int error = errno;
        if (error == EACCES || error == EPERM)
            logHID(linuxhid::permissionHint(log::outside(device.path)));
        else
            logHID(QStringLiteral("open %1: %2").arg(log::outside(device.path), errnoText(error)));
        return linuxhid::resultForErrno(error);
    }
    // hidraw has no exclusive open of its own; an advisory lock keeps a second copy of the
    // application from talking to the device at the same time.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before ::close(), which may overwrite it.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            logHID(QStringLiteral("%1 is in use by another process").arg(log::outside(device.path)));
            return ErrorExclusiveAccess;
        }
        return linuxhid::resultForErrno(error);
    }
    // The members are set only once the lock is held; the failures above leave them in their
    // closed state.
    m_fd = fd;
    m_openNode = device.path;
    m_readNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, [this] { onDeviceReadable(); });
    return Success;
}

void LinuxHIDTransport::close()
{
    // The notifier must stop polling before its descriptor is closed, since the number can be
    // reused for another file.
    m_readNotifier.reset();
    if (m_fd >= 0)
        ::close(m_fd); // also drops the lock
    m_fd = -1;
    m_openNode.clear();
}

void LinuxHIDTransport::onDeviceReadable()
{
    // Each read() on hidraw returns exactly one report, at the length the device sent.
    std::array<char, 4096> buffer;
    const int fd = m_fd;
    // A receiver of inputReport may close the device during the loop. Comparing m_fd with the
    // number taken at the start ends the loop then, before a read on a closed descriptor.
    for (int i = 0; i < maxReportsPerTurn && m_fd == fd && fd >= 0; ++i) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            Q_EMIT inputReport(QByteArray(buffer.data(), n));
            continue;
        }
        // errno means something only after a negative result; a read of zero bytes counts as no
        // error and just ends the turn.
        const int error = n < 0 ? errno : 0;
        // An interrupted read is tried again but still uses up one of the turn's rounds.
        if (error == EINTR)
            continue;
        if (error != 0 && error != EAGAIN && m_readNotifier) {
            // The node has gone (EIO, ENODEV) or is broken: stop polling it until the removal
            // arrives, instead of waking up for ever.
            logHID(QStringLiteral("read %1: %2").arg(log::outside(m_openNode), errnoText(error)));
            // The descriptor and its lock stay held; a new open() creates a fresh, enabled
            // notifier.
            m_readNotifier->setEnabled(false);
        }
        break;
    }
}

HIDTransport::Result LinuxHIDTransport::writeReport(const Report& report)
{
    if (m_fd < 0)
        return ErrorNotOpen;
    const linuxhid::OutputReport bytes = linuxhid::outputReport(report);
    for (;;) {
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n == static_cast<ssize_t>(bytes.size()))
            return Success;
        // A report must go out whole, 33 bytes with its ID, so a partial write is a failure and
        // the rest is not sent after it.
        if (n >= 0)
            return ErrorGeneric;
        // A signal that interrupts the write leads to another attempt; any other error ends the
        // call.
        if (errno != EINTR)
            return linuxhid::resultForErrno(errno);
    }
}

} // namespace korvel
