/*
 * Loads the editor and preview views with fake players behind them and checks that the controller,
 * the buttons and the keys agree. The fixture replaces the playback factory, so a test decides
 * when a player moves, finishes a seek or stops, while thumbnails still come from small clips
 * encoded by ffmpeg. Plain loading tests create the root item through the fixture's qml; tests
 * that need layout, clicks, focus or drawn pixels open a QuickHarness window for each case. Video
 * cases wait for the clip to load before they look at the controller. Each test ends by requiring
 * that QML gave no warnings.
 */
#include "EditClips.h"
#include "FakeMediaPlayback.h"
#include "core/Log.h"
#include "core/VirtualClock.h"
#include "media/edit/PhotoEditController.h"
#include "media/edit/VideoPlayerPreviewModel.h"
#include "support/Coro.h"
#include "support/QMLLoad.h"
#include "support/QuickHarness.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvel;

namespace {

const QUrl editView(QStringLiteral("qrc:/Korvel/Edit/PhotoEditView.qml"));
const QUrl previewView(QStringLiteral("qrc:/Korvel/Edit/VideoPlayerPreviewView.qml"));

// Every view loads offscreen without a single QML warning, in each of its states.
class EditViews : public ::testing::Test {
protected:
    // Comes first so that the fake factory is in place before a view asks for a player, and is
    // taken away only after qml, declared last, has been destroyed.
    test::FakePlayers players;
    log::Silence quiet;
    test::QMLLoad qml;

    // Call this at the end of a test: it sees the warnings gathered so far, and prints them all
    // when there are any.
    void expectClean() { EXPECT_TRUE(qml.warnings.isEmpty()) << qPrintable(qml.warnings.join(QLatin1Char('\n'))); }
};

TEST_F(EditViews, PhotoEditorLoadsForAPicture)
{
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    auto root = qml.create(editView,
        { { "image", picture }, { "title", QStringLiteral("PHOTO EDIT") }, { "width", 900 }, { "height", 700 } });
    ASSERT_TRUE(root);
    auto* ctrl = root->property("controller").value<PhotoEditController*>();
    ASSERT_TRUE(ctrl);
    EXPECT_EQ(ctrl->displayedImageSize(), QSize(1600, 1200));
    // No initialCropRect was given, yet the geometry must count as restored, so a new picture also
    // goes through the restoring step.
    EXPECT_TRUE(ctrl->geometry().hasRestoredState);
    EXPECT_FALSE(ctrl->isVideo());
    expectClean();
}

TEST_F(EditViews, PhotoEditorLoadsForAVideo)
{
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(test::makeQuadrantClip(clip, 160, 120, 2, 90));
    // Has the size of the clip's upright frame: four 160x120 quadrants are stored as 320x240, and
    // the quarter turn makes that 240x320.
    QImage first(240, 320, QImage::Format_RGB32);
    first.fill(Qt::gray);
    auto root = qml.create(editView,
        { { "image", first }, { "title", QStringLiteral("VIDEO EDIT") }, { "videoURL", QUrl::fromLocalFile(clip) },
            { "initialTrimStart", 0.2 }, { "initialTrimEnd", 0.9 }, { "width", 900 }, { "height", 700 } });
    ASSERT_TRUE(root);
    auto* ctrl = root->property("controller").value<PhotoEditController*>();
    ASSERT_TRUE(ctrl);
    // Thumbnails and the first frame arrive after the view has been created, so checking at once
    // would race with the loading. The editor is ready when all ten thumbnails are there and no
    // frame is pending.
    ASSERT_TRUE(test::waitUntil([&] { return ctrl->thumbnails().size() == 10 && !ctrl->isLoadingFrame(); }));
    EXPECT_DOUBLE_EQ(ctrl->trimStart(), 0.2);
    EXPECT_EQ(ctrl->displayedImageSize(), QSize(240, 320));
    ASSERT_TRUE(players.last);
    EXPECT_TRUE(players.last->videoOutput);
    expectClean();
}

// Within half a per cent of the rectangle's side, as a person would see no difference.
void expectSameCrop(const QRectF& got, const QRectF& want)
{
    // The width sets the tolerance for all four values: 6 pixels for a crop 1200 wide, 1.5 for one
    // 300 wide. The sides compared here are squares, so the height needs no tolerance of its own.
    const double tolerance = 0.005 * want.width();
    EXPECT_NEAR(got.x(), want.x(), tolerance);
    EXPECT_NEAR(got.y(), want.y(), tolerance);
    EXPECT_NEAR(got.width(), want.width(), tolerance);
    EXPECT_NEAR(got.height(), want.height(), tolerance);
}

// The editor in a window the size of the media page, laid out as it is shown: it opens on exactly
// the crop saved for its source, and its own Confirm without a touch hands that crop back. Without
// a saved crop it opens on what its Reset gives. (The crop area gets its final size only after the
// header and the bottom rows have been laid out.)
TEST_F(EditViews, TheEditorOpensOnTheSavedCropAndConfirmHandsItBack)
{
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(test::makeQuadrantClip(clip, 320, 240, 2));
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QImage firstFrame(640, 480, QImage::Format_RGB32);
    firstFrame.fill(Qt::red);
    struct Case {
        const char* what;
        QImage image;
        bool video;
        // In the source picture's pixels, like expected; nullopt stands for a source that has
        // never been cropped.
        std::optional<QRectF> saved;
        QRectF expected;
    };
    // The middle square takes the full height and centres what is left of the width: (1600 - 1200)
    // / 2 = 200 for the picture and (640 - 480) / 2 = 80 for the video. The saved crops lie off
    // centre, so an editor that ignored them would fail.
    const Case cases[] = {
        { "a picture's saved crop", picture, false, QRectF(310, 220, 480, 480), QRectF(310, 220, 480, 480) },
        { "a video's saved crop", firstFrame, true, QRectF(120, 60, 300, 300), QRectF(120, 60, 300, 300) },
        { "a new picture: the middle square", picture, false, std::nullopt, QRectF(200, 0, 1200, 1200) },
        { "a new video: the middle square", firstFrame, true, std::nullopt, QRectF(80, 0, 480, 480) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh window for each case, so no zoom, crop or focus carries over from the one
        // before.
        test::QuickHarness harness(QSize(1100, 800));
        QVariantMap properties { { "image", c.image },
            { "title", QString::fromLatin1(c.video ? "VIDEO EDIT" : "PHOTO EDIT") } };
        if (c.video) {
            properties.insert(QStringLiteral("videoURL"), QUrl::fromLocalFile(clip));
            properties.insert(QStringLiteral("initialTrimStart"), 0.2);
            properties.insert(QStringLiteral("initialTrimEnd"), 0.8);
        }
        // Without a saved crop the property is left out altogether, which leaves the view on its
        // own default.
        if (c.saved)
            properties.insert(QStringLiteral("initialCropRect"), *c.saved);
        ASSERT_TRUE(harness.show("import Korvel.Edit\nPhotoEditView {}\n", properties))
            << qPrintable(harness.qml.warnings.join(QLatin1Char('\n')));
        auto* ctrl = harness.root->property("controller").value<PhotoEditController*>();
        ASSERT_TRUE(ctrl);
        if (c.video) {
            ASSERT_TRUE(test::waitUntil([&] { return ctrl->thumbnails().size() == 10 && !ctrl->isLoadingFrame(); }));
        }
        ASSERT_TRUE(harness.laidOut());
        ASSERT_TRUE(ctrl->geometry().cropRect());
        expectSameCrop(*ctrl->geometry().cropRect(), c.expected);

        // The spy has to exist before the click. Its arguments are the crop rectangle, the trim
        // start and the trim end, in that order.
        QSignalSpy confirmed(ctrl, &PhotoEditController::confirmed);
        ASSERT_TRUE(harness.clickItem(QStringLiteral("confirmButton")));
        ASSERT_EQ(confirmed.size(), 1);
        expectSameCrop(confirmed[0][0].toRectF(), c.expected);
        // A picture has no trim, so it reports the whole range from 0 to 1; a video hands back the
        // trims it was opened with.
        EXPECT_DOUBLE_EQ(confirmed[0][1].toDouble(), c.video ? 0.2 : 0);
        EXPECT_DOUBLE_EQ(confirmed[0][2].toDouble(), c.video ? 0.8 : 1);
        // Only for sources without a saved crop: for the others Reset would leave the saved
        // rectangle, and the comparison with expected would fail.
        if (!c.saved) {
            // What the editor opened on is what its Reset gives.
            ASSERT_TRUE(harness.clickItem(QStringLiteral("resetZoomButton")));
            ASSERT_TRUE(harness.clickItem(QStringLiteral("confirmButton")));
            ASSERT_EQ(confirmed.size(), 2);
            expectSameCrop(confirmed[1][0].toRectF(), c.expected);
        }
        EXPECT_TRUE(harness.qml.warnings.isEmpty()) << qPrintable(harness.qml.warnings.join(QLatin1Char('\n')));
    }
}

// The video editor's play button shows what the player does: "pause" only while it plays. The
// player may stop by itself before a tick has seen the trim's end (at the end of a clip that ends
// short of the duration its file announced, or when it cannot decode it): the button offers Play
// again, and Play plays again.
TEST_F(EditViews, ThePlayButtonShowsWhatThePlayerDoes)
{
    using namespace std::chrono_literals;
    // Ticks of the playback follow this clock, so they happen when a case advances it and not
    // while the test waits in real time. It is declared before the harness and therefore outlives
    // the controller.
    VirtualClock clock;
    ScopedClock scopedClock { clock };
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(test::makeQuadrantClip(clip, 160, 120, 2));
    QImage first(320, 240, QImage::Format_RGB32);
    first.fill(Qt::gray);
    struct Case {
        const char* what;
        double trimEnd;
        // Brings playback to an end in the way the case describes, without touching the button.
        std::function<void(test::FakeMediaPlayback&, VirtualClock&)> stop;
    };
    const Case cases[] = {
        { "the clip ends short of its announced end", 1,
            [](test::FakeMediaPlayback& player, VirtualClock& c) {
                // 1.8 s is short of the 2 s end, so the tick that follows must leave the player
                // running; it is reachEnd that stops it.
                player.position = 1.8;
                c.advance(100ms);
                player.reachEnd();
            } },
        { "the player cannot decode the clip", 1,
            [](test::FakeMediaPlayback& player, VirtualClock&) { player.fail(); } },
        { "a tick reaches the trim's end", 0.5,
            [](test::FakeMediaPlayback& player, VirtualClock& c) {
                // Half of the 2 s clip puts the trim's end at 1 s. The fake's position stays at
                // 0.98 however far the clock moves, so the tick has to treat a position this close
                // as the end.
                player.position = 0.98;
                c.advance(100ms);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's players are shared by all cases, so players.last may still point to the
        // previous case's destroyed player. Waiting for the count to grow past this value proves
        // that a new one has been made.
        const int made = players.made;
        test::QuickHarness harness(QSize(1100, 800));
        ASSERT_TRUE(harness.show("import Korvel.Edit\nPhotoEditView {}\n",
            { { "image", first }, { "title", QStringLiteral("VIDEO EDIT") }, { "videoURL", QUrl::fromLocalFile(clip) },
                { "initialTrimStart", 0 }, { "initialTrimEnd", c.trimEnd } }));
        auto* ctrl = harness.root->property("controller").value<PhotoEditController*>();
        ASSERT_TRUE(ctrl);
        // The fake announces no duration by itself here, because durationOnSource stays 0; the
        // length has to come from the clip.
        ASSERT_TRUE(test::waitUntil([&] { return players.made > made && ctrl->videoDuration() > 0; }));
        QQuickItem* button = test::findItem(harness.root.get(), QStringLiteral("playButton"));
        ASSERT_TRUE(button);
        const auto icon = [&] { return button->property("icon").toUrl().fileName().toStdString(); };
        // What the window shows of the button, once it shows `want` (or anything but `other`).
        const QRect area = button->mapRectToScene(QRectF(0, 0, button->width(), button->height())).toAlignedRect();
        // The area is in scene coordinates and the copy is in image pixels, which agree when the
        // window's device pixel ratio is 1.
        const auto drawn = [&] { return harness.window.grabWindow().copy(area); };
        // The icon property changes at once but the window repaints later, so the drawn picture is
        // polled for up to 5 s instead of being compared once.
        const auto drawnAs = [&](const std::function<bool(const QImage&)>& wanted) {
            return test::waitUntil([&] { return wanted(drawn()); }, 5000);
        };
        QImage playSymbol;
        ASSERT_TRUE(drawnAs([&](const QImage& now) {
            // Each attempt overwrites playSymbol, so the grab that ends the wait stays as the
            // reference for the comparisons below.
            playSymbol = now;
            return now != QImage(now.size(), now.format()) && now.pixelColor(now.rect().center()) != Qt::black;
        }));
        test::FakeMediaPlayback& player = *players.last;
        // The second round starts from whatever state the stop left behind, which shows that Play
        // works again afterwards.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            EXPECT_EQ(icon(), "play.svg");
            ASSERT_TRUE(harness.clickItem(QStringLiteral("playButton")));
            // The fake holds back the callbacks of its seeks. Playback that waits for a seek would
            // not start until they are run here.
            player.finishSeeks();
            ASSERT_TRUE(player.running);
            EXPECT_EQ(icon(), "pause.svg");
            EXPECT_TRUE(drawnAs([&](const QImage& now) { return now != playSymbol; })) << "the button shows pause";
            c.stop(player, clock);
            // The controller, the icon, the drawn button and the player are checked separately,
            // since each could be left behind when playback stops without a click.
            EXPECT_FALSE(ctrl->isPlaying());
            EXPECT_EQ(icon(), "play.svg");
            EXPECT_TRUE(drawnAs([&](const QImage& now) { return now == playSymbol; })) << "the button shows play";
            EXPECT_FALSE(player.running);
        }
        EXPECT_TRUE(harness.qml.warnings.isEmpty()) << qPrintable(harness.qml.warnings.join(QLatin1Char('\n')));
    }
}

// The photo and video editors by keyboard alone, in a window the size of the media page: the crop
// area has the keys when the editor opens, Tab reaches every control in order with its ring, the
// arrows move the crop and + and - zoom, the zoom buttons answer Space and Return, the position
// and the trim grips answer the arrows and Space, and Return confirms and Escape cancels where no
// button has the focus; on a header button Return presses that button.
TEST_F(EditViews, TheEditorsByKeyboardAlone)
{
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(test::makeQuadrantClip(clip, 320, 240, 2));
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QImage firstFrame(640, 480, QImage::Format_RGB32);
    firstFrame.fill(Qt::red);
    // No saved crop is passed, so both editors open on the middle square, with room to move
    // sideways but none up or down. That is why the crop is tested with Left and Right.
    for (const bool video : { false, true }) {
        SCOPED_TRACE(video ? "the video editor" : "the photo editor");
        test::QuickHarness harness(QSize(1100, 800));
        QVariantMap properties { { "image", video ? firstFrame : picture },
            { "title", QString::fromLatin1(video ? "VIDEO EDIT" : "PHOTO EDIT") } };
        if (video) {
            properties.insert(QStringLiteral("videoURL"), QUrl::fromLocalFile(clip));
            properties.insert(QStringLiteral("initialTrimStart"), 0.2);
            properties.insert(QStringLiteral("initialTrimEnd"), 0.8);
        }
        ASSERT_TRUE(harness.show("import Korvel.Edit\nPhotoEditView {}\n", properties))
            << qPrintable(harness.qml.warnings.join(QLatin1Char('\n')));
        auto* ctrl = harness.root->property("controller").value<PhotoEditController*>();
        ASSERT_TRUE(ctrl);
        if (video) {
            ASSERT_TRUE(test::waitUntil([&] { return ctrl->thumbnails().size() == 10 && !ctrl->isLoadingFrame(); }));
            ASSERT_TRUE(players.last);
            // Seeks finish inside the call from here on, so Space changes the playing state
            // without the test running any callbacks.
            players.last->finishSeeksAtOnce = true;
        }
        ASSERT_TRUE(harness.laidOut());
        QSignalSpy confirmed(ctrl, &PhotoEditController::confirmed);
        QSignalSpy cancelled(ctrl, &PhotoEditController::cancelled);
        const auto focused = [&] {
            QQuickItem* item = harness.window.activeFocusItem();
            return item ? item->objectName() : QString();
        };
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTest::keyClick(&harness.window, key, modifiers);
        };
        const auto focusOn = [&](const char* name) {
            QQuickItem* item = test::findItem(harness.root.get(), QString::fromLatin1(name));
            ASSERT_TRUE(item) << name;
            // The focus arrives with the reason a Tab press gives, so the item reacts as it would
            // to keyboard use.
            item->forceActiveFocus(Qt::TabFocusReason);
        };
        ASSERT_EQ(focused(), QStringLiteral("cropArea"));

        // Every control in turn, each with its ring, and round to the crop area again.
        QStringList order { "zoomInButtonKeyArea", "zoomOutButtonKeyArea", "resetZoomButtonKeyArea", "cancelButton",
            "confirmButton", "cropArea" };
        // The video controls come before the shared ones, so a walk takes ten Tab presses here and
        // six in the photo editor, ending on the crop area where it began.
        if (video)
            order = QStringList { "positionSlider", "playButtonKeyArea", "trimStartHandle", "trimEndHandle" } + order;
        QStringList walked;
        for (qsizetype i = 0; i < order.size(); ++i) {
            press(Qt::Key_Tab);
            walked << focused();
            QQuickItem* item = harness.window.activeFocusItem();
            const QVariant visualFocus = item ? item->property("visualFocus") : QVariant();
            // An item without a visualFocus property passes; one that has it must report true
            // after a Tab press.
            EXPECT_TRUE(!visualFocus.isValid() || visualFocus.toBool()) << qPrintable(focused()) << " shows no ring";
        }
        EXPECT_EQ(walked, order);
        // Qt reports Shift+Tab as Key_Backtab, so a plain Tab with Shift would not imitate the
        // real key. Going back from the crop area wraps round to the last button.
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), QStringLiteral("confirmButton"));
        press(Qt::Key_Tab);
        ASSERT_EQ(focused(), QStringLiteral("cropArea"));

        // The crop area: the arrows move the crop, + and - zoom.
        const double minimum = ctrl->geometry().minimumZoomScale();
        const QRectF opened = *ctrl->geometry().cropRect();
        press(Qt::Key_Right);
        EXPECT_GT(ctrl->geometry().cropRect()->x(), opened.x());
        press(Qt::Key_Left);
        EXPECT_NEAR(ctrl->geometry().cropRect()->x(), opened.x(), 1e-6);
        press(Qt::Key_Plus, Qt::ShiftModifier);
        EXPECT_NEAR(ctrl->geometry().userScale, minimum * 1.15, 1e-9);
        // Two steps down after one step up must still end at the minimum, so zooming out stops
        // there and leaves no empty border.
        press(Qt::Key_Minus);
        press(Qt::Key_Minus);
        EXPECT_NEAR(ctrl->geometry().userScale, minimum, 1e-9);
        // The pointer still drags the picture, the crop the other way.
        {
            QQuickItem* area = test::findItem(harness.root.get(), QStringLiteral("cropArea"));
            const QPoint from = area->mapToScene(QPointF(area->width() / 2, area->height() / 2)).toPoint();
            QTest::mousePress(&harness.window, Qt::LeftButton, {}, from);
            // Ten moves of 4 pixels add up to the 40 at which the button is released, so the drag
            // builds up as with a real pointer instead of arriving in one jump.
            for (int i = 1; i <= 10; ++i)
                QTest::mouseMove(&harness.window, from + QPoint(4 * i, 0));
            QTest::mouseRelease(&harness.window, Qt::LeftButton, {}, from + QPoint(40, 0));
            const double dragged = ctrl->geometry().cropRect()->x();
            // Pulling the picture to the right uncovers more of its left side, so the crop's x
            // gets smaller.
            EXPECT_LT(dragged, opened.x());
            press(Qt::Key_Right);
            EXPECT_GT(ctrl->geometry().cropRect()->x(), dragged) << "the keys go on from where the drag left";
        }

        // The zoom buttons by Space and Return.
        focusOn("zoomInButtonKeyArea");
        press(Qt::Key_Space);
        EXPECT_NEAR(ctrl->geometry().userScale, minimum * 1.15, 1e-9);
        focusOn("resetZoomButtonKeyArea");
        press(Qt::Key_Return);
        EXPECT_NEAR(ctrl->geometry().userScale, minimum, 1e-9);
        EXPECT_EQ(confirmed.size(), 0) << "Return on a button presses that button only";

        if (video) {
            focusOn("positionSlider");
            press(Qt::Key_Right);
            // One arrow press is a hundredth of the clip: the position starts at the trim start,
            // 0.2, and goes to 0.21.
            EXPECT_NEAR(ctrl->videoProgress(), 0.21, 1e-9);
            press(Qt::Key_Space);
            EXPECT_TRUE(ctrl->isPlaying());
            press(Qt::Key_Space);
            EXPECT_FALSE(ctrl->isPlaying());
            focusOn("playButtonKeyArea");
            press(Qt::Key_Space);
            EXPECT_TRUE(ctrl->isPlaying());
            press(Qt::Key_Space);
            EXPECT_FALSE(ctrl->isPlaying());
            focusOn("trimStartHandle");
            press(Qt::Key_Right);
            press(Qt::Key_Right);
            // Two presses to the right give 0.2 + 0.02 = 0.22, and one to the left on the other
            // grip gives 0.8 - 0.01 = 0.79. Confirm must report these same values below.
            EXPECT_NEAR(ctrl->trimStart(), 0.22, 1e-9);
            focusOn("trimEndHandle");
            press(Qt::Key_Left);
            EXPECT_NEAR(ctrl->trimEnd(), 0.79, 1e-9);
            // Return on a grip confirms with the trims.
            press(Qt::Key_Return);
        } else {
            focusOn("cropArea");
            press(Qt::Key_Return);
        }
        ASSERT_EQ(confirmed.size(), 1);
        // Compared exactly, unlike the crops above: the signal must carry the very rectangle that
        // the geometry holds at that moment.
        EXPECT_EQ(confirmed[0][0].toRectF(), *ctrl->geometry().cropRect());
        EXPECT_NEAR(confirmed[0][1].toDouble(), video ? 0.22 : 0, 1e-9);
        EXPECT_NEAR(confirmed[0][2].toDouble(), video ? 0.79 : 1, 1e-9);

        press(Qt::Key_Escape);
        EXPECT_EQ(cancelled.size(), 1);
        focusOn("cancelButton");
        press(Qt::Key_Return);
        // One from Escape and one from the button. The confirmed count stays at 1, so Return on
        // Cancel does not confirm as well.
        EXPECT_EQ(cancelled.size(), 2);
        EXPECT_EQ(confirmed.size(), 1);
        EXPECT_TRUE(harness.qml.warnings.isEmpty()) << qPrintable(harness.qml.warnings.join(QLatin1Char('\n')));
    }
}

TEST_F(EditViews, PreviewLoadsAndHandlesItsKeys)
{
    // These paths need not exist, since the fake player records the address and never opens it.
    const QList<QUrl> files { QUrl::fromLocalFile(QStringLiteral("/v/a.mp4")),
        QUrl::fromLocalFile(QStringLiteral("/v/b.mp4")) };
    auto root = qml.create(previewView,
        { { "url", files[1] }, { "allFiles", QVariant::fromValue(files) }, { "editableNames", QStringList { "b.mp4" } },
            { "editEnabled", true }, { "width", 900 }, { "height", 600 } });
    ASSERT_TRUE(root);
    auto* model = root->property("model").value<VideoPlayerPreviewModel*>();
    ASSERT_TRUE(model);
    // The model finds its place from the url within allFiles; b.mp4 is second, hence index 1. It
    // is also the one editable name, so Edit is offered.
    EXPECT_EQ(model->currentIndex(), 1);
    EXPECT_TRUE(model->showsEdit());
    EXPECT_EQ(players.last->source, files[1]);
    EXPECT_TRUE(players.last->videoOutput);
    expectClean();
}

} // namespace
