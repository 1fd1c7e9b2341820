/*
 * Builds the frames written to the device and reads its reports, keeping no state between calls.
 * Numbers are clamped and texts cut to the width of their field, so a single packet can always be
 * built; only an overlong world-time list is refused. In the other direction a report goes through
 * parseReply first, and the parser for its command then checks command, status and length before
 * it touches the bytes behind the status.
 */
#include "device/protocol/HIDCmd.h"

#include <QStringDecoder>

#include <algorithm>

namespace korvel::HIDCmd {

namespace {

std::uint8_t clampToByte(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// Negative values travel in two's complement: -3 becomes 0xFD, which a reader must take as a
// signed byte to get -3 back.
std::uint8_t clampToSignedByte(int value)
{
    return static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(value, -128, 127)));
}

// Copies as much of the text's UTF-8 form from `offset` as fits in `width` bytes, cut after the
// last whole character: the device must never be handed half a character.
void putText(Frame& packet, std::size_t offset, std::size_t width, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    const auto size = static_cast<std::size_t>(utf8.size());
    std::size_t n = std::min(width, size);
    auto isContinuation = [&](std::size_t i) { return (static_cast<std::uint8_t>(utf8[i]) & 0xC0) == 0x80; };
    // Byte n is the first one left out; if it continues a character, that character was split.
    // With width 3 and "abé" (61 62 C3 A9), n starts at 3, finds A9 and drops to 2, so only "ab"
    // is copied. A text that fits whole skips the loop.
    while (n > 0 && n < size && isContinuation(n))
        --n;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(utf8.constData()), n, packet.begin() + offset);
}

std::span<const std::uint8_t> asBytes(const QByteArray& bytes)
{
    return { reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()) };
}

} // namespace

ShortFrame makeSwitchHomeType(int requestedType)
{
    return { Marker, ShortLength, code::homeTypeSwitch, clampToByte(requestedType) };
}

Frame toReport(std::span<const std::uint8_t> frame)
{
    Frame report {};
    std::copy_n(frame.begin(), std::min(frame.size(), report.size()), report.begin());
    return report;
}

Frame toReport(const QByteArray& frame)
{
    return toReport(asBytes(frame));
}

QString pairingLabel(int attempt)
{
    return QStringLiteral("Cmd01 pairing (attempt %1/6)").arg(attempt);
}

QString worldTimeLabel(int packetNumber, int packetCount)
{
    return QStringLiteral("Cmd06 group%1/%2").arg(packetNumber).arg(packetCount);
}

QString switchHomeTypeLabel(int requestedType)
{
    return QStringLiteral("Cmd08 switch home type %1").arg(requestedType);
}

QString hex(std::span<const std::uint8_t> bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size() * 3));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(' ');
        out += QLatin1Char(digits[bytes[i] >> 4]);
        out += QLatin1Char(digits[bytes[i] & 0x0F]);
    }
    return out;
}

QString hex(const QByteArray& bytes)
{
    return hex(asBytes(bytes));
}

QString WorldTimeError::description() const
{
    switch (code) {
    case Code::tooManyGroups:
        return QStringLiteral("a world-time list holds at most %1 cities").arg(MaxWorldTimeGroups);
    }
    return {};
}

Frame makeWorldTimePacket(int index, const CityTimeGroup& group, const QList<CityTimeGroup>& groups)
{
    Frame packet {};
    packet[0] = Marker;
    packet[1] = PacketLength;
    packet[2] = code::worldTime;
    packet[3] = static_cast<std::uint8_t>(index + 1);
    packet[4] = clampToSignedByte(group.utcOffsetHours);
    packet[5] = clampToByte(group.utcOffsetMinutes);
    // The location takes bytes 7 to 22 and the abbreviation 23 to 25. Neither gets a terminator
    // when it fills its field, and what a shorter text leaves stays zero. The simulated device
    // decodes with the same offsets, so change both together.
    putText(packet, 7, 16, group.location);
    putText(packet, 23, 3, group.abbreviation);
    packet[26] = clampToByte(group.year);
    packet[27] = clampToByte(group.month);
    packet[28] = clampToByte(group.day);
    packet[29] = clampToByte(group.hour);
    packet[30] = clampToByte(group.minute);
    packet[31] = index == groups.size() - 1 ? EndOfList : 0x00;
    return packet;
}

std::expected<QList<Frame>, WorldTimeError> makeWorldTimePackets(const QList<CityTimeGroup>& groups)
{
    // Refused rather than cut short: a device shown only part of the list would look complete.
    if (groups.size() > MaxWorldTimeGroups)
        return std::unexpected(WorldTimeError::tooManyGroups());
    // An empty list is no error: it gives no packets, and so no end mark.
    QList<Frame> packets;
    packets.reserve(groups.size());
    for (int i = 0; i < groups.size(); ++i)
        packets.append(makeWorldTimePacket(i, groups[i], groups));
    return packets;
}

std::optional<Reply> parseReply(const QByteArray& report)
{
    if (report.size() < 4 || static_cast<std::uint8_t>(report[0]) != Marker)
        return std::nullopt;
    // The length check above keeps these two reads in range. The whole report goes along because
    // the parsers of single commands need more than four bytes and check for that themselves.
    return Reply { static_cast<std::uint8_t>(report[2]), static_cast<std::uint8_t>(report[3]), report };
}

std::optional<QString> decodeVersionText(std::span<const std::uint8_t> field)
{
    // The device pads with zeros, and zeros may stand anywhere: skip them all, not just the tail.
    QByteArray text;
    for (const std::uint8_t b : field) {
        if (b != 0)
            text.append(static_cast<char>(b));
    }
    // Stateless makes a character cut off at the end an error instead of holding it back for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(text);
    if (decoder.hasError() || decoded.isEmpty())
        return std::nullopt;
    return decoded;
}

std::optional<VersionReply> parseVersionReply(const Reply& reply)
{
    if (reply.command != code::version || !reply.accepted() || reply.bytes.size() < 20)
        return std::nullopt;
    // The field ends at byte 4 + 16 = 20, the length checked above. Unreadable text still gives a
    // VersionReply, with no version in it, so callers can tell it from a reply that was refused or
    // belongs to another command.
    return VersionReply { decodeVersionText(asBytes(reply.bytes).subspan(4, 16)) };
}

std::optional<int> parseHomeTypeReply(const Reply& reply)
{
    if (reply.command != code::homeTypeQuery || !reply.accepted() || reply.bytes.size() < 6)
        return std::nullopt;
    // The cast keeps the value unsigned where char is signed: 0xC8 reads as 200, not -56.
    return static_cast<std::uint8_t>(reply.bytes[5]);
}

} // namespace korvel::HIDCmd
