#pragma once

#include "device/hid/HIDTransport.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace korvel::linuxhid {

// What udev tells of one hidraw node and the USB device above it, gathered before any decision
// so that the decisions can be tested without udev or hardware.
struct HidrawNode {
    QString devNode; // /dev/hidrawN
    std::optional<QString> usbVendorId; // "idVendor" attribute of the USB device, e.g. "1b3f"
    std::optional<QString> usbProductId; // "idProduct"
    std::optional<QString> usbProduct; // "product": the USB Product string
    std::optional<QString> usbSerial; // "serial": the USB SerialNumber string
    std::optional<QString> modelEncoded; // udev's ID_MODEL_ENC property
    std::optional<QString> serialShort; // udev's ID_SERIAL_SHORT property
};

// A USB id as sysfs writes it: one to four hex digits, white space around it ignored.
std::optional<std::uint16_t> parseUsbId(QStringView text);

// The node belongs to the device's HID interface (vendor 0x1B3F, product 0x880F).
bool isDeviceHidInterface(const HidrawNode& node);

// The discovery record of a node: product and serial number from the USB strings, else from
// udev's database.
HIDDeviceInfo deviceInfo(const HidrawNode& node);

// Undoes udev's "\xNN" escaping (ID_MODEL_ENC and friends); the bytes are UTF-8.
QString decodeUdevString(QStringView encoded);

// hidraw takes the report ID as the first byte of a write; the device uses report ID 0.
using OutputReport = std::array<std::uint8_t, 33>;
OutputReport outputReport(const HIDTransport::Report& report);

// The transport's result code for an errno of open, read or write.
HIDTransport::Result resultForErrno(int error);

// The line logged when the node cannot be opened for lack of permission.
QString permissionHint(const QString& devNode);

} // namespace korvel::linuxhid
