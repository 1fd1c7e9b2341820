/*
 * Exercises the trim state behind a video's filmstrip: a kept range and a playhead, both held as
 * fractions of the length from 0 to 1. applyLoadedDuration supplies the length and the saved
 * trims, so the drag, slider and playback tests call it first. The first accepted
 * handleFilmstripDrag picks what is dragged, later calls move that same thing, and
 * endFilmstripDrag lets go. playbackTick takes seconds and answers whether playback goes on.
 */
#include "media/edit/TrimModel.h"

#include "support/NonFinite.h"

#include <gtest/gtest.h>

#include <limits>

using namespace korvel;

namespace {

using test::inf;
using test::nan;

TEST(TrimModel, SavedTrimsOpenInOrderWithThePlayheadAtTheStart)
{
    struct Case {
        std::optional<double> start, end;
        double wantStart, wantEnd;
    };
    // Trims outside 0 to 1 are clamped, so a start of 1.4 becomes 1. An end before the start is
    // raised to it: 0.3 and 0.2 give 0.3 to 0.3. A NaN start and an infinite end open like trims
    // that were never saved.
    const Case cases[] = {
        { std::nullopt, std::nullopt, 0, 1 },
        { 0.2, 0.9, 0.2, 0.9 },
        { 0.3, 0.2, 0.3, 0.3 },
        { -0.5, 1.5, 0, 1 },
        { 1.4, std::nullopt, 1, 1 },
        { 0.4, std::nullopt, 0.4, 1 },
        { nan, inf, 0, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.value_or(-99) << ".." << c.end.value_or(-99));
        TrimModel t;
        t.applyLoadedDuration(12, c.start, c.end);
        EXPECT_DOUBLE_EQ(t.trimStart, c.wantStart);
        EXPECT_DOUBLE_EQ(t.trimEnd, c.wantEnd);
        EXPECT_DOUBLE_EQ(t.videoProgress, c.wantStart);
        EXPECT_DOUBLE_EQ(t.videoDuration, 12);
    }
}

TEST(TrimModel, DurationThatIsNotAPositiveNumberCountsAsNone)
{
    for (double d : { 0.0, -3.0, nan, inf }) {
        TrimModel t;
        t.applyLoadedDuration(d, std::nullopt, std::nullopt);
        EXPECT_FALSE(t.hasDuration()) << d;
        EXPECT_EQ(t.playbackTick(1), TrimModel::Tick::ignored);
    }
}

TEST(TrimModel, TheFirstDragEventChoosesTheGrip)
{
    struct Case {
        const char* name;
        double x; // points
        double width;
        double start, end;
        FilmstripDrag want;
    };
    // On a 300 pt strip, 10 pt off a grip takes it and 20 pt scrubs. Grips 0.01 apart are 3 pt
    // apart there, and a touch 1.5 pt from both goes to the start grip. At x = -50 the start grip
    // at 0 is still taken, although it is more than 16 pt away.
    const Case cases[] = {
        { "10 pt from the start grip", 0.2 * 300 + 10, 300, 0.2, 0.9, FilmstripDrag::left },
        { "10 pt from the end grip", 0.9 * 300 - 10, 300, 0.2, 0.9, FilmstripDrag::right },
        { "20 pt from both grips", 0.5 * 300 + 20, 300, 0.5, 0.5 + 40.0 / 300, FilmstripDrag::scrub },
        { "between grips 0.01 apart", 0.505 * 300, 300, 0.5, 0.51, FilmstripDrag::left },
        { "narrow strip uses 8 %", 0.27 * 100, 100, 0.2, 0.9, FilmstripDrag::left },
        { "wide strip catches within 16 pt", 0.2 * 1000 + 15, 1000, 0.2, 0.9, FilmstripDrag::left },
        { "wide strip misses at 17 pt", 0.2 * 1000 + 17, 1000, 0.2, 0.9, FilmstripDrag::scrub },
        { "left of the strip", -50, 300, 0, 1, FilmstripDrag::left },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrimModel t;
        t.applyLoadedDuration(10, c.start, c.end);
        ASSERT_TRUE(t.handleFilmstripDrag(c.x, c.width));
        EXPECT_EQ(t.filmstripDrag, c.want);
    }
}

TEST(TrimModel, GripsKeepTheirMinimumGapAndCarryThePlayhead)
{
    struct Step {
        double x; // fraction of a 300 pt strip
        double start, end, progress;
    };
    struct Case {
        const char* name;
        double firstX;
        std::vector<Step> steps;
    };
    // The smallest gap is 0.02: a start dragged to 0.95 stops at 0.9 - 0.02 = 0.88. In a grip drag
    // the playhead moves only when the range would leave it outside, so it stays at 0.88 when the
    // start returns to 0.
    const Case cases[] = {
        { "start grip stops before the end", 0.2,
            { { 0.5, 0.5, 0.9, 0.5 }, { 0.95, 0.88, 0.9, 0.88 }, { 0.0, 0.0, 0.9, 0.88 } } },
        { "end grip stops after the start and at the edge", 0.9,
            { { 0.6, 0.2, 0.6, 0.3 }, { 0.1, 0.2, 0.22, 0.22 }, { 1.5, 0.2, 1.0, 0.22 } } },
        { "scrub stays within the kept range", 0.5,
            { { 0.5, 0.2, 0.9, 0.5 }, { 0.05, 0.2, 0.9, 0.2 }, { 1.0, 0.2, 0.9, 0.9 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TrimModel t;
        t.applyLoadedDuration(10, 0.2, 0.9);
        t.videoProgress = 0.3;
        // This event fixes the grip for the steps that follow. In the first case x = 0.95 lies
        // beyond the end grip, yet it still moves the start.
        ASSERT_TRUE(t.handleFilmstripDrag(c.firstX * 300, 300));
        for (const auto& s : c.steps) {
            SCOPED_TRACE(s.x);
            t.handleFilmstripDrag(s.x * 300, 300);
            EXPECT_NEAR(t.trimStart, s.start, 1e-12);
            EXPECT_NEAR(t.trimEnd, s.end, 1e-12);
            EXPECT_NEAR(t.videoProgress, s.progress, 1e-12);
        }
        t.endFilmstripDrag();
        EXPECT_EQ(t.filmstripDrag, FilmstripDrag::none);
    }
}

TEST(TrimModel, SliderPutsThePlayheadAnywhereAndTheNextGripDragBringsItBack)
{
    TrimModel t;
    t.applyLoadedDuration(10, 0.2, 0.6);
    t.setProgressFromSlider(0.95);
    EXPECT_DOUBLE_EQ(t.videoProgress, 0.95);
    t.setProgressFromSlider(nan);
    EXPECT_DOUBLE_EQ(t.videoProgress, 0.95);
    // Clamped to the whole video, not to the trim end at 0.6. The drag below then pulls the
    // playhead from 1 back to 0.6.
    t.setProgressFromSlider(7);
    EXPECT_DOUBLE_EQ(t.videoProgress, 1);
    t.handleFilmstripDrag(0.6 * 300, 300); // end grip, not moved
    EXPECT_DOUBLE_EQ(t.videoProgress, 0.6);
}

TEST(TrimModel, DragEventsWithoutAWidthAreIgnored)
{
    TrimModel t;
    t.applyLoadedDuration(10, std::nullopt, std::nullopt);
    for (auto [x, w] : { std::pair { 10.0, 0.0 }, { 10.0, -5.0 }, { nan, 300.0 }, { 10.0, nan } }) {
        EXPECT_FALSE(t.handleFilmstripDrag(x, w));
        EXPECT_EQ(t.filmstripDrag, FilmstripDrag::none);
    }
}

TEST(TrimModel, PlaybackTicksFollowTheRangeAndStopJustBeforeItsEnd)
{
    TrimModel t;
    t.applyLoadedDuration(10, 0.2, 0.6);
    EXPECT_DOUBLE_EQ(t.playbackStartSeconds(), 2);
    struct Tick {
        double time;
        TrimModel::Tick want;
        double progress;
    };
    // The range 0.2 to 0.6 of 10 s is 2 to 6 s. Progress is clamped to it, which turns 1 s into
    // 0.2 and 6.3 s into 0.6. The rows share one model, so the NaN row shows the value of the row
    // before.
    const Tick ticks[] = {
        { 1.0, TrimModel::Tick::keepPlaying, 0.2 }, // a seek not yet carried out
        { 3.0, TrimModel::Tick::keepPlaying, 0.3 },
        { 5.94, TrimModel::Tick::keepPlaying, 0.594 },
        { nan, TrimModel::Tick::ignored, 0.594 },
        { 5.96, TrimModel::Tick::stop, 0.596 },
        { 6.3, TrimModel::Tick::stop, 0.6 },
    };
    for (const auto& k : ticks) {
        SCOPED_TRACE(k.time);
        EXPECT_EQ(t.playbackTick(k.time), k.want);
        EXPECT_NEAR(t.videoProgress, k.progress, 1e-12);
    }
}

TEST(TrimModel, TenThumbnailsFromStartToEnd)
{
    // Both ends count among the ten, so the spacing is 10 / 9 = 1.111 s.
    const auto times = TrimModel::thumbnailTimes(10);
    ASSERT_EQ(times.size(), 10u);
    EXPECT_DOUBLE_EQ(times.front(), 0);
    EXPECT_NEAR(times[1], 1.111111, 1e-6);
    EXPECT_NEAR(times[2], 2.222222, 1e-6);
    EXPECT_DOUBLE_EQ(times.back(), 10);
}

TEST(TrimModel, FormatTime)
{
    // Fractions are cut and minutes run past 60: 3725 s is 62:05. 1e300 is held to the largest
    // signed 64-bit number of seconds, 153722867280912930 × 60 + 7 = 9223372036854775807.
    const std::pair<double, const char*> cases[] = {
        { 0, "0:00" },
        { -3, "0:00" },
        { 59.99, "0:59" },
        { 60, "1:00" },
        { 75.9, "1:15" },
        { 3725, "62:05" },
        { nan, "0:00" },
        { inf, "0:00" },
        { -inf, "0:00" },
        { 1e300, "153722867280912930:07" },
    };
    for (const auto& [t, want] : cases)
        EXPECT_EQ(TrimModel::formatTime(t), QLatin1StringView(want)) << t;
}

} // namespace
