#include "dashboard/StorageGauge.h"
#include "dashboard/ByteCountFormatter.h"

#include <gtest/gtest.h>

using namespace korvel;

TEST(StorageGauge, FillFractionIsTheUsedShareWithinZeroAndOne)
{
    struct Case {
        qint64 available;
        qint64 total;
        double fraction;
    };
    const Case cases[] = {
        { 16'000'000'000, 64'000'000'000, 0.75 },
        { 0, 64'000'000'000, 1.0 },
        { 64'000'000'000, 64'000'000'000, 0.0 },
        { 70'000'000'000, 64'000'000'000, 0.0 }, // more free space than capacity: empty bar
        { -5, 100, 1.0 }, // a fraction above 1 counts as 1
        { 10, 0, 0.0 }, // capacity not read yet
        { 10, -1, 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(StorageGauge::fillFraction(c.available, c.total), c.fraction)
            << c.available << " of " << c.total;
}

TEST(StorageGauge, ShownOnlyWithTheVolumeAndItsCapacity)
{
    EXPECT_TRUE(StorageGauge::isShown(true, 1));
    EXPECT_FALSE(StorageGauge::isShown(true, 0));
    EXPECT_FALSE(StorageGauge::isShown(false, 64'000'000'000));
}

TEST(ByteCountFormatter, DecimalMegabytesAndGigabytes)
{
    const ByteCountFormatter english { QLocale(QLocale::English, QLocale::UnitedStates) };
    struct Case {
        qint64 bytes;
        const char* text;
    };
    const Case cases[] = {
        { 0, "0 MB" },
        { 1'500'000, "1.5 MB" },
        { 640'249'000, "640.2 MB" },
        { 999'940'000, "999.9 MB" },
        { 999'960'000, "1 GB" }, // rounds to 1,000 MB: shown in the larger unit
        { 1'000'000'000, "1 GB" },
        { 15'728'640'000, "15.73 GB" },
        { 16'000'000'000, "16 GB" },
        { 64'000'000'000, "64 GB" },
        { 1'234'500'000'000, "1,234.5 GB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(english.string(c.bytes), QString::fromUtf8(c.text)) << c.bytes;

    const ByteCountFormatter german { QLocale(QLocale::German, QLocale::Germany) };
    EXPECT_EQ(german.string(1'500'000), QStringLiteral("1,5 MB"));
    EXPECT_EQ(german.string(64'000'000'000), QStringLiteral("64 GB"));
}

TEST(StorageGauge, CaptionNamesFreeSpaceAndCapacity)
{
    EXPECT_EQ(StorageGauge::caption(16'000'000'000, 64'000'000'000), QStringLiteral("16 GB available of 64 GB"));
    EXPECT_EQ(StorageGauge::caption(70'000'000'000, 64'000'000'000), QStringLiteral("70 GB available of 64 GB"));
}
