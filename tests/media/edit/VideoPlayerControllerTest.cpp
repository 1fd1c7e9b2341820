/*
 * Runs the video preview and its controller against a fake player and a virtual clock, so nothing
 * is decoded and no real time passes. The model is given its file, list and edit settings, then
 * appear() starts playback. From there state comes back in two ways: what the player reports, such
 * as a duration or the end of the media, and a timed poll that reads its position and running
 * state. The fake records the calls made on it, which is how the number and order of seeks are
 * verified.
 */
#include "FakeMediaPlayback.h"
#include "core/VirtualClock.h"
#include "media/edit/VideoPlayerPreviewModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

QUrl file(const char* name)
{
    return QUrl::fromLocalFile(QStringLiteral("/media/dev/video/%1").arg(QLatin1StringView(name)));
}

class VideoPreview : public ::testing::Test {
public:
    // Declaration order counts: the clock and the fakes are in place before the model is built,
    // and player refers to players.last as it stands right after that, the fake made for this
    // model.
    VirtualClock clock;
    ScopedClock scopedClock { clock };
    test::FakePlayers players;
    VideoPlayerPreviewModel model;
    VideoPlayerController& ctrl = *model.controller();
    test::FakeMediaPlayback& player = *players.last;

    void open(const QUrl& url, QList<QUrl> all, QStringList editable = {}, bool editEnabled = true)
    {
        // The setters come before appear(), which starts the file. Loops call open() again on the
        // same model, and that has to drop the duration of the case before.
        model.setUrl(url);
        model.setAllFiles(all);
        model.setEditableNames(editable);
        model.setEditEnabled(editEnabled);
        model.appear();
    }
    // The player has played to t seconds; the next time poll publishes it.
    void playTo(double t)
    {
        // Position alone changes nothing in the controller; it is read when the clock reaches the
        // next poll.
        player.position = t;
        clock.advance(250ms);
    }
};

TEST_F(VideoPreview, OpensTheChosenFilePlayingAndPublishesItsTime)
{
    open(file("b.mp4"), { file("a.mp4"), file("b.mp4"), file("c.mp4") });
    EXPECT_EQ(model.currentIndex(), 1);
    EXPECT_EQ(model.fileName(), QStringLiteral("b.mp4"));
    EXPECT_EQ(player.source, file("b.mp4"));
    EXPECT_TRUE(ctrl.isPlaying());
    EXPECT_TRUE(model.canGoPrevious());
    EXPECT_TRUE(model.canGoNext());

    player.loadDuration(95.5);
    EXPECT_DOUBLE_EQ(ctrl.duration(), 95.5);
    EXPECT_DOUBLE_EQ(model.sliderMaximum(), 95.5);
    EXPECT_EQ(model.durationText(), QStringLiteral("1:35"));
    playTo(61.2);
    EXPECT_DOUBLE_EQ(ctrl.currentTime(), 61.2);
    EXPECT_EQ(model.elapsedText(), QStringLiteral("1:01"));
    // The poll corrects isPlaying from the player's rate.
    player.running = false;
    clock.advance(250ms);
    EXPECT_FALSE(ctrl.isPlaying());
}

TEST_F(VideoPreview, DurationKnownWhileTheItemIsTakenIsKept)
{
    // The fake has its 42 s while the source is still being set. Clearing the old duration after
    // that call instead of before it would wipe out the new one.
    player.durationOnSource = 42;
    open(file("a.mp4"), { file("a.mp4") });
    EXPECT_DOUBLE_EQ(ctrl.duration(), 42);
    EXPECT_EQ(model.durationText(), QStringLiteral("0:42"));
}

TEST_F(VideoPreview, UrlOutsideTheListStillPlaysWithTheFirstFileNamed)
{
    struct Case {
        const char* name;
        QList<QUrl> all;
        QString title;
    };
    // The index falls back to 0, so the title comes from the first listed file while the player
    // still gets x.mp4. An empty list leaves the title empty.
    const Case cases[] = {
        { "other files", { file("a.mp4"), file("c.mp4") }, QStringLiteral("a.mp4") },
        { "no files", {}, QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(file("x.mp4"), c.all);
        EXPECT_EQ(model.currentIndex(), 0);
        EXPECT_FALSE(model.canGoPrevious());
        EXPECT_EQ(model.fileName(), c.title);
        EXPECT_EQ(player.source, file("x.mp4"));
        EXPECT_TRUE(ctrl.isPlaying());
    }
}

TEST_F(VideoPreview, PlaybackControls)
{
    struct Case {
        const char* name;
        double duration;
        double at;
        bool playing;
        std::function<void(VideoPreview&)> act;
        QStringList calls;
        bool playingAfter;
    };
    // Skips move by 10 s and stay inside the clip: 26 + 10 = 36 is past 30, so the target is 29.9,
    // and 7 - 10 is below 0, so it is 0. At 29.6 of 30 s the clip counts as ended and play seeks
    // to 0 first. With duration 0 the end is unknown, so the same position just plays.
    const Case cases[] = {
        { "space at the end restarts", 30, 29.6, false, [](auto& t) { t.model.handleKey(Qt::Key_Space); },
            { "seek 0", "play" }, true },
        { "space in the middle resumes", 30, 12, false, [](auto& t) { t.model.handleKey(Qt::Key_Space); }, { "play" },
            true },
        { "space while playing pauses", 30, 12, true, [](auto& t) { t.model.handleKey(Qt::Key_Space); }, { "pause" },
            false },
        { "no duration never restarts", 0, 29.6, false, [](auto& t) { t.ctrl.togglePlayback(); }, { "play" }, true },
        { "forward with 4 s left stops before the end", 30, 26, true, [](auto& t) { t.ctrl.skipForward(); },
            { "seek 29.9" }, true },
        { "forward in the middle", 30, 5, true, [](auto& t) { t.ctrl.skipForward(); }, { "seek 15" }, true },
        { "forward without duration goes to 0", 0, 5, true, [](auto& t) { t.ctrl.skipForward(); }, { "seek 0" }, true },
        { "back in the first 10 s goes to 0", 30, 7, true, [](auto& t) { t.ctrl.skipBackward(); }, { "seek 0" }, true },
        { "back later", 30, 17.5, true, [](auto& t) { t.ctrl.skipBackward(); }, { "seek 7.5" }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(file("a.mp4"), { file("a.mp4") });
        if (c.duration > 0)
            player.loadDuration(c.duration);
        // Set before playTo, whose poll copies the running state into isPlaying.
        player.running = c.playing;
        playTo(c.at);
        ASSERT_EQ(ctrl.isPlaying(), c.playing);
        // Drops the calls made while opening the file, leaving just those of the action.
        player.calls.clear();
        c.act(*this);
        EXPECT_EQ(player.calls, c.calls);
        EXPECT_EQ(ctrl.isPlaying(), c.playingAfter);
    }
}

TEST_F(VideoPreview, PreviousAndNextStartTheOtherFileFromItsStart)
{
    open(file("a.mp4"), { file("a.mp4"), file("b.mp4") });
    player.loadDuration(20);
    playTo(8);
    model.previous(); // nothing before the first
    EXPECT_EQ(model.currentIndex(), 0);
    model.next();
    EXPECT_EQ(model.currentIndex(), 1);
    EXPECT_EQ(player.source, file("b.mp4"));
    // The first file's 8 s and 20 s are cleared at once, before b.mp4 has reported anything of its
    // own.
    EXPECT_EQ(ctrl.currentTime(), 0);
    EXPECT_EQ(ctrl.duration(), 0);
    EXPECT_TRUE(ctrl.isPlaying());
    EXPECT_FALSE(model.canGoNext());
    model.next();
    EXPECT_EQ(model.currentIndex(), 1);
    // Indexes outside the list of two are ignored and keep the current file.
    model.selectFile(7);
    model.selectFile(-1);
    EXPECT_EQ(model.currentIndex(), 1);
}

TEST_F(VideoPreview, ScrubbingSeeksOnceWhenTheDragEnds)
{
    open(file("a.mp4"), { file("a.mp4") });
    player.loadDuration(0.6);
    EXPECT_DOUBLE_EQ(model.sliderMaximum(), 1); // short clips still get a 0…1 slider
    player.loadDuration(40);
    playTo(3);
    player.calls.clear();
    model.scrubMoved(20);
    model.scrubMoved(25);
    // This poll reads 4 s in mid drag, which must not pull the slider or the elapsed text away
    // from the dragged 25.
    playTo(4);
    EXPECT_TRUE(player.calls.filter(QStringLiteral("seek")).isEmpty());
    EXPECT_DOUBLE_EQ(model.sliderValue(), 25);
    EXPECT_EQ(model.elapsedText(), QStringLiteral("0:25"));
    model.scrubEnded();
    // The whole list is compared: one seek to the last position, with no pause or play around it.
    EXPECT_EQ(player.calls, QStringList { "seek 25" });
    EXPECT_FALSE(model.isScrubbing());
    EXPECT_TRUE(ctrl.isPlaying());
}

TEST_F(VideoPreview, EditIsOfferedOnlyForEditableFilesWhenThePageAllowsIt)
{
    struct Case {
        const char* name;
        QUrl url;
        QStringList editable;
        bool editEnabled;
        bool shows;
    };
    const Case cases[] = {
        { "editable", file("b.mp4"), { "a.mp4", "b.mp4" }, true, true },
        { "not editable", file("b.mp4"), { "a.mp4" }, true, false },
        { "page without edit", file("b.mp4"), { "b.mp4" }, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VideoPlayerPreviewModel m;
        QSignalSpy edits(&m, &VideoPlayerPreviewModel::editRequested);
        m.setUrl(c.url);
        m.setAllFiles({ file("a.mp4"), file("b.mp4") });
        m.setEditableNames(c.editable);
        m.setEditEnabled(c.editEnabled);
        m.appear();
        EXPECT_EQ(m.showsEdit(), c.shows);
        // Called even where the button is hidden, since edit() itself has to hold back the signal.
        m.edit();
        ASSERT_EQ(edits.size(), c.shows ? 1 : 0);
        if (c.shows) {
            EXPECT_EQ(edits.at(0).at(0).toUrl(), c.url);
        }
        // Stops this model's polling before the next case builds another on the same clock.
        m.disappear();
    }
}

TEST_F(VideoPreview, EscapeClosesAndOtherKeysAreNotHandled)
{
    open(file("a.mp4"), { file("a.mp4") });
    QSignalSpy closes(&model, &VideoPlayerPreviewModel::closeRequested);
    EXPECT_TRUE(model.handleKey(Qt::Key_Escape));
    EXPECT_EQ(closes.size(), 1);
    EXPECT_FALSE(model.handleKey(Qt::Key_A));
}

TEST_F(VideoPreview, OnlyItsOwnPlayerEndingStopsIt)
{
    test::FakeMediaPlayback other;
    open(file("a.mp4"), { file("a.mp4") });
    Q_EMIT other.endOfMedia();
    EXPECT_TRUE(ctrl.isPlaying());
    player.reachEnd();
    EXPECT_FALSE(ctrl.isPlaying());
}

// A file the player cannot or will not play (a decoder fails, too many streams): the player stops
// by itself without an item to poll, and the play button shows play again.
TEST_F(VideoPreview, APlayerThatStopsByItselfIsNotPlaying)
{
    open(file("a.mp4"), { file("a.mp4"), file("b.mp4") });
    EXPECT_TRUE(ctrl.isPlaying());
    player.fail();
    EXPECT_FALSE(ctrl.isPlaying());
    // Spans four polls of 250 ms, none of which may turn playing back on.
    clock.advance(1s);
    EXPECT_FALSE(ctrl.isPlaying());
    // The next file plays again.
    model.next();
    EXPECT_TRUE(ctrl.isPlaying());
}

TEST_F(VideoPreview, TearDownStopsTheObserversAndEmptiesThePlayer)
{
    open(file("a.mp4"), { file("a.mp4") });
    player.loadDuration(20);
    playTo(5);
    model.disappear();
    // Pause comes first, then the source is replaced by an empty URL, which leaves nothing after
    // the word in the record.
    EXPECT_EQ(player.calls.mid(player.calls.size() - 2), (QStringList { "pause", "source " }));
    EXPECT_TRUE(player.source.isEmpty());
    EXPECT_EQ(clock.pendingTimers(), 0u);
    player.position = 9;
    player.running = true;
    clock.advance(1s);
    EXPECT_DOUBLE_EQ(ctrl.currentTime(), 5);
    player.reachEnd();
    // isPlaying keeps its value from before the teardown. It would turn false if the poll or the
    // end signal still reached the controller.
    EXPECT_TRUE(ctrl.isPlaying());
}

TEST(VideoPlayerController, FormatTime)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // From 3600 s on an hour field appears and minutes get two digits: 3725 s is 1:02:05, where
    // TrimModel writes 62:05. Fractions are cut, so 3599.99 stays at 59:59.
    const std::pair<double, const char*> cases[] = {
        { 0, "0:00" },
        { 59.9, "0:59" },
        { 61, "1:01" },
        { 3599.99, "59:59" },
        { 3600, "1:00:00" },
        { 3725, "1:02:05" },
        { -1, "0:00" },
        { nan, "0:00" },
        { inf, "0:00" },
    };
    for (const auto& [t, want] : cases)
        EXPECT_EQ(VideoPlayerController::formatTime(t), QLatin1StringView(want)) << t;
}

} // namespace
