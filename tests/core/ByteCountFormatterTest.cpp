/*
 * Formats byte counts in decimal units and compares the text for an American and a German locale,
 * with MB as the smallest unit, even for zero.
 */
#include "core/ByteCountFormatter.h"

#include <gtest/gtest.h>

using korvel::ByteCountFormatter;

TEST(ByteCountFormatter, DecimalMegabytesAndGigabytes)
{
    const ByteCountFormatter english { QLocale(QLocale::English, QLocale::UnitedStates) };
    struct Case {
        qint64 bytes;
        const char* text;
    };
    // MB keep one decimal and GB two, without trailing zeros: 15,728,640,000 bytes give 15.73 GB.
    // The unit is chosen after rounding, so 999.94 MB stays 999.9 MB.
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
