#pragma once

#include "device/hid/HIDTransport.h"

#include <QHash>
#include <QSocketNotifier>

#include <memory>

struct udev;
struct udev_device;
struct udev_monitor;

namespace korvel {

// The HID link over Linux hidraw. libudev finds the device's hidraw nodes (their USB device has
// the device's vendor and product id) and watches for nodes coming and going; the node is opened
// non-blocking and locked with flock() so that a second copy of the application cannot open it
// too; input reports are read on the GUI thread whenever the node becomes readable.
class LinuxHIDTransport final : public HIDTransport {
    Q_OBJECT
public:
    explicit LinuxHIDTransport(QObject* parent = nullptr);
    ~LinuxHIDTransport() override;

    Result start() override;
    Result open(const HIDDeviceInfo& device) override;
    void close() override;
    Result writeReport(const Report& report) override;

    bool isOpen() const { return m_fd >= 0; }

private:
    void enumerate();
    void onMonitorReadable();
    void onDeviceReadable();
    // Reports the node if it is the device's HID interface and not yet known.
    void consider(udev_device* device);

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_monitorNotifier;
    // Matched nodes by device node: a removal event no longer carries the USB attributes, so it is
    // recognised by its node.
    QHash<QString, HIDDeviceInfo> m_matched;

    int m_fd = -1;
    QString m_openNode;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
};

} // namespace korvel
