/*
 * Drives a PhotoEditController through its public calls and checks what it shows, requests and
 * emits, with a fake frame source, fake players and a virtual clock in place of real decoding and
 * waiting. The fake source paints the requested time into a picture's red channel, so a test can
 * read from the displayed pixel which moment is on screen. Video tests go through openVideo(),
 * which sets the picture, address and trims before start() and returns once ten thumbnails exist.
 * After that a test changes the playhead or trims and waits with settledAt(), or moves the fake
 * player and the clock by hand. The last test swaps in a translator to check the title text.
 */
#include "media/edit/PhotoEditController.h"
#include "FakeMediaPlayback.h"
#include "core/Log.h"
#include "core/VirtualClock.h"
#include "media/edit/EditImageProvider.h"
#include "support/Coro.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QSignalSpy>
#include <QTranslator>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

// A video whose frame at t seconds is a 640×360 picture whose red channel is 10·t; it records
// every request and can hold requests until the test lets them go.
class FakeFrames final : public VideoFrameSource {
public:
    struct Request {
        double seconds, tolerance;
        QSize maxSize;
    };
    explicit FakeFrames(double duration)
        : m_duration(duration)
    {
    }

    double duration() const override { return m_duration; }
    // Waits while requests are held, then looks at the token, and records the request after that.
    // A request cancelled during the hold therefore returns nothing and leaves no entry, which is
    // how a test can tell that superseded work was dropped.
    std::optional<QImage> frameAt(double seconds, double tolerance, QSize maxSize, CancelToken token) override
    {
        std::unique_lock lock(m_mutex);
        // The predicate guards against spurious wakeups. The wait releases the mutex, so
        // hold(false) can get in from the test's thread.
        m_cv.wait(lock, [this] { return !m_hold; });
        if (token.isCancelled())
            return std::nullopt;
        m_requests.push_back({ seconds, tolerance, maxSize });
        // The slack lets a request for the very end through despite rounding, such as the last
        // thumbnail at 9 · 10 / 9 s. A request past the end is recorded too, but gets no picture.
        if (seconds > m_duration + 1e-9)
            return std::nullopt;
        // An empty maxSize means full size. Any other bound yields 120×68, which is 16:9 fitted
        // into the 120×120 that the filmstrip asks for.
        QImage image(maxSize.isEmpty() ? QSize(640, 360) : QSize(120, 68), QImage::Format_RGB32);
        // At 5.96 s this gives lround(59.6) = 60. The clamp would flatten every time from 25.5 s
        // on to 255, so clips must stay shorter for the colour to identify the time; the tests use
        // 10 s.
        image.fill(qRgb(std::clamp(int(std::lround(seconds * 10)), 0, 255), 0, 0));
        return image;
    }

    // Returns a copy made under the lock, so the caller can walk through it while further requests
    // are being added.
    std::vector<Request> requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // Blocks or releases all callers of frameAt() together. The inner scope gives up the mutex
    // before the notification, so woken threads do not run straight into a lock that is still
    // held.
    void hold(bool on)
    {
        {
            std::lock_guard lock(m_mutex);
            m_hold = on;
        }
        m_cv.notify_all();
    }

private:
    double m_duration;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Guarded by m_mutex, as is m_requests; m_duration is set once in the constructor and needs no
    // lock.
    bool m_hold = false;
    std::vector<Request> m_requests;
};

// Fetches a picture the way the interface would, by the id in its URL. The path starts with a
// slash that is not part of the id, hence mid(1). A fresh provider is enough because published
// pictures are shared between provider instances.
QImage shownImage(const QUrl& source)
{
    EditImageProvider provider;
    return provider.requestImage(source.path().mid(1), nullptr, QSize());
}

// One pixel will do, since FakeFrames fills the whole picture with a single colour.
int shownRed(const PhotoEditController& c)
{
    return qRed(shownImage(c.displayedImageSource()).pixel(0, 0));
}

// The order of the members matters: they are constructed from top to bottom and destroyed in
// reverse. The clock and the fake players are in place before the editor exists and outlive it.
class PhotoEdit : public ::testing::Test {
protected:
    VirtualClock clock;
    ScopedClock scopedClock { clock };
    test::FakePlayers players;
    log::Silence quiet;
    std::shared_ptr<FakeFrames> frames = std::make_shared<FakeFrames>(10);
    std::shared_ptr<FakeFrames> thumbs = std::make_shared<FakeFrames>(10);
    // Counts calls of the opener that openVideo() installs, and thereby decides which of the two
    // sources a call receives.
    int opens = 0;
    PhotoEditController editor;

    // Leaves the editor laid out at 800×600 with a 10 s video and a full filmstrip. The trims are
    // fractions of the duration, so 0.2 means 2 s; leaving one out keeps the editor's own default.
    void openVideo(std::optional<double> start = std::nullopt, std::optional<double> end = std::nullopt)
    {
        editor.setFrameSourceOpener(
            [this](const QString&) -> std::expected<std::shared_ptr<VideoFrameSource>, QString> {
                // The first open serves the playhead frames, the second the filmstrip.
                return ++opens == 1 ? frames : thumbs;
            });
        QImage first(640, 360, QImage::Format_RGB32);
        // Blue has a red value of 0, the same as the frame at 0 s, so a wait for red 0 has to look
        // at isLoadingFrame() as well.
        first.fill(Qt::blue);
        editor.setImage(first);
        editor.setVideoURL(QUrl::fromLocalFile(QStringLiteral("/tmp/clip.mp4")));
        if (start)
            editor.setInitialTrimStart(*start);
        if (end)
            editor.setInitialTrimEnd(*end);
        editor.setViewSize(800, 600);
        editor.start();
        ASSERT_TRUE(test::waitUntil([&] { return editor.thumbnails().size() == 10; }));
    }
    // Waits until no frame is loading and the shown picture has the given red value, which is ten
    // times the time in seconds: 20 stands for the frame at 2 s.
    bool settledAt(int red)
    {
        return test::waitUntil([&] { return !editor.isLoadingFrame() && shownRed(editor) == red; }, 5000);
    }
};

TEST_F(PhotoEdit, PictureJobConfirmsTheMiddleSquareUntrimmed)
{
    QSignalSpy confirmed(&editor, &PhotoEditController::confirmed);
    editor.setImage(QImage(4000, 3000, QImage::Format_RGB32));
    editor.start();
    editor.confirmCrop(); // not laid out yet: no result, the editor stays
    EXPECT_EQ(confirmed.size(), 0);
    editor.setViewSize(800, 600);
    editor.confirmCrop();
    ASSERT_EQ(confirmed.size(), 1);
    // The largest square in 4000×3000 has a side of 3000 and is centred, so its left edge is at
    // (4000 - 3000) / 2 = 500.
    EXPECT_EQ(confirmed.at(0).at(0).toRectF(), QRectF(500, 0, 3000, 3000));
    EXPECT_EQ(confirmed.at(0).at(1).toDouble(), 0);
    EXPECT_EQ(confirmed.at(0).at(2).toDouble(), 1);
    EXPECT_EQ(players.made, 0);
    EXPECT_EQ(opens, 0);
}

TEST_F(PhotoEdit, SavedCropIsRestoredAtTheFirstLayout)
{
    QSignalSpy confirmed(&editor, &PhotoEditController::confirmed);
    editor.setImage(QImage(4000, 3000, QImage::Format_RGB32));
    editor.setInitialCropRect(QRectF(1200, 800, 1000, 1000));
    // A size without height does not count as a layout. The saved crop must survive it and be
    // applied at the next, usable size.
    editor.setViewSize(800, 0);
    editor.setViewSize(800, 600);
    editor.confirmCrop();
    ASSERT_EQ(confirmed.size(), 1);
    const QRectF r = confirmed.at(0).at(0).toRectF();
    // Compared with a tolerance because the rectangle is converted to a zoom and an offset and
    // back again.
    EXPECT_NEAR(r.x(), 1200, 1e-6);
    EXPECT_NEAR(r.y(), 800, 1e-6);
    EXPECT_NEAR(r.width(), 1000, 1e-6);
}

TEST_F(PhotoEdit, ButtonsAnimateAndGesturesDoNot)
{
    editor.setImage(QImage(400, 300, QImage::Format_RGB32));
    editor.setViewSize(800, 600);
    editor.zoomIn();
    EXPECT_EQ(editor.zoomAnimation(), PhotoEditController::EaseAnimation);
    // The drag comes between two buttons to show that it clears the animation left by zoomIn();
    // otherwise the picture would ease after the pointer instead of following it.
    editor.dragChanged(10, 0);
    EXPECT_EQ(editor.zoomAnimation(), PhotoEditController::NoAnimation);
    editor.resetZoom();
    EXPECT_EQ(editor.zoomAnimation(), PhotoEditController::SpringAnimation);
}

// The crop area's keys: the arrows move the crop over the picture, + and - zoom, within the limits
// of a drag and of the zoom buttons. A 4000×3000 picture in 800×600 opens at zoom 0.78 on its
// middle square, which can move 78 points (500 picture points) either way and not up or down.
// Return and Escape are the editor's: they confirm and cancel as the header's buttons do.
TEST_F(PhotoEdit, KeysOnTheCropAreaMoveTheCropAndZoomWithinTheLimits)
{
    QSignalSpy confirmed(&editor, &PhotoEditController::confirmed);
    QSignalSpy cancelled(&editor, &PhotoEditController::cancelled);
    editor.setImage(QImage(4000, 3000, QImage::Format_RGB32));
    editor.setViewSize(800, 600);
    // The picture fits 800×600 at 800 / 4000 = 0.2. At zoom 0.78 the scale is 0.156, which makes
    // the picture's height 3000 · 0.156 = 468 view points, the diameter of the circle. Any smaller
    // zoom would leave part of the circle uncovered.
    const double minimum = editor.geometry().minimumZoomScale();
    ASSERT_DOUBLE_EQ(minimum, 0.78);

    struct Step {
        int key;
        Qt::KeyboardModifiers modifiers;
        int times;
        // What keyPressed() must return. False means the key was not used here and is left for
        // someone else to handle.
        bool taken;
        // A negative value means the position is not compared, because zooming changes the
        // rectangle's size and with it its left edge.
        double cropX; // of the crop rectangle, in picture points
        double zoom;
    };
    const double x10 = 500 + 10 / (0.2 * 0.78); // one step right: 10 view points at s = 0.156
    // The rows run on one editor, each starting where the previous one ended. Twenty steps right
    // are 200 view points, but only 78 are free, so the crop stops at 1000; twenty steps left then
    // cover the 156 points back to 0. Likewise thirty zoom steps of 1.15 from about 1.03 would go
    // far past 10 and are held there.
    const Step steps[] = {
        { Qt::Key_Right, Qt::NoModifier, 1, true, x10, minimum },
        { Qt::Key_Left, Qt::NoModifier, 1, true, 500, minimum },
        { Qt::Key_Right, Qt::NoModifier, 20, true, 1000, minimum }, // stops at the picture's edge
        { Qt::Key_Left, Qt::NoModifier, 20, true, 0, minimum },
        { Qt::Key_Right, Qt::KeypadModifier, 1, true, 10 / (0.2 * 0.78), minimum },
        { Qt::Key_Up, Qt::NoModifier, 3, true, 10 / (0.2 * 0.78), minimum }, // no room up or down
        { Qt::Key_Right, Qt::ControlModifier, 1, false, 10 / (0.2 * 0.78), minimum },
        { Qt::Key_Minus, Qt::NoModifier, 1, true, 10 / (0.2 * 0.78), minimum }, // the minimum already
        { Qt::Key_Plus, Qt::ShiftModifier, 1, true, -1, minimum * 1.15 },
        { Qt::Key_Equal, Qt::NoModifier, 1, true, -1, minimum * 1.15 * 1.15 },
        { Qt::Key_Plus, Qt::KeypadModifier, 30, true, -1, 10 }, // at most 10, as the button
        { Qt::Key_Plus, Qt::ControlModifier, 1, false, -1, 10 },
        { Qt::Key_Minus, Qt::KeypadModifier, 40, true, -1, minimum },
        { Qt::Key_Return, Qt::NoModifier, 1, false, -1, minimum }, // the editor's
        { Qt::Key_Space, Qt::NoModifier, 1, false, -1, minimum },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(QKeySequence(s.key | int(s.modifiers)).toString().toStdString());
        // Each press is checked, not just the last: an arrow counts as taken even when the crop is
        // already at the edge and nothing moves, as in the last twelve of the twenty presses.
        for (int i = 0; i < s.times; ++i)
            EXPECT_EQ(editor.keyPressed(PhotoEditController::CropArea, s.key, int(s.modifiers)), s.taken);
        EXPECT_NEAR(editor.geometry().userScale, s.zoom, 1e-9);
        const auto rect = editor.geometry().cropRect();
        ASSERT_TRUE(rect);
        if (s.cropX >= 0) {
            EXPECT_NEAR(rect->x(), s.cropX, 1e-6);
        }
        // At the minimum zoom the circle spans the picture's height.
        if (s.zoom == minimum) {
            EXPECT_NEAR(rect->y(), 0, 1e-6);
        }
        // The circle stays on the picture.
        EXPECT_TRUE(QRectF(0, 0, 4000, 3000).contains(*rect));
    }
    // Return was sent to the crop area in the table and must not have confirmed anything.
    EXPECT_EQ(confirmed.size(), 0);
    EXPECT_TRUE(editor.keyPressed(PhotoEditController::Editor, Qt::Key_Return, Qt::NoModifier));
    ASSERT_EQ(confirmed.size(), 1);
    EXPECT_EQ(confirmed.at(0).at(0).toRectF(), *editor.geometry().cropRect());
    // The keypad's Enter confirms like Return, and a second confirmation emits the signal again,
    // since the controller does not close itself after the first.
    EXPECT_TRUE(editor.keyPressed(PhotoEditController::Editor, Qt::Key_Enter, Qt::KeypadModifier));
    EXPECT_EQ(confirmed.size(), 2);
    EXPECT_FALSE(editor.keyPressed(PhotoEditController::Editor, Qt::Key_Escape, Qt::ShiftModifier));
    EXPECT_TRUE(editor.keyPressed(PhotoEditController::Editor, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_EQ(cancelled.size(), 1);
}

// The position and the trim grips step a hundredth of the video per arrow, within the same limits
// as the slider and a grip's drag; Space on them plays and pauses. The play button's own Space is
// the button's; its arrows step the playhead.
TEST_F(PhotoEdit, KeysOnThePositionAndTheGripsStepAHundredth)
{
    openVideo(0.2, 0.9);
    auto& player = *players.last;
    // Seeks complete immediately, so a single Space takes the editor all the way to playing
    // without a finishSeeks() call in between.
    player.finishSeeksAtOnce = true;
    using T = PhotoEditController;
    struct Step {
        T::KeyTarget target;
        int key;
        int times;
        bool taken;
        double start, end, progress;
    };
    // The rows build on each other. Sixty steps from 0.25 would carry the start to 0.85, but it
    // stops at 0.78, which keeps 0.02 before the end at 0.8. The start pushes the playhead along
    // when moving right and leaves it at 0.78 when moving back to 0.
    const Step steps[] = {
        { T::Position, Qt::Key_Right, 1, true, 0.2, 0.9, 0.21 },
        { T::Position, Qt::Key_Down, 3, true, 0.2, 0.9, 0.18 }, // the slider may leave the range
        { T::PlayButton, Qt::Key_Up, 2, true, 0.2, 0.9, 0.2 },
        { T::PlayButton, Qt::Key_Space, 1, false, 0.2, 0.9, 0.2 }, // the button presses itself
        { T::TrimStartHandle, Qt::Key_Right, 5, true, 0.25, 0.9, 0.25 }, // carries the playhead
        { T::TrimEndHandle, Qt::Key_Left, 10, true, 0.25, 0.8, 0.25 },
        { T::TrimStartHandle, Qt::Key_Up, 60, true, 0.78, 0.8, 0.78 }, // keeps the gap
        { T::TrimEndHandle, Qt::Key_Down, 5, true, 0.78, 0.8, 0.78 },
        { T::TrimStartHandle, Qt::Key_Left, 100, true, 0, 0.8, 0.78 },
        { T::TrimEndHandle, Qt::Key_Right, 100, true, 0, 1, 0.78 }, { T::Position, Qt::Key_Right, 30, true, 0, 1, 1 },
        { T::Position, Qt::Key_Return, 1, false, 0, 1, 1 }, // the editor's
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(QStringLiteral("%1 x%2 on %3")
                         .arg(QKeySequence(s.key).toString())
                         .arg(s.times)
                         .arg(int(s.target))
                         .toStdString());
        for (int i = 0; i < s.times; ++i)
            EXPECT_EQ(editor.keyPressed(s.target, s.key, Qt::NoModifier), s.taken);
        EXPECT_NEAR(editor.trimStart(), s.start, 1e-9);
        EXPECT_NEAR(editor.trimEnd(), s.end, 1e-9);
        EXPECT_NEAR(editor.videoProgress(), s.progress, 1e-9);
    }
    // The frame under the circle follows the playhead.
    ASSERT_TRUE(settledAt(100));

    // Every target gets two presses, so playback is stopped again before the next one begins. The
    // play button is left out because it does not take Space from here.
    for (const T::KeyTarget target : { T::Position, T::TrimStartHandle, T::TrimEndHandle }) {
        EXPECT_TRUE(editor.keyPressed(target, Qt::Key_Space, Qt::NoModifier));
        EXPECT_TRUE(editor.isPlaying());
        EXPECT_TRUE(player.running);
        EXPECT_TRUE(editor.keyPressed(target, Qt::Key_Space, Qt::NoModifier));
        EXPECT_FALSE(editor.isPlaying());
        EXPECT_FALSE(player.running);
    }
    EXPECT_FALSE(editor.keyPressed(T::Position, Qt::Key_Right, Qt::ShiftModifier));
}

// Before the duration has loaded the filmstrip does nothing, by keys as by the pointer.
TEST_F(PhotoEdit, KeysMoveNothingBeforeTheDurationHasLoaded)
{
    // Neither a video address nor start() is given, so the duration stays unknown throughout.
    editor.setImage(QImage(640, 360, QImage::Format_RGB32));
    editor.setViewSize(800, 600);
    for (const auto target : { PhotoEditController::Position, PhotoEditController::TrimStartHandle,
             PhotoEditController::TrimEndHandle, PhotoEditController::PlayButton }) {
        editor.keyPressed(target, Qt::Key_Right, Qt::NoModifier);
        editor.keyPressed(target, Qt::Key_Left, Qt::NoModifier);
    }
    EXPECT_EQ(editor.trimStart(), 0);
    EXPECT_EQ(editor.trimEnd(), 1);
    EXPECT_EQ(editor.videoProgress(), 0);
}

TEST_F(PhotoEdit, VideoOpensAtTheSavedTrimsWithTheFrameAtTheTrimStart)
{
    openVideo(0.2, 0.9);
    EXPECT_DOUBLE_EQ(editor.videoDuration(), 10);
    EXPECT_DOUBLE_EQ(editor.trimStart(), 0.2);
    EXPECT_DOUBLE_EQ(editor.trimEnd(), 0.9);
    EXPECT_DOUBLE_EQ(editor.videoProgress(), 0.2);
    EXPECT_EQ(editor.playheadText(), QStringLiteral("0:02"));
    EXPECT_EQ(editor.durationText(), QStringLiteral("0:10"));
    ASSERT_TRUE(settledAt(20));
    // The first request is already for the saved start, 0.2 · 10 s = 2 s; no frame at 0 s is
    // fetched beforehand. The empty size asks for the full picture, as the crop is chosen on it.
    const auto first = frames->requests().front();
    EXPECT_DOUBLE_EQ(first.seconds, 2);
    EXPECT_DOUBLE_EQ(first.tolerance, 0.25);
    EXPECT_TRUE(first.maxSize.isEmpty());

    const auto t = thumbs->requests();
    ASSERT_EQ(t.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        // Ten pictures span the video with both ends included, so there are nine gaps: the first
        // is at 0 s, the second at about 1.11 s and the last at 10 s.
        EXPECT_NEAR(t[i].seconds, i * 10.0 / 9, 1e-9);
        EXPECT_EQ(t[i].tolerance, 1);
        EXPECT_EQ(t[i].maxSize, QSize(120, 120));
    }
    ASSERT_TRUE(players.last);
    EXPECT_EQ(players.last->source.fileName(), QStringLiteral("clip.mp4"));
}

TEST_F(PhotoEdit, OnlyTheNewestPlayheadFrameIsShown)
{
    openVideo();
    ASSERT_TRUE(settledAt(0));
    // Held only after the opening frame has settled, so that request is complete and everything
    // asked for from here on piles up.
    frames->hold(true);
    editor.setSliderProgress(0.1);
    // The drag is given as a position and the strip's width: 150 of 300 is half of the 10 s.
    editor.filmstripDragChanged(0.5 * 300, 300); // scrub to 5 s
    editor.filmstripDragEnded();
    editor.setSliderProgress(0.7);
    frames->hold(false);
    ASSERT_TRUE(settledAt(70));
    // The older requests were cancelled before they decoded anything.
    const auto r = frames->requests();
    EXPECT_DOUBLE_EQ(r.back().seconds, 7);
    for (const auto& req : r)
        EXPECT_TRUE(req.seconds == 0 || req.seconds == 7) << req.seconds;
}

TEST_F(PhotoEdit, PlaybackRunsFromTheTrimStartAndStopsBeforeTheTrimEnd)
{
    openVideo(0.2, 0.6);
    auto& player = *players.last;
    // Puts the playhead at 5 s, inside the trimmed range, to show that playback still begins at
    // the trim start of 2 s.
    editor.setSliderProgress(0.5);
    editor.togglePlayback();
    EXPECT_EQ(player.calls.back(), QStringLiteral("seek 2"));
    // Playing begins when the seek has finished, not when it is requested; otherwise the player
    // would show pictures from the old position.
    EXPECT_FALSE(editor.isPlaying());
    player.finishSeeks();
    EXPECT_TRUE(editor.isPlaying());
    EXPECT_TRUE(editor.showsPlayer());
    EXPECT_TRUE(player.running);

    player.position = 4;
    // The editor reads the player's position on a timer, so progress changes only once the virtual
    // clock has moved.
    clock.advance(100ms);
    EXPECT_DOUBLE_EQ(editor.videoProgress(), 0.4);
    EXPECT_TRUE(editor.isPlaying());
    // The trim end is at 6 s. Playback stops slightly before it, and the playhead stays where the
    // player was, at 0.596, instead of jumping to 0.6.
    player.position = 5.96;
    clock.advance(100ms);
    EXPECT_FALSE(editor.isPlaying());
    EXPECT_FALSE(player.running);
    EXPECT_DOUBLE_EQ(editor.videoProgress(), 0.596);
    ASSERT_TRUE(settledAt(60)); // the frame at the playhead, once playback stopped
    // The colour alone cannot tell 5.96 s from 6 s, since both round to red 60, so the requested
    // time is checked as well.
    EXPECT_NEAR(frames->requests().back().seconds, 5.96, 1e-9);
}

TEST_F(PhotoEdit, ConfirmStopsPlaybackAndHandsOverTheTrims)
{
    openVideo(0.25, 1);
    QSignalSpy confirmed(&editor, &PhotoEditController::confirmed);
    players.last->finishSeeksAtOnce = true;
    editor.togglePlayback();
    ASSERT_TRUE(editor.isPlaying());
    editor.confirmCrop();
    EXPECT_FALSE(editor.isPlaying());
    ASSERT_EQ(confirmed.size(), 1);
    // The frame is 640×360 in an 800×600 area: the circle spans its height.
    EXPECT_EQ(confirmed.at(0).at(0).toRectF(), QRectF(140, 0, 360, 360));
    EXPECT_EQ(confirmed.at(0).at(1).toDouble(), 0.25);
    EXPECT_EQ(confirmed.at(0).at(2).toDouble(), 1);
}

TEST_F(PhotoEdit, VideoThatCannotBeLoadedStaysIdleAndUntrimmed)
{
    QSignalSpy confirmed(&editor, &PhotoEditController::confirmed);
    bool tried = false;
    editor.setFrameSourceOpener([&tried](const QString&) -> std::expected<std::shared_ptr<VideoFrameSource>, QString> {
        tried = true;
        // The opener reports failure through the error side of std::expected; the editor has to
        // carry on with the still picture it was given.
        return std::unexpected(QStringLiteral("Invalid data found when processing input"));
    });
    editor.setImage(QImage(640, 360, QImage::Format_RGB32));
    editor.setVideoURL(QUrl::fromLocalFile(QStringLiteral("/tmp/broken.mp4")));
    editor.setInitialTrimStart(0.3);
    editor.setViewSize(800, 600);
    editor.start();
    ASSERT_TRUE(test::waitUntil([&] { return tried; }));
    // Gives anything scheduled on the virtual clock a chance to run before checking that no player
    // was made.
    clock.advance(1s);
    EXPECT_EQ(players.made, 0);
    editor.togglePlayback();
    EXPECT_FALSE(editor.isPlaying());
    EXPECT_EQ(editor.playheadText(), QStringLiteral("0:00"));
    editor.confirmCrop();
    ASSERT_EQ(confirmed.size(), 1);
    // The saved start of 0.3 is not handed on: with no video loaded, the result covers the whole
    // range from 0 to 1.
    EXPECT_EQ(confirmed.at(0).at(1).toDouble(), 0);
    EXPECT_EQ(confirmed.at(0).at(2).toDouble(), 1);
}

TEST_F(PhotoEdit, LeavingWhilePlayingStopsAndReleasesThePlayer)
{
    openVideo();
    // QPointer becomes null when its object is deleted, so it can show after tearDown() that the
    // player is gone, where a plain pointer would dangle.
    QPointer<MediaPlayback> player = players.last;
    players.last->finishSeeksAtOnce = true;
    editor.togglePlayback();
    ASSERT_TRUE(editor.isPlaying());
    const auto before = frames->requests().size();
    editor.tearDown();
    EXPECT_FALSE(editor.isPlaying());
    EXPECT_TRUE(player.isNull());
    // The fixture's own pointer is the one left. The opener captures the fixture and not the
    // source, so it adds nothing to the count.
    EXPECT_EQ(frames.use_count(), 1);
    // A timer left behind would go on calling into an editor that has been torn down; the second
    // that passes below confirms that no more frames are requested.
    EXPECT_EQ(clock.pendingTimers(), 0u);
    clock.advance(1s);
    EXPECT_EQ(frames->requests().size(), before);
}

// Uses an editor of its own in an inner scope, because the fixture's editor lives until after the
// test body and its destruction could not be observed here.
TEST_F(PhotoEdit, PublishedPicturesAreWithdrawnWithTheEditor)
{
    const int before = EditImageProvider::publishedCount();
    {
        PhotoEditController local;
        local.setFrameSourceOpener(
            [this](const QString&) -> std::expected<std::shared_ptr<VideoFrameSource>, QString> { return frames; });
        local.setImage(QImage(64, 64, QImage::Format_RGB32));
        local.setVideoURL(QUrl::fromLocalFile(QStringLiteral("/tmp/clip.mp4")));
        local.start();
        ASSERT_TRUE(test::waitUntil([&] { return local.thumbnails().size() == 10; }));
        // Ten thumbnails and the one displayed picture. No view size was set, so the filmstrip
        // loads without a layout.
        EXPECT_EQ(EditImageProvider::publishedCount(), before + 11);
    }
    EXPECT_EQ(EditImageProvider::publishedCount(), before);
}

} // namespace

namespace {
// A string table that knows the editor's titles in German.
class GermanTitles final : public QTranslator {
public:
    // A null string tells Qt that this table has no entry; with no other translator knowing the
    // text, the source text itself is used. The context has to match as well, so the controller
    // must look its titles up under PhotoEditView.
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "PhotoEditView") != 0)
            return {};
        if (qstrcmp(source, "PHOTO EDIT") == 0)
            return QStringLiteral("FOTO BEARBEITEN");
        if (qstrcmp(source, "VIDEO EDIT") == 0)
            return QStringLiteral("VIDEO BEARBEITEN");
        return {};
    }
    // No file is loaded, so the base class would report an empty table, and Qt does not announce a
    // language change when an empty translator is installed.
    bool isEmpty() const override { return false; }
};
} // namespace

TEST(PhotoEditTitle, TheTitleKeyIsShownInTheInterfaceLanguage)
{
    GermanTitles german;
    QCoreApplication::installTranslator(&german);
    PhotoEditController editor;
    QSignalSpy changed(&editor, &PhotoEditController::titleChanged);
    const std::pair<const char*, const char*> cases[] = {
        { "PHOTO EDIT", "FOTO BEARBEITEN" }, { "VIDEO EDIT", "VIDEO BEARBEITEN" },
        { "SOMETHING ELSE", "SOMETHING ELSE" }, // a key without a translation shows as it is
    };
    for (const auto& [key, shown] : cases) {
        editor.setTitle(QString::fromLatin1(key));
        // title() keeps returning the untranslated key, while titleText() gives the wording to
        // display.
        EXPECT_EQ(editor.title(), QString::fromLatin1(key));
        EXPECT_EQ(editor.titleText(), QString::fromUtf8(shown)) << key;
    }
    // One signal for each of the three keys set, counted before the translator is removed.
    EXPECT_EQ(changed.count(), 3);
    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(editor.titleText(), QStringLiteral("SOMETHING ELSE"));
}
