/*
 * Holds the decisions and conversions of the hidraw transport as functions of their arguments
 * alone, with no device access. A node's gathered udev texts are first tested against the device's
 * USB ids and then turned into a discovery record; the remaining functions shape outgoing reports,
 * map errno values and word the permission hint.
 */
#include "platform/linux/LinuxHIDProperties.h"

#include "device/protocol/DeviceIds.h"

#include <QByteArray>

#include <cerrno>

namespace korvel::linuxhid {

namespace {

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

std::optional<std::uint16_t> parseUsbId(QStringView text)
{
    const QStringView t = text.trimmed();
    // Four hex digits are the most that 16 bits hold, so the sum below cannot overflow.
    if (t.isEmpty() || t.size() > 4)
        return std::nullopt;
    std::uint16_t value = 0;
    for (const QChar c : t) {
        const int digit = hexDigit(c.unicode());
        if (digit < 0)
            return std::nullopt;
        // For "1b3f" the value runs 1, 27, 435, 6975, which is 0x1B3F.
        value = static_cast<std::uint16_t>(value * 16 + digit);
    }
    return value;
}

bool isDeviceHidInterface(const HidrawNode& node)
{
    if (!node.usbVendorId || !node.usbProductId)
        return false;
    // A text that does not parse gives an empty optional, which equals no id, so a malformed
    // attribute means no match.
    return parseUsbId(*node.usbVendorId) == deviceIds::vendorId
        && parseUsbId(*node.usbProductId) == deviceIds::hidProductId;
}

HIDDeviceInfo deviceInfo(const HidrawNode& node)
{
    HIDDeviceInfo info;
    info.path = node.devNode;
    if (node.usbProduct) {
        info.product = *node.usbProduct;
    } else if (node.modelEncoded) {
        // Without a Product string udev names the model after the product id; that is no name.
        const QString model = decodeUdevString(*node.modelEncoded);
        // Compared without regard to case, as both are hex digits in text form. When they are
        // equal, the product name is left unset.
        if (!node.usbProductId || model.compare(node.usbProductId->trimmed(), Qt::CaseInsensitive) != 0)
            info.product = model;
    }
    if (node.usbSerial)
        info.serialNumber = *node.usbSerial;
    else if (node.serialShort)
        info.serialNumber = *node.serialShort;
    return info;
}

QString decodeUdevString(QStringView encoded)
{
    // Worked on as bytes because one character may be spread over several escapes: "\xc3\xa9"
    // becomes two bytes that only together decode to "é".
    const QByteArray in = encoded.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        // An escape needs all four of its characters. A cut one, or one with a digit that is not
        // hex, is copied through literally; "\x20" gives 2 * 16 + 0 = 32, a space.
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x') {
            const int hi = hexDigit(static_cast<unsigned char>(in[i + 2]));
            const int lo = hexDigit(static_cast<unsigned char>(in[i + 3]));
            if (hi >= 0 && lo >= 0) {
                out.append(static_cast<char>(hi * 16 + lo));
                i += 3;
                continue;
            }
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

OutputReport outputReport(const HIDTransport::Report& report)
{
    OutputReport out {};
    out[0] = 0x00;
    // The report moves up by one behind the ID byte, so it may hold at most 32 bytes; a shorter
    // one would leave zeros at the end.
    std::copy(report.begin(), report.end(), out.begin() + 1);
    return out;
}

HIDTransport::Result resultForErrno(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return HIDTransport::ErrorNotPermitted;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return HIDTransport::ErrorNoDevice;
    case EBADF:
        return HIDTransport::ErrorNotOpen;
    // Takes in EIO and also EAGAIN, so a write that would block counts as a generic error.
    default:
        return HIDTransport::ErrorGeneric;
    }
}

QString permissionHint(const QString& devNode)
{
    return QStringLiteral("no permission to open %1 — install the udev rule 70-korvel.rules into "
                          "/etc/udev/rules.d/, run \"udevadm control --reload-rules\" and "
                          "\"udevadm trigger\" as root, then plug the device in again")
        .arg(devNode);
}

} // namespace korvel::linuxhid
