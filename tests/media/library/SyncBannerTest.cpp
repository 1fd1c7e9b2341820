/*
 * Drives the banner that follows a media sync through its timed sequence on a virtual clock, so
 * each delay is checked to the millisecond without real waiting. The banner rests for 1.9 s; a
 * dual-mode device then gets a fade of 350 ms, any other a flight of 500 ms, the done callback and
 * 100 ms more until it hides. The callbacks only raise counters in the fixture, which therefore
 * still count after the banner is destroyed. Several tests end by checking that no timer is left
 * on the clock.
 */
#include "media/library/SyncBanner.h"
#include "core/VirtualClock.h"

#include <gtest/gtest.h>

#include <QPointer>

#include <memory>

namespace korvel::test {
namespace {

using namespace std::chrono_literals;

class SyncBannerSequence : public ::testing::Test {
public:
    // Shows the banner, counting the callbacks.
    void show(int count, bool dualMode)
    {
        banner->show(
            count, dualMode, [this] { ++mediaAdded; }, [this] { ++done; });
    }

    // Members are destroyed in reverse order, so the banner goes before the scoped clock, and that
    // before the clock it refers to.
    VirtualClock clock;
    ScopedClock scoped { clock };
    std::unique_ptr<SyncBanner> banner = std::make_unique<SyncBanner>();
    int mediaAdded = 0;
    int done = 0;
};

TEST_F(SyncBannerSequence, ADualModeDeviceFadesInPlaceAndNeverCallsDone)
{
    banner->setPageFrame(QRectF(200, 0, 800, 600));
    banner->setAnchorFrame(QRectF(10, 500, 180, 60));
    show(1, true);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(mediaAdded, 1) << "called at once";
    // Scale and opacity give the value a motion ends at, not one in between: they are 1 as soon as
    // the card starts to grow and 0 as soon as it starts to fade.
    EXPECT_EQ(banner->motion(), SyncBanner::Motion::GrowIn);
    EXPECT_EQ(banner->scale(), 1);
    EXPECT_EQ(banner->opacity(), 1);
    EXPECT_FALSE(banner->showsPicture());
    EXPECT_EQ(banner->hint(), QStringLiteral("Shows on the device after you leave this page."));

    clock.advance(1899ms);
    EXPECT_EQ(banner->opacity(), 1);
    clock.advance(1ms);
    EXPECT_EQ(banner->motion(), SyncBanner::Motion::FadeOut);
    EXPECT_EQ(banner->opacity(), 0);
    EXPECT_EQ(banner->scale(), 1) << "it fades where it is";
    EXPECT_EQ(banner->offset(), QSizeF(0, 0));
    // The fade began at 1900 ms, so the banner is still visible at 2249 ms and hidden at 2250 ms.
    clock.advance(349ms);
    EXPECT_TRUE(banner->isVisible());
    clock.advance(1ms);
    EXPECT_FALSE(banner->isVisible());
    clock.advance(10s);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(SyncBannerSequence, OtherwiseItFliesToTheSidebarCardThenCallsDoneAndHides)
{
    struct Case {
        const char* what;
        QRectF page;
        QRectF anchor;
        QSizeF offset;
    };
    // The offset leads from the centre of the page to the centre of the card: (100, 530) less
    // (600, 300) gives (-500, 230). If either frame is empty, even in one dimension, the offset is
    // zero and the banner shrinks where it is.
    const Case cases[] = {
        { "both frames", QRectF(200, 0, 800, 600), QRectF(10, 500, 180, 60), QSizeF(100 - 600, 530 - 300) },
        { "no anchor frame", QRectF(200, 0, 800, 600), QRectF(), QSizeF(0, 0) },
        { "an anchor frame without height", QRectF(200, 0, 800, 600), QRectF(10, 500, 180, 0), QSizeF(0, 0) },
        { "no page frame", QRectF(0, 0, 0, 600), QRectF(10, 500, 180, 60), QSizeF(0, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One banner serves all the rows, so the counter starts again for each.
        done = 0;
        banner->setPageFrame(c.page);
        banner->setAnchorFrame(c.anchor);
        show(1, false);
        EXPECT_TRUE(banner->showsPicture());
        EXPECT_EQ(banner->hint(), QStringLiteral("Press the device screen to exit"));
        clock.advance(1900ms);
        EXPECT_EQ(banner->motion(), SyncBanner::Motion::FlyOut);
        EXPECT_EQ(banner->scale(), 0.15);
        EXPECT_EQ(banner->opacity(), 0);
        EXPECT_EQ(banner->offset(), c.offset);
        // Done comes at 2400 ms, 500 ms after take-off, and the banner hides at 2500 ms.
        clock.advance(499ms);
        EXPECT_EQ(done, 0);
        clock.advance(1ms);
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(banner->isVisible());
        clock.advance(100ms);
        EXPECT_FALSE(banner->isVisible());
        EXPECT_EQ(clock.pendingTimers(), 0u);
    }
}

TEST_F(SyncBannerSequence, TheCountLineShowsForTwoOrMore)
{
    const std::pair<int, const char*> cases[] = { { 1, "" }, { 2, "2 items added" }, { 12, "12 items added" } };
    for (const auto& [count, text] : cases) {
        show(count, false);
        EXPECT_EQ(banner->count(), count);
        EXPECT_EQ(banner->countText(), QString::fromUtf8(text));
        EXPECT_EQ(SyncBanner::title(), QStringLiteral("Media sync complete"));
        // Longer than the whole sequence of 2.5 s, so the next row starts with no timer left over.
        clock.advance(3s);
    }
}

TEST_F(SyncBannerSequence, ASecondBannerRestartsTheCardAndTheFirstSequenceHidesItAtItsOwnEnd)
{
    show(1, false);
    clock.advance(1s);
    show(3, false);
    EXPECT_EQ(mediaAdded, 2);
    EXPECT_EQ(banner->scale(), 1) << "grown again from 0.3";
    EXPECT_EQ(banner->count(), 3);
    // The first sequence flies the card off at 1.9 s and hides it at 2.5 s.
    clock.advance(900ms);
    EXPECT_EQ(banner->motion(), SyncBanner::Motion::FlyOut);
    clock.advance(600ms);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(banner->isVisible());
    // The second one runs to its own end.
    clock.advance(1s);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(clock.pendingTimers(), 0u);
}

TEST_F(SyncBannerSequence, LeavingThePageStillDeliversDone)
{
    show(1, false);
    clock.advance(1s);
    banner.reset();
    // With the second already passed this makes 2399 ms, one short of the moment at which done is
    // due.
    clock.advance(1399ms);
    EXPECT_EQ(done, 0);
    clock.advance(1ms);
    EXPECT_EQ(done, 1);
    clock.advance(1s);
    EXPECT_EQ(clock.pendingTimers(), 0u);

    // A dual-mode banner whose page went has nothing to report.
    banner = std::make_unique<SyncBanner>();
    show(1, true);
    banner.reset();
    clock.advance(3s);
    EXPECT_EQ(done, 1);
}

} // namespace
} // namespace korvel::test
