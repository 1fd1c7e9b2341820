#include "media/video/FrameRenderContext.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korvel;

namespace {

// A planar 4:2:0 picture in full-range BT.601, left half one colour and right half another.
AVFrame* halves(int w, int h, QRgb left, QRgb right)
{
    AVFrame* f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = w;
    f->height = h;
    f->color_range = AVCOL_RANGE_JPEG;
    f->colorspace = AVCOL_SPC_BT470BG;
    av_frame_get_buffer(f, 0);
    const auto yuv = [](QRgb c, int i) {
        const double r = qRed(c), g = qGreen(c), b = qBlue(c);
        const double v[3] = { 0.299 * r + 0.587 * g + 0.114 * b, 128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
            128 + 0.5 * r - 0.418688 * g - 0.081312 * b };
        return uint8_t(std::clamp(std::lround(v[i]), 0L, 255L));
    };
    for (int p = 0; p < 3; ++p) {
        const int pw = p ? (w + 1) / 2 : w, ph = p ? (h + 1) / 2 : h;
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x)
                f->data[p][y * f->linesize[p] + x] = yuv(x < pw / 2 ? left : right, p);
    }
    return f;
}

bool near(QRgb a, QRgb b, int tolerance = 24)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

TEST(FrameRenderContext, SquaresReachingOutsideThePictureStayBlack)
{
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), black = qRgb(0, 0, 0);
    AVFrame* frame = halves(720, 480, red, blue);
    FrameRenderContext context;
    struct Case {
        const char* name;
        std::optional<QRectF> crop;
        QPoint at[3];
        QRgb expected[3];
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        // The right third of the square lies beyond the picture's right edge.
        { "past the right edge", QRectF(480, 0, 360, 360), { { 60, 180 }, { 230, 180 }, { 250, 180 } },
            { blue, blue, black } },
        // Above the top edge: the upper half is empty.
        { "past the top edge", QRectF(0, -240, 480, 480), { { 100, 60 }, { 100, 300 }, { 300, 300 } },
            { black, red, blue } },
        { "entirely outside", QRectF(2000, 2000, 100, 100), { { 10, 10 }, { 180, 180 }, { 350, 350 } },
            { black, black, black } },
        // Nonsense from a broken caller falls back to or stays within the picture.
        { "not a number", QRectF(nan, nan, nan, nan), { { 60, 180 }, { 300, 180 }, { 100, 10 } }, { red, blue, red } },
        { "huge", QRectF(1e300, 0, 1e300, 1e300), { { 10, 10 }, { 180, 180 }, { 350, 350 } }, { black, black, black } },
    };
    for (const auto& c : cases) {
        const auto jpeg = renderJPEGFrame(frame, ImageOrientation::up, c.crop, context);
        ASSERT_TRUE(jpeg) << c.name;
        const QImage image = QImage::fromData(*jpeg, "JPEG");
        ASSERT_EQ(image.size(), QSize(360, 360)) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(near(image.pixel(c.at[i]), c.expected[i]))
                << c.name << " at " << c.at[i].x() << ',' << c.at[i].y() << ": " << std::hex << image.pixel(c.at[i]);
    }
    av_frame_free(&frame);
}

TEST(FrameRenderContext, OddSizesAndTurnsGiveFullFrames)
{
    FrameRenderContext context;
    for (const QSize size : { QSize(101, 75), QSize(75, 101), QSize(1, 1), QSize(3841, 2161) }) {
        AVFrame* frame = halves(size.width(), size.height(), qRgb(255, 0, 0), qRgb(0, 0, 255));
        for (auto o :
            { ImageOrientation::up, ImageOrientation::right, ImageOrientation::left, ImageOrientation::down }) {
            const auto jpeg = renderJPEGFrame(frame, o, std::nullopt, context);
            ASSERT_TRUE(jpeg);
            EXPECT_EQ(QImage::fromData(*jpeg, "JPEG").size(), QSize(360, 360));
        }
        av_frame_free(&frame);
    }
}
