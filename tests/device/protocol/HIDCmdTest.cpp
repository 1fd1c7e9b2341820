/*
 * Checks the byte layout of the reports sent to the device and the parsing of its replies. The
 * frame tests cover short commands padded to 32 bytes, labels and hex text; the world-time tests
 * cover number clamping, text cutting and packet numbering. The reply tests go through
 * parseReply() first and pass its result to the parser of one command. The helpers at the top
 * build expected bytes by hand, so results are compared with literal data.
 */
#include "device/protocol/HIDCmd.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korvel;
using HIDCmd::CityTimeGroup;
using HIDCmd::Frame;

namespace {

// A full report from its leading bytes; the rest zero.
Frame report(std::initializer_list<std::uint8_t> head)
{
    // The head may hold at most 32 bytes, since std::copy does not check the room in the frame.
    Frame f {};
    std::copy(head.begin(), head.end(), f.begin());
    return f;
}

QByteArray bytes(std::initializer_list<std::uint8_t> b)
{
    // Appends byte by byte so that zeros inside the data survive; a QByteArray made from a plain
    // string literal would end at the first zero.
    QByteArray out;
    for (const auto x : b)
        out.append(static_cast<char>(x));
    return out;
}

QByteArray padded(QByteArray b, qsizetype size)
{
    // Fills with zeros when growing and cuts when the size is smaller. For example, a 4-byte head
    // plus "3.0.0" is 9 bytes and gets 10 zeros to reach 19.
    b.resize(size, '\0');
    return b;
}

CityTimeGroup city(QString location = QStringLiteral("Paris"), QString abbreviation = QStringLiteral("PAR"))
{
    // Valid values throughout, so a test can vary one field and blame any difference on it.
    return CityTimeGroup { 1, 0, std::move(location), std::move(abbreviation), 26, 12, 16, 9, 30 };
}

} // namespace

TEST(HIDCmdFrames, ShortFramesArePaddedToOneReport)
{
    struct Case {
        const char* name;
        HIDCmd::ShortFrame frame;
        std::uint8_t command;
        std::uint8_t parameter;
    };
    // An out-of-range home type is clamped, not wrapped: 300 gives 0xFF where wrapping would give
    // 0x2C, and -1 gives 0x00 where wrapping would give 0xFF.
    const std::vector<Case> cases {
        { "Cmd01", HIDCmd::Cmd01, 0x01, 0x00 },
        { "Cmd02", HIDCmd::Cmd02, 0x02, 0x00 },
        { "Cmd03", HIDCmd::Cmd03, 0x03, 0x00 },
        { "Cmd04", HIDCmd::Cmd04, 0x04, 0x00 },
        { "Cmd05", HIDCmd::Cmd05, 0x05, 0x00 },
        { "Cmd07", HIDCmd::Cmd07, 0x07, 0x00 },
        { "Cmd08 light", HIDCmd::makeSwitchHomeType(1), 0x08, 0x01 },
        { "Cmd08 retro", HIDCmd::makeSwitchHomeType(3), 0x08, 0x03 },
        { "Cmd08 above range", HIDCmd::makeSwitchHomeType(300), 0x08, 0xFF },
        { "Cmd08 negative", HIDCmd::makeSwitchHomeType(-1), 0x08, 0x00 },
        { "Cmd09", HIDCmd::Cmd09, 0x09, 0x00 },
        { "Cmd0A", HIDCmd::Cmd0A, 0x0A, 0x00 },
        { "Cmd0B", HIDCmd::Cmd0B, 0x0B, 0x00 },
        { "Cmd0C", HIDCmd::Cmd0C, 0x0C, 0x00 },
        { "Cmd0D", HIDCmd::Cmd0D, 0x0D, 0x00 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the full 32 bytes, so the 28 bytes after the parameter must be zero as well.
        EXPECT_EQ(HIDCmd::toReport(c.frame), report({ 0x5A, 0x04, c.command, c.parameter }));
    }
}

TEST(HIDCmdFrames, ReportKeepsAtMost32BytesAndPadsShortOnes)
{
    // Byte i holds i + 1, so the check shows which end was cut: had the last 32 bytes been kept,
    // byte 0 would be 9 instead of 1.
    QByteArray forty;
    for (int i = 0; i < 40; ++i)
        forty.append(static_cast<char>(i + 1));
    const Frame cut = HIDCmd::toReport(forty);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(cut[i], i + 1) << "byte " << i;

    EXPECT_EQ(HIDCmd::toReport(QByteArray()), Frame {});
    EXPECT_EQ(HIDCmd::toReport(bytes({ 0x5A, 0x04 })), report({ 0x5A, 0x04 }));
}

TEST(HIDCmdFrames, LabelsAndHex)
{
    EXPECT_EQ(HIDCmd::pairingLabel(3), QStringLiteral("Cmd01 pairing (attempt 3/6)"));
    EXPECT_EQ(HIDCmd::worldTimeLabel(2, 6), QStringLiteral("Cmd06 group2/6"));
    // The label shows the requested number as given, while the frame for the same request carries
    // the clamped 0xFF.
    EXPECT_EQ(HIDCmd::switchHomeTypeLabel(300), QStringLiteral("Cmd08 switch home type 300"));
    EXPECT_EQ(QString(HIDCmd::label::reloadFirmware), QStringLiteral("Cmd0C reload FW"));

    EXPECT_EQ(HIDCmd::hex(bytes({ 0x5A, 0x04, 0x0A, 0xFF })), QStringLiteral("5A 04 0A FF"));
    EXPECT_EQ(HIDCmd::hex(QByteArray()), QString());
    const Frame cmd05 = HIDCmd::toReport(HIDCmd::Cmd05);
    // Four command bytes and 28 zeros make up the 32-byte report, with no space at the end.
    EXPECT_EQ(HIDCmd::hex(cmd05), QStringLiteral("5A 04 05 00") + QStringLiteral(" 00").repeated(28));
}

TEST(HIDCmdFrames, StorageCommands)
{
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would never
    // end.
    for (int c = 0; c <= 0xFF; ++c) {
        const bool expected = c == 0x03 || c == 0x04 || (c >= 0x09 && c <= 0x0D);
        EXPECT_EQ(HIDCmd::isStorageCommand(static_cast<std::uint8_t>(c)), expected) << c;
    }
}

TEST(HIDCmdWorldTime, PacketLayout)
{
    const CityTimeGroup g { -5, 30, QStringLiteral("New York"), QStringLiteral("NYC"), 26, 12, 16, 23, 59 };
    // The group is the sole entry of its list, so the packet is both number 1 (byte 3) and the
    // last one (0xA5 in byte 31). The offset -5 is stored in two's complement as 256 - 5 = 0xFB,
    // and "New York" fills 8 of the 16 location bytes, the rest being zero.
    const Frame p = HIDCmd::makeWorldTimePacket(0, g, { g });
    const Frame expected = report({ 0x5A, 0x20, 0x06, 0x01, 0xFB, 0x1E, 0x00, 'N', 'e', 'w', ' ', 'Y', 'o', 'r', 'k', 0,
        0, 0, 0, 0, 0, 0, 0, 'N', 'Y', 'C', 0x1A, 0x0C, 0x10, 0x17, 0x3B, 0xA5 });
    EXPECT_EQ(p, expected) << HIDCmd::hex(p).toStdString();
}

TEST(HIDCmdWorldTime, ClampsEveryNumber)
{
    struct Case {
        const char* name;
        int value;
        // Index of the byte in the packet; the switch below also uses it to choose which field
        // receives the value.
        std::size_t byte;
        std::uint8_t expected;
    };
    // byte 4 is the signed hour offset; the others are unsigned bytes.
    const std::vector<Case> cases {
        { "offset -5", -5, 4, 0xFB },
        { "offset 14", 14, 4, 0x0E },
        { "offset 200", 200, 4, 0x7F },
        { "offset -300", -300, 4, 0x80 },
        { "offset -128", -128, 4, 0x80 },
        { "offset 127", 127, 4, 0x7F },
        { "minutes 45", 45, 5, 0x2D },
        { "minutes -15", -15, 5, 0x00 },
        { "minutes 256", 256, 5, 0xFF },
        { "year 26", 26, 26, 0x1A },
        { "year 2026", 2026, 26, 0xFF },
        { "month -1", -1, 27, 0x00 },
        { "day 31", 31, 28, 0x1F },
        { "hour 1000", 1000, 29, 0xFF },
        { "minute 59", 59, 30, 0x3B },
    };
    // Out-of-range numbers stop at the nearest limit: an hour offset of 200 becomes 127 (0x7F) and
    // -300 becomes -128 (0x80), while unsigned fields stop at 0 and 255. A year has to be given as
    // 26, because 2026 ends up as 0xFF.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CityTimeGroup g = city();
        switch (c.byte) {
        case 4:
            g.utcOffsetHours = c.value;
            break;
        case 5:
            g.utcOffsetMinutes = c.value;
            break;
        case 26:
            g.year = c.value;
            break;
        case 27:
            g.month = c.value;
            break;
        case 28:
            g.day = c.value;
            break;
        case 29:
            g.hour = c.value;
            break;
        case 30:
            g.minute = c.value;
            break;
        }
        const Frame p = HIDCmd::makeWorldTimePacket(0, g, { g });
        EXPECT_EQ(p[c.byte], c.expected);
        // Byte 6 stays zero even when the offset or the minutes before it are out of range, so
        // nothing spills over.
        EXPECT_EQ(p[6], 0x00);
    }
}

TEST(HIDCmdWorldTime, TextsAreCutByBytes)
{
    struct Case {
        const char* name;
        QString location;
        QString abbreviation;
        QByteArray locationField; // bytes 7..22
        QByteArray abbreviationField; // bytes 23..25
    };
    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    // 15 ASCII letters, then a two-byte character whose lead byte would be the 16th byte.
    const QString cutLead = QStringLiteral("ABCDEFGHIJKLMNO") + QChar(0x00FC);
    // 14 letters, then a three-byte character that would end at byte 17.
    const QString cutThree = QStringLiteral("ABCDEFGHIJKLMN") + QChar(0x20AC);
    // Fields are measured in UTF-8 bytes, and a character that does not fit whole is dropped and
    // its place zeroed. "ÅÅ" needs 4 bytes for a field of 3, so the first letter stays as C3 85
    // and a zero follows. "€" takes exactly 3 bytes and fits, while the 4-byte emoji leaves the
    // field empty.
    const std::vector<Case> cases {
        { "Zurich", QStringLiteral("Zürich"), QStringLiteral("ZRH"),
            padded(bytes({ 0x5A, 0xC3, 0xBC, 0x72, 0x69, 0x63, 0x68 }), 16), QByteArray("ZRH") },
        { "twenty letters", twenty, QStringLiteral("NYC"), QByteArray("ABCDEFGHIJKLMNOP"),
            bytes({ 0x4E, 0x59, 0x43 }) },
        { "exactly sixteen", twenty.left(16), QStringLiteral("AB"), QByteArray("ABCDEFGHIJKLMNOP"), padded("AB", 3) },
        { "character cut whole", cutLead, QString(), padded("ABCDEFGHIJKLMNO", 16), padded({}, 3) },
        { "three-byte character cut whole", cutThree, QStringLiteral("€"), padded("ABCDEFGHIJKLMN", 16),
            bytes({ 0xE2, 0x82, 0xAC }) },
        { "empty", QString(), QString(), padded({}, 16), padded({}, 3) },
        { "abbreviation cut", QStringLiteral("X"), QStringLiteral("ÅÅ"), padded("X", 16), bytes({ 0xC3, 0x85, 0x00 }) },
        { "four-byte character left out", QStringLiteral("X"), QStringLiteral("😀"), padded("X", 16), padded({}, 3) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CityTimeGroup g = city(c.location, c.abbreviation);
        const Frame p = HIDCmd::makeWorldTimePacket(0, g, { g });
        // The length is passed explicitly because the fields are zero-padded and have no
        // terminator when full.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(p.data()) + 7, 16), c.locationField);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(p.data()) + 23, 3), c.abbreviationField);
        EXPECT_EQ(p[26], 26); // the fields after the texts are untouched by long texts
    }
}

TEST(HIDCmdWorldTime, PacketsAreNumberedAndOnlyTheLastIsMarked)
{
    // An empty list is valid and yields no packets. 255 is the largest count whose packet numbers,
    // starting at 1, still fit in byte 3.
    for (const int count : { 0, 1, 6, 255 }) {
        SCOPED_TRACE(count);
        QList<CityTimeGroup> groups;
        for (int i = 0; i < count; ++i)
            groups.append(city(QStringLiteral("City %1").arg(i)));
        const auto packets = HIDCmd::makeWorldTimePackets(groups);
        ASSERT_TRUE(packets.has_value());
        // ASSERT protects the indexing in the loop below from a list of the wrong size.
        ASSERT_EQ(packets->size(), count);
        for (int i = 0; i < count; ++i) {
            const Frame& p = (*packets)[i];
            EXPECT_EQ(p[3], i + 1);
            // With a count of 1 the first packet is also the last and must carry the mark.
            EXPECT_EQ(p[31], i == count - 1 ? 0xA5 : 0x00);
            EXPECT_EQ(p, HIDCmd::makeWorldTimePacket(i, groups[i], groups));
        }
    }
}

TEST(HIDCmdWorldTime, MoreThan255GroupsAreRefused)
{
    // One group over the limit: its number would be 256, which one byte cannot hold. The whole
    // list is refused rather than cut to 255.
    const QList<CityTimeGroup> groups(256, city());
    const auto packets = HIDCmd::makeWorldTimePackets(groups);
    ASSERT_FALSE(packets.has_value());
    EXPECT_EQ(packets.error(), HIDCmd::WorldTimeError::tooManyGroups());
    EXPECT_EQ(packets.error().description(), QStringLiteral("a world-time list holds at most 255 cities"));
}

TEST(HIDCmdReplies, ParseIgnoresShortAndUnmarkedReports)
{
    // A reply needs at least 4 bytes and 0x5A in front. The second report has the right mark but
    // only 3 bytes; the third is long enough but begins with 0xA5.
    EXPECT_FALSE(HIDCmd::parseReply(QByteArray()));
    EXPECT_FALSE(HIDCmd::parseReply(bytes({ 0x5A, 0x04, 0x01 })));
    EXPECT_FALSE(HIDCmd::parseReply(padded(bytes({ 0xA5, 0x04, 0x01, 0x01 }), 32)));

    // Four bytes are enough, and the second byte, 0x00 here, does not matter. A status other than
    // 1 still parses but does not count as accepted.
    const auto r = HIDCmd::parseReply(bytes({ 0x5A, 0x00, 0x0A, 0x03 }));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->command, 0x0A);
    EXPECT_EQ(r->status, 0x03);
    EXPECT_FALSE(r->accepted());
}

TEST(HIDCmdReplies, VersionPayload)
{
    struct Case {
        const char* name;
        QByteArray report;
        // Separates two outcomes: false means the reply is rejected as a whole, while true with no
        // version means it was valid but held no readable text.
        bool usable;
        std::optional<QString> version;
    };
    const QByteArray head = bytes({ 0x5A, 0x20, 0x05, 0x01 });
    // The text lies in bytes 4 to 19, so the trailing X and Y are ignored and a 19-byte report is
    // too short. Zeros are removed wherever they stand instead of ending the text: 31 00 2E 32
    // reads as "1.2". Broken UTF-8 discards the text entirely, not just the bad byte.
    const std::vector<Case> cases {
        { "plain", padded(head + QByteArray("1.2"), 32), true, QStringLiteral("1.2") },
        { "zero inside", padded(head + bytes({ 0x31, 0x00, 0x2E, 0x32 }), 32), true, QStringLiteral("1.2") },
        { "all sixteen bytes", head + QByteArray("V3.0.0-beta.1234") + bytes({ 'X', 'Y' }), true,
            QStringLiteral("V3.0.0-beta.1234") },
        { "exactly 20 bytes", padded(head + QByteArray("3.0.0"), 20), true, QStringLiteral("3.0.0") },
        { "19 bytes", padded(head + QByteArray("3.0.0"), 19), false, std::nullopt },
        { "status 2", padded(bytes({ 0x5A, 0x20, 0x05, 0x02 }) + QByteArray("3.0.0"), 32), false, std::nullopt },
        { "empty text", padded(head, 32), true, std::nullopt },
        { "invalid UTF-8", padded(head + bytes({ 0x33, 0xFF, 0x2E }), 32), true, std::nullopt },
        { "cut multi-byte", padded(head + bytes({ 0x33, 0xC3 }), 32), true, std::nullopt },
        { "UTF-8 text", padded(head + QStringLiteral("3.ü").toUtf8(), 32), true, QStringLiteral("3.ü") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = HIDCmd::parseReply(c.report);
        ASSERT_TRUE(r);
        const auto v = HIDCmd::parseVersionReply(*r);
        // Must stop on a mismatch, so that the version is compared only when the reply had the
        // expected usability.
        ASSERT_EQ(v.has_value(), c.usable);
        if (v) {
            EXPECT_EQ(v->version, c.version);
        }
    }
}

TEST(HIDCmdReplies, HomeTypePayload)
{
    struct Case {
        const char* name;
        QByteArray report;
        std::optional<int> homeType;
    };
    // The type is byte 5, so six bytes are the minimum. It is read as unsigned and not limited to
    // the known themes: 0xC8 gives 200, not -56. The last case differs from a valid reply in its
    // command byte alone.
    const std::vector<Case> cases {
        { "full report", padded(bytes({ 0x5A, 0x04, 0x07, 0x01, 0x00, 0x02 }), 32), 2 },
        { "six bytes", bytes({ 0x5A, 0x04, 0x07, 0x01, 0x00, 0x03 }), 3 },
        { "unsigned", bytes({ 0x5A, 0x04, 0x07, 0x01, 0x00, 0xC8 }), 200 },
        { "five bytes", bytes({ 0x5A, 0x04, 0x07, 0x01, 0x00 }), std::nullopt },
        { "refused", bytes({ 0x5A, 0x04, 0x07, 0x00, 0x00, 0x02 }), std::nullopt },
        { "other command", bytes({ 0x5A, 0x04, 0x08, 0x01, 0x00, 0x02 }), std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = HIDCmd::parseReply(c.report);
        // Each case has the mark and at least 4 bytes, so parseReply() accepts them all and an
        // empty result must come from parseHomeTypeReply().
        ASSERT_TRUE(r);
        EXPECT_EQ(HIDCmd::parseHomeTypeReply(*r), c.homeType);
    }
}
