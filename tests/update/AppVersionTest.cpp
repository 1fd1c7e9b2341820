#include "update/AppVersion.h"
#include "update/ChunkRange.h"

#include <gtest/gtest.h>

using namespace korvel;

TEST(AppVersion, OnlyAReleaseNumberIsNewer)
{
    struct Case {
        const char* candidate;
        const char* reference;
        bool newer;
    };
    const Case cases[] = {
        { "1.10", "1.9", true }, // numbers, not text
        { "1.9", "1.10", false }, { "2", "2.0.0", false }, // missing pieces count as 0
        { "2.0.0", "2", false }, { "2.0.1", "2", true }, { "1.02", "1.1", true }, // leading zeros read as numbers
        { "9223372036854775807", "9223372036854775806", true },
        // Pre-releases and other labels are never newer, whatever their numbers say.
        { "1.2.0-rc.5", "1.2.0", false }, // read leniently this was 1.2.5
        { "1.3.0-rc.1", "1.2.0", false }, { "1.2.0-beta", "1.1", false }, { "1.2.0+build.7", "1.1", false },
        { "1.2.3-beta", "1.2", false }, { "v2", "1", false }, { "v2.5", "4", false }, { "1..2", "1.1", false },
        { "1.2.", "1.1", false }, { ".1.2", "1.1", false }, { "+3", "2", false }, { "-1", "0", false },
        { " 2", "1", false }, { "2 ", "1", false }, { "\u0662", "1", false }, // an Arabic-Indic two
        { "", "0", false }, { "9223372036854775808", "1", false }, // beyond 64 bits
        // The running version is read leniently: labels drop out, so it compares as its numbers.
        { "1.2", "1.2.3-beta", false }, { "1.2.4", "1.2.3-beta", true }, { "0.0.1", "", true },
        { "1.2.4", "1.2.0-rc.5", false }, // the running label reads as 1.2.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.candidate) + " vs " + c.reference);
        EXPECT_EQ(isVersionNewer(QString::fromUtf8(c.candidate), QString::fromUtf8(c.reference)), c.newer);
    }
}

TEST(ChunkRange, PlanSplitsIntoAtMostFourRanges)
{
    using Ranges = std::vector<ChunkRange>;
    struct Case {
        qint64 length;
        Ranges expected;
    };
    const Case cases[] = {
        { 1048575, {} }, // less than two parts
        { 1048577, { { 0, 524287 }, { 524288, 1048576 } } },
        { 1572864, { { 0, 524287 }, { 524288, 1048575 }, { 1048576, 1572863 } } },
        { 2097152, { { 0, 524287 }, { 524288, 1048575 }, { 1048576, 1572863 }, { 1572864, 2097151 } } },
        { 10000001, { { 0, 2499999 }, { 2500000, 4999999 }, { 5000000, 7499999 }, { 7500000, 10000000 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const Ranges plan = ChunkRange::plan(c.length);
        EXPECT_EQ(plan, c.expected);
        if (!plan.empty()) {
            EXPECT_EQ(plan.back().last, c.length - 1);
        }
    }
    EXPECT_EQ(ChunkRange::plan(qint64(1) << 40).size(), 4u) << "never more than four, however large";
}
