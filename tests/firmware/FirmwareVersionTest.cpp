/*
 * Tests how a version text becomes a list of numbers and how two versions compare: which is newer,
 * whether one may follow the other and whether they are the same. The functions are called
 * directly on tables of texts, without a fixture or shared state.
 */
#include "firmware/FirmwareVersion.h"

#include <gtest/gtest.h>

using namespace korvel;

TEST(FirmwareVersion, ParsingComponents)
{
    struct Case {
        QString text;
        QList<qint64> components;
    };
    // Leading letters v of either case are dropped and empty parts are skipped, so 1..2. gives 1
    // and 2. A part that is not wholly a number counts as 0, as does one a single step above the
    // largest qint64; a sign is accepted.
    const Case cases[] = {
        { QStringLiteral("1.2.3"), { 1, 2, 3 } },
        { QStringLiteral("  v2.1\t"), { 2, 1 } },
        { QStringLiteral("VvV3.0"), { 3, 0 } },
        { QStringLiteral("1..2."), { 1, 2 } },
        { QString(), {} },
        { QStringLiteral("3-beta.x.+4.-1"), { 0, 0, 4, -1 } },
        { QStringLiteral("9223372036854775807.9223372036854775808"), { 9223372036854775807LL, 0 } },
        // White space of every kind goes at both ends, line breaks and NUL characters included.
        { QStringLiteral("1.2\n"), { 1, 2 } },
        { QStringLiteral("\r\n 1.2\u00a0"), { 1, 2 } },
        { QString::fromUtf8("1.2\0", 4), { 1, 2 } },
        { QStringLiteral("1. 2"), { 1, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(parseVersionComponents(c.text), c.components);
    }
}

TEST(FirmwareVersion, UpdateDecisions)
{
    struct Case {
        const char* device;
        const char* server;
        bool newer;
        bool compatible;
    };
    // Parts compare as numbers, so 10 exceeds 2, and missing parts count as 0. Compatibility is
    // not plain equality of the first number: v1.9 to 2.0 passes while 0.9 to 1.0 does not. A text
    // without digits behaves like 0.
    const Case cases[] = {
        { "1.2.3", "1.2.10", true, true },
        { "1.2", "1.2.0", false, true },
        { "1.3", "1.2.9", false, true },
        { "v1.9", "2.0", true, true },
        { "V1.9", "2.0", true, true },
        { "2.1", "1.9.9", false, false },
        { "0.9", "1.0", true, false },
        { "0.9", "0.10", true, true },
        { "abc", "0.1", true, true },
        { "abc", "1.0", true, false },
        // Read as 1.2 after trimming, so 1.1 is older.
        { "1.2\n", "1.1", false, true },
        { "3.0.0", "3.1.0", true, true },
        { "1.4", "1.5", true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " → " + c.server);
        const QString device = QString::fromLatin1(c.device);
        const QString server = QString::fromLatin1(c.server);
        // The two functions take their arguments in opposite orders: the server's version comes
        // first here and the device's first in the next call.
        EXPECT_EQ(isFirmwareVersionNewer(server, device), c.newer);
        EXPECT_EQ(isMajorVersionCompatible(device, server), c.compatible);
    }
}

TEST(FirmwareVersion, SameVersion)
{
    EXPECT_TRUE(isSameFirmwareVersion(QStringLiteral("1.2"), QStringLiteral("1.2.0")));
    EXPECT_FALSE(isSameFirmwareVersion(QStringLiteral("1.2"), QStringLiteral("1.2.1")));
    EXPECT_TRUE(isSameFirmwareVersion(QStringLiteral("v3.0"), QStringLiteral("3")));
    EXPECT_TRUE(isSameFirmwareVersion(QStringLiteral("3.0.0 \n"), QStringLiteral("3")));
}
