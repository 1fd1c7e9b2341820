#pragma once

#include "platform/linux/LinuxUSBUdev.h"

#include <optional>

namespace korvel::test {

// A whole disk sdb with its mounted partition sdb1, below `usb` (or below no USB node).
inline LinuxBlockDisk diskOn(std::optional<LinuxUSBNode> usb)
{
    return { QStringLiteral("sdb"), QStringLiteral("/dev/sdb"), QStringLiteral("/dev/sdb1"), true, std::move(usb) };
}

inline LinuxUSBNode usbNode(quint16 vendor, quint16 product)
{
    return { QStringLiteral("/sys/devices/x"), vendor, product, 0x0300 };
}

} // namespace korvel::test
