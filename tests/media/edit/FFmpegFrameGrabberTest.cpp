/*
 * Checks that the grabber returns the right picture for a time, upright and at the wanted size,
 * and that it refuses files without video. Clips made of flat colours let a few sampled pixels
 * tell which frame came back and which way up it is. A test opens its clip through the fixture,
 * whose folder is new for each test, and then calls frameAt with a time, a tolerance in seconds, a
 * size limit and a cancellation token.
 */
#include "media/edit/FFmpegFrameGrabber.h"
#include "EditClips.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvel;

namespace {

class FrameGrabber : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QLatin1StringView(name)); }

    // Reports the error text and returns null when opening fails, so the caller has to check the
    // pointer before using it.
    std::shared_ptr<VideoFrameSource> open(const QString& file)
    {
        auto opened = FFmpegFrameGrabber::open(file);
        EXPECT_TRUE(opened) << qPrintable(opened ? QString() : opened.error());
        return opened ? *opened : nullptr;
    }
};

struct Quadrants {
    QColor topLeft, topRight, bottomLeft, bottomRight;
};

void expectQuadrants(const QImage& image, const Quadrants& q)
{
    const int w = image.width();
    const int h = image.height();
    // Samples the middle of each quadrant, (80, 60) for the first one in a 320x240 frame, well
    // away from the edges where compression mixes the colours.
    EXPECT_TRUE(test::near(image.pixel(w / 4, h / 4), q.topLeft))
        << QColor(image.pixel(w / 4, h / 4)).name().toStdString();
    EXPECT_TRUE(test::near(image.pixel(3 * w / 4, h / 4), q.topRight));
    EXPECT_TRUE(test::near(image.pixel(w / 4, 3 * h / 4), q.bottomLeft));
    EXPECT_TRUE(test::near(image.pixel(3 * w / 4, 3 * h / 4), q.bottomRight));
}

TEST_F(FrameGrabber, FramesAreTurnedUprightAsTheConverterTurnsThem)
{
    const QColor red(255, 0, 0), lime(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0);
    struct Case {
        const char* name;
        int turn;
        QSize upright;
        Quadrants quadrants;
    };
    // A quarter turn clockwise moves the bottom left corner to the top left, so red, lime / blue,
    // yellow becomes blue, red / yellow, lime, and the sides swap to 240x320.
    const Case cases[] = {
        { "landscape", 0, { 320, 240 }, { red, lime, blue, yellow } },
        { "portrait phone clip", 90, { 240, 320 }, { blue, red, yellow, lime } },
        { "upside down", 180, { 320, 240 }, { yellow, blue, lime, red } },
        { "turned left", 270, { 240, 320 }, { lime, yellow, red, blue } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.name) + QStringLiteral(".mp4");
        ASSERT_TRUE(test::makeQuadrantClip(file, 160, 120, 1, c.turn));
        auto source = open(file);
        ASSERT_TRUE(source);
        EXPECT_NEAR(source->duration(), 1, 0.05);
        const auto frame = source->frameAt(0.5, 0.25, {}, {});
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->size(), c.upright);
        expectQuadrants(*frame, c.quadrants);

        // A tolerance of the whole clip's length accepts whichever frame is quickest to reach,
        // which is fine here because all of them look the same.
        const auto thumb = source->frameAt(0, 1, { 120, 120 }, {});
        ASSERT_TRUE(thumb);
        EXPECT_EQ(std::max(thumb->width(), thumb->height()), 120);
        // The shape must survive the scaling: 120 * 240 / 320 = 90 for the wide frame and 90 * 320
        // / 240 = 120 for the tall one.
        EXPECT_EQ(thumb->width() * c.upright.height() / c.upright.width(), thumb->height());
        expectQuadrants(*thumb, c.quadrants);
    }
}

TEST_F(FrameGrabber, GivesTheFrameAtTheRequestedTimeInAnyOrder)
{
    const QString file = path("redblue.mp4");
    ASSERT_TRUE(test::makeRedThenBlueClip(file));
    auto source = open(file);
    ASSERT_TRUE(source);
    const QColor red(255, 0, 0), blue(0, 0, 255);
    struct Step {
        double seconds;
        QColor want;
    };
    // Forward a little (decoding on), back (a seek), to the very end (the last picture).
    const Step steps[]
        = { { 0.2, red }, { 0.5, red }, { 1.3, blue }, { 1.6, blue }, { 0.1, red }, { 2.0, blue }, { 0.9, red } };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.seconds);
        // Frames are 0.1 s apart, so a tolerance of 0.05 does not stretch to a neighbour. At 0.9
        // the last red frame is wanted, right before the change to blue at 1 s.
        const auto frame = source->frameAt(s.seconds, 0.05, {}, {});
        ASSERT_TRUE(frame);
        EXPECT_TRUE(test::near(frame->pixel(32, 24), s.want));
    }
}

TEST_F(FrameGrabber, CancelledRequestDecodesNothing)
{
    const QString file = path("redblue.mp4");
    ASSERT_TRUE(test::makeRedThenBlueClip(file));
    auto source = open(file);
    ASSERT_TRUE(source);
    CancellationSource cancel;
    cancel.cancel();
    EXPECT_FALSE(source->frameAt(0.5, 0.25, {}, cancel.token()));
    // The same source must still deliver after a cancelled request, so cancelling leaves it
    // usable.
    EXPECT_TRUE(source->frameAt(0.5, 0.25, {}, {}));
}

TEST_F(FrameGrabber, FilesThatAreNoVideosDoNotOpen)
{
    QFile text(path("notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just some words\n");
    text.close();
    const QString sound = path("tone.wav");
    ASSERT_TRUE(test::ffmpeg({ "-f", "lavfi", "-i", "sine=d=0.5", sound }));
    // Three ways to fail: data that is no media at all, a sound file with no picture stream, and a
    // path at which nothing was ever created.
    for (const QString& file : { text.fileName(), sound, path("missing.mp4") }) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_FALSE(FFmpegFrameGrabber::open(file));
    }
}

} // namespace
