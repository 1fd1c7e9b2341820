/*
 * Checks the conversion between themes and their raw numbers, and the reading of a major version
 * from a firmware text. Both tests call plain functions and need no device or clock.
 */
#include "device/protocol/DeviceTheme.h"
#include "device/protocol/FirmwareVersion.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korvel;

TEST(DeviceTheme, RawValues)
{
    // Fixes the number of dark alone; the other themes are covered by the round trip through
    // rawValue() and fromRaw() below.
    EXPECT_EQ(deviceTheme::rawValue(DeviceTheme::dark), 2);
    EXPECT_EQ(deviceTheme::allCases, (std::array { DeviceTheme::light, DeviceTheme::dark, DeviceTheme::retro }));
    for (const DeviceTheme t : deviceTheme::allCases)
        EXPECT_EQ(deviceTheme::fromRaw(deviceTheme::rawValue(t)), t);
    for (const int raw : { 0, 4, -1, 256 })
        EXPECT_FALSE(deviceTheme::fromRaw(raw).has_value()) << raw;
}

TEST(FirmwareMajorVersion, Texts)
{
    struct Case {
        QString text;
        std::int64_t major;
    };
    // The results fit one rule: trim space characters, drop leading v letters, split at dots and
    // read the first non-empty piece as a signed 64-bit number, or give 0. So "  V3.0  " becomes
    // "V3.0", then "3.0", then "3". The whole piece must be a number, which is why "3a.1" gives 0,
    // and a value one past the 64-bit maximum gives 0 instead of wrapping.
    const std::vector<Case> cases {
        { QStringLiteral("3.1.4"), 3 }, { QStringLiteral("V10.1"), 10 }, { QStringLiteral("vV3.2"), 3 },
        { QStringLiteral("v2.0"), 2 }, { QStringLiteral("  V3.0  "), 3 }, { QStringLiteral("\tV3.0\t"), 3 },
        { QStringLiteral("\u00A0\u2003V3.0\u3000"), 3 }, // Unicode space separators
        { QString(), 0 }, { QStringLiteral("   "), 0 }, { QStringLiteral("v"), 0 }, { QStringLiteral("vvv."), 0 },
        { QStringLiteral("3a.1"), 0 }, { QStringLiteral("3 .1"), 0 }, { QStringLiteral(".3.1"), 3 },
        { QStringLiteral("..5"), 5 }, { QStringLiteral("\n1.2"), 0 }, { QStringLiteral("4.1\n"), 4 },
        { QStringLiteral("4\n"), 0 }, // the line break stays in the first piece
        { QStringLiteral("-2.1"), -2 }, { QStringLiteral("+4.0"), 4 }, { QStringLiteral("+.1"), 0 },
        { QStringLiteral("-"), 0 }, { QStringLiteral("+-1"), 0 }, { QStringLiteral("99999999999999999999.1"), 0 },
        { QStringLiteral("9223372036854775807"), 9223372036854775807 },
        { QStringLiteral("-9223372036854775808"), std::numeric_limits<std::int64_t>::min() },
        { QStringLiteral("9223372036854775808"), 0 }, { QStringLiteral("007.1"), 7 },
        { QStringLiteral("\u0663.1"), 0 }, // only ASCII digits count
        { QStringLiteral("3 "), 3 }, { QStringLiteral("v 3"), 0 }, // spaces after the letters are not skipped
    };
    for (const auto& c : cases)
        EXPECT_EQ(firmwareMajorVersion(c.text), c.major) << c.text.toStdString();
}
