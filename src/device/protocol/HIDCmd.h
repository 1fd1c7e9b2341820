#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>

namespace korvel::HIDCmd {

// Every frame travels as one 32-byte HID report (report ID 0, no ID byte prefixed).
inline constexpr std::size_t ReportSize = 32;
using Frame = std::array<std::uint8_t, ReportSize>;
using ShortFrame = std::array<std::uint8_t, 4>;

inline constexpr std::uint8_t Marker = 0x5A;
inline constexpr std::uint8_t ShortLength = 0x04;
inline constexpr std::uint8_t PacketLength = 0x20;
inline constexpr std::uint8_t EndOfList = 0xA5;
inline constexpr std::uint8_t StatusAccepted = 0x01;

// Command numbers (byte 2 of frames and replies).
namespace code {
inline constexpr std::uint8_t pairing = 0x01;
inline constexpr std::uint8_t disk = 0x02;
inline constexpr std::uint8_t firmwareUpdate = 0x03;
inline constexpr std::uint8_t recovery = 0x04;
inline constexpr std::uint8_t version = 0x05;
inline constexpr std::uint8_t worldTime = 0x06;
inline constexpr std::uint8_t homeTypeQuery = 0x07;
inline constexpr std::uint8_t homeTypeSwitch = 0x08;
inline constexpr std::uint8_t storageEnter = 0x09;
inline constexpr std::uint8_t storageLeave = 0x0A;
inline constexpr std::uint8_t recoveryEnd = 0x0B;
inline constexpr std::uint8_t reloadFirmware = 0x0C;
inline constexpr std::uint8_t cancelUpdate = 0x0D;
} // namespace code

// The commands whose reply resolves the one storage command in flight.
constexpr bool isStorageCommand(std::uint8_t c)
{
    return c == code::firmwareUpdate || c == code::recovery || (c >= code::storageEnter && c <= code::cancelUpdate);
}

// The short frames, 5A 04 cc pp; the sender pads them to a full report.
inline constexpr ShortFrame Cmd01 { Marker, ShortLength, code::pairing, 0x00 };
inline constexpr ShortFrame Cmd02 { Marker, ShortLength, code::disk, 0x00 };
inline constexpr ShortFrame Cmd03 { Marker, ShortLength, code::firmwareUpdate, 0x00 };
inline constexpr ShortFrame Cmd04 { Marker, ShortLength, code::recovery, 0x00 };
inline constexpr ShortFrame Cmd05 { Marker, ShortLength, code::version, 0x00 };
inline constexpr ShortFrame Cmd07 { Marker, ShortLength, code::homeTypeQuery, 0x00 };
inline constexpr ShortFrame Cmd09 { Marker, ShortLength, code::storageEnter, 0x00 };
inline constexpr ShortFrame Cmd0A { Marker, ShortLength, code::storageLeave, 0x00 };
inline constexpr ShortFrame Cmd0B { Marker, ShortLength, code::recoveryEnd, 0x00 };
inline constexpr ShortFrame Cmd0C { Marker, ShortLength, code::reloadFirmware, 0x00 };
inline constexpr ShortFrame Cmd0D { Marker, ShortLength, code::cancelUpdate, 0x00 };

// 5A 04 08 tt, tt the requested home type clamped to 0..255.
ShortFrame makeSwitchHomeType(int requestedType);

// The report written for a frame: its first 32 bytes, padded with zeros when shorter.
Frame toReport(std::span<const std::uint8_t> frame);
Frame toReport(const QByteArray& frame);

// Log labels of the command table.
namespace label {
inline constexpr QLatin1StringView disk { "Cmd02 disk" };
inline constexpr QLatin1StringView firmwareUpdate { "Cmd03 OTA" };
inline constexpr QLatin1StringView firmwareUpdateDualMode { "Cmd03 OTA (dual mode)" };
inline constexpr QLatin1StringView recovery { "Cmd04 recovery" };
inline constexpr QLatin1StringView recoveryDualMode { "Cmd04 recovery (dual mode)" };
inline constexpr QLatin1StringView version { "Cmd05 version" };
inline constexpr QLatin1StringView homeTypeQuery { "Cmd07 polling" };
inline constexpr QLatin1StringView storageEnter { "Cmd09 storage enter" };
inline constexpr QLatin1StringView storageLeave { "Cmd0A storage leave" };
inline constexpr QLatin1StringView recoveryEnd { "Cmd0B recovery end" };
inline constexpr QLatin1StringView reloadFirmware { "Cmd0C reload FW" };
inline constexpr QLatin1StringView cancelUpdate { "Cmd0D cancel update" };
} // namespace label

// "Cmd01 pairing (attempt <i>/6)".
QString pairingLabel(int attempt);
// "Cmd06 group<i>/<n>", i counted from 1.
QString worldTimeLabel(int packetNumber, int packetCount);
// "Cmd08 switch home type <n>", n as requested (not clamped).
QString switchHomeTypeLabel(int requestedType);

// Bytes as two upper-case hex digits separated by single spaces ("5A 04 01 00").
QString hex(std::span<const std::uint8_t> bytes);
QString hex(const QByteArray& bytes);

// One world-time packet's worth of data, as the world-time sender fills it.
struct CityTimeGroup {
    int utcOffsetHours = 0; // negative west of Greenwich
    int utcOffsetMinutes = 0; // remaining minutes, positive (UTC-3:30 is -3 and 30)
    QString location;
    QString abbreviation;
    int year = 0; // within the century, 0..99
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;

    friend bool operator==(const CityTimeGroup&, const CityTimeGroup&) = default;
};

// The packet number is a single byte, so a list can hold at most this many groups.
inline constexpr int MaxWorldTimeGroups = 255;

struct WorldTimeError {
    enum class Code {
        tooManyGroups, // more than MaxWorldTimeGroups
    };
    Code code = Code::tooManyGroups;

    static WorldTimeError tooManyGroups() { return { Code::tooManyGroups }; }

    QString description() const;
    friend bool operator==(const WorldTimeError&, const WorldTimeError&) = default;
};

// The Cmd06 packet for groups[index]; groups only tells whether it is the last one. index must
// be below MaxWorldTimeGroups (makeWorldTimePackets refuses longer lists).
Frame makeWorldTimePacket(int index, const CityTimeGroup& group, const QList<CityTimeGroup>& groups);
// One packet per group, in order, numbered from 1; the last carries the end-of-list mark.
std::expected<QList<Frame>, WorldTimeError> makeWorldTimePackets(const QList<CityTimeGroup>& groups);

// An input report that carries the marker and at least the command and status bytes.
struct Reply {
    std::uint8_t command = 0;
    std::uint8_t status = 0;
    QByteArray bytes; // the whole report, at the length the device delivered

    bool accepted() const { return status == StatusAccepted; }
};

// The reply in a report, or none when the report is shorter than 4 bytes or unmarked.
std::optional<Reply> parseReply(const QByteArray& report);

// What a usable Cmd05 reply (status 1, at least 20 bytes) says: the version text, or none when
// the text is empty or not valid UTF-8.
struct VersionReply {
    std::optional<QString> version;
};
std::optional<VersionReply> parseVersionReply(const Reply& reply);

// Decodes the version field (bytes 4..19 of the reply): the non-zero bytes in order, as UTF-8.
std::optional<QString> decodeVersionText(std::span<const std::uint8_t> field);

// The home type of a usable Cmd07 reply (status 1, at least 6 bytes): byte 5, unsigned.
std::optional<int> parseHomeTypeReply(const Reply& reply);

} // namespace korvel::HIDCmd
