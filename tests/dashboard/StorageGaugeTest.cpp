/*
 * Checks StorageGauge's static helpers on plain byte counts: the share of the bar to fill, when
 * the gauge appears, and its caption.
 */
#include "dashboard/StorageGauge.h"

#include <gtest/gtest.h>

using namespace korvel;

TEST(StorageGauge, FillFractionIsTheUsedShareWithinZeroAndOne)
{
    struct Case {
        qint64 available;
        qint64 total;
        double fraction;
    };
    // The fraction is (total - available) / total, so 16 of 64 GB free gives 48 / 64 = 0.75. With
    // -5 of 100 it would be 1.05, which is held to 1.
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

TEST(StorageGauge, CaptionNamesFreeSpaceAndCapacity)
{
    EXPECT_EQ(StorageGauge::caption(16'000'000'000, 64'000'000'000), QStringLiteral("16 GB available of 64 GB"));
    // The caption prints the free space as given, although fillFraction limits the same pair to 0.
    EXPECT_EQ(StorageGauge::caption(70'000'000'000, 64'000'000'000), QStringLiteral("70 GB available of 64 GB"));
}
