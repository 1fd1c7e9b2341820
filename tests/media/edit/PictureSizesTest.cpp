#include "EditClips.h"
#include "core/Log.h"
#include "device/storage/DeviceWriteGate.h"
#include "media/edit/FFmpegFrameGrabber.h"
#include "media/video/NoSleepInhibitor.h"
#include "media/video/TestClips.h"
#include "media/video/VideoConverter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvel;

namespace {

// Colours of the four quadrants, top left, top right, bottom left, bottom right.
using QuadrantColours = std::array<QColor, 4>;

const QColor red(255, 0, 0), lime(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0);
const QuadrantColours stored { red, lime, blue, yellow };

// The stored quadrants as they look once the picture is turned clockwise by `turn` degrees.
QuadrantColours turned(int turn)
{
    QuadrantColours q = stored;
    for (int i = 0; i < turn / 90; ++i)
        q = { q[2], q[0], q[3], q[1] };
    return q;
}

// A clip stored as w × h whose quadrants (split at w / 2 and h / 2, rounded down) are red, lime,
// blue and yellow, shown turned clockwise by `turn` degrees. The pictures are written as planar
// YUV here and only encoded by ffmpeg: its own conversion from RGB greys the last column and row
// of odd sizes.
bool makeSizedQuadrantClip(const QString& out, QSize size, bool chroma422, const QStringList& codec, int turn)
{
    const int w = size.width(), h = size.height();
    const auto colourAt = [&](int x, int y) { return stored[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)]; };
    // Limited-range BT.601, what untagged video is taken to be.
    const auto yuv = [](const QColor& c, int i) {
        const double r = c.red(), g = c.green(), b = c.blue();
        const double v[3] = { 16 + 0.257 * r + 0.504 * g + 0.098 * b, 128 - 0.148 * r - 0.291 * g + 0.439 * b,
            128 + 0.439 * r - 0.368 * g - 0.071 * b };
        return char(std::lround(v[i]));
    };
    QByteArray picture;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture += yuv(colourAt(x, y), 0);
    const int cw = (w + 1) / 2, ch = chroma422 ? h : (h + 1) / 2;
    for (int i = 1; i <= 2; ++i)
        for (int y = 0; y < ch; ++y)
            for (int x = 0; x < cw; ++x)
                picture += yuv(colourAt(2 * x, chroma422 ? y : 2 * y), i);
    QFile raw(out + QStringLiteral(".yuv"));
    if (!raw.open(QIODevice::WriteOnly) || raw.write(picture.repeated(3)) != 3 * picture.size())
        return false;
    raw.close();
    const QString plain = turn ? out + QStringLiteral(".plain.mp4") : out;
    if (!test::ffmpeg(QStringList { "-f", "rawvideo", "-pix_fmt", chroma422 ? "yuv422p" : "yuv420p", "-s",
                          QStringLiteral("%1x%2").arg(w).arg(h), "-r", "10", "-i", raw.fileName() }
            + codec + QStringList { plain }))
        return false;
    // On remuxing, the mov muxer writes the "rotate" tag (counter-clockwise degrees) as the
    // track's display matrix.
    return !turn
        || test::ffmpeg(
            { "-i", plain, "-c", "copy", "-metadata:s:v:0", QStringLiteral("rotate=%1").arg((360 - turn) % 360), out });
}

// Compares the picture with its quadrants on a grid that reaches the first and last rows and
// columns, leaving out what lies within a few pixels of the lines between quadrants (the codecs
// blur there). Returns the grid as letters for the failure message.
::testing::AssertionResult showsQuadrants(const QImage& image, const QuadrantColours& q)
{
    if (image.isNull())
        return ::testing::AssertionFailure() << "no picture";
    const int w = image.width(), h = image.height();
    const int mx = std::max(4, w / 30), my = std::max(4, h / 30);
    const double fractions[] = { 0, 0.1, 0.3, 0.45, 0.55, 0.7, 0.9, 1 };
    bool ok = true;
    std::string grid;
    for (double fy : fractions) {
        const int y = std::min(h - 1, int(fy * h));
        for (double fx : fractions) {
            const int x = std::min(w - 1, int(fx * w));
            const bool nearLine = (w > 1 && std::abs(x - w / 2) < mx) || (h > 1 && std::abs(y - h / 2) < my);
            const QColor want = q[(y < h / 2 ? 0 : 2) + (x < w / 2 ? 0 : 1)];
            const bool right = test::near(image.pixel(x, y), want);
            grid += nearLine ? '.' : right ? 'o' : 'X';
            ok = ok && (nearLine || right);
        }
        grid += ' ';
    }
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "wrong colours at X: " << grid;
}

// Sizes that take swscale's unscaled paths (a kept square of exactly 360 source pixels) and rows
// whose width is not a multiple of 16, in the formats decoders hand out: the converter's frames,
// the editor's frames of the source, and the editor's frames of the written file must all show
// the picture, whole and in place.
TEST(PictureSizes, ConverterAndGrabberShowEveryQuadrantInPlace)
{
    const QStringList h264 { "-c:v", "libx264", "-preset", "ultrafast" };
    const QStringList raw { "-c:v", "rawvideo" };
    struct Case {
        const char* name;
        QSize size;
        bool chroma422;
        QStringList codec;
        int turn;
        QuadrantColours upright;
    };
    const Case cases[] = {
        { "640x360.mp4", { 640, 360 }, false, h264, 0, turned(0) },
        { "640x360-turned90.mp4", { 640, 360 }, false, h264, 90, turned(90) },
        { "640x360-turned180.mp4", { 640, 360 }, false, h264, 180, turned(180) },
        { "640x360-turned270.mp4", { 640, 360 }, false, h264, 270, turned(270) },
        { "360x640.mp4", { 360, 640 }, false, h264, 0, turned(0) },
        { "360x360.mp4", { 360, 360 }, false, h264, 0, turned(0) },
        { "854x480.mp4", { 854, 480 }, false, h264, 0, turned(0) },
        { "854x480-422.mp4", { 854, 480 }, true, h264, 0, turned(0) },
        { "362x360.mp4", { 362, 360 }, false, h264, 0, turned(0) },
        { "363x361.mkv", { 363, 361 }, false, raw, 0, turned(0) },
        // One pixel, split nowhere: it is the bottom-right quadrant's.
        { "1x1.mkv", { 1, 1 }, false, raw, 0, { yellow, yellow, yellow, yellow } },
    };
    log::Silence quiet;
    test::NoSleepInhibitor inhibitor;
    DeviceWriteGate gate { inhibitor };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString clip = dir.filePath(QLatin1StringView(c.name));
        ASSERT_TRUE(makeSizedQuadrantClip(clip, c.size, c.chroma422, c.codec, c.turn));
        const QSize upright = c.turn % 180 ? c.size.transposed() : c.size;

        auto source = FFmpegFrameGrabber::open(clip);
        ASSERT_TRUE(source) << qPrintable(source.error());
        const auto shown = (*source)->frameAt(0, 0.25, {}, {});
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->size(), upright);
        EXPECT_TRUE(showsQuadrants(*shown, c.upright)) << "editor frame";
        const auto thumb = (*source)->frameAt(0, 0.25, { 120, 120 }, {});
        ASSERT_TRUE(thumb);
        EXPECT_TRUE(showsQuadrants(*thumb, c.upright)) << "thumbnail";

        const auto converted = convertVideo(clip, dir.path(), QStringLiteral("out"), std::nullopt, 0, 1, gate);
        ASSERT_TRUE(converted) << qPrintable(converted.error().description());
        const auto jpegs = test::aviChunks(test::readAll(*converted), "00dc");
        ASSERT_EQ(jpegs.size(), 3);
        for (const auto& jpeg : jpegs) {
            const QImage frame = QImage::fromData(jpeg, "JPEG");
            ASSERT_EQ(frame.size(), QSize(360, 360));
            EXPECT_TRUE(showsQuadrants(frame, c.upright)) << "converted frame";
        }

        auto output = FFmpegFrameGrabber::open(*converted);
        ASSERT_TRUE(output) << qPrintable(output.error());
        for (double at : { 0.0, 0.25 }) {
            const auto frame = (*output)->frameAt(at, 0.05, {}, {});
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->size(), QSize(360, 360));
            EXPECT_TRUE(showsQuadrants(*frame, c.upright)) << "editor frame of the written file at " << at;
        }
    }
}

} // namespace
