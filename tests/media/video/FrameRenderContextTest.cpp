#include "media/video/FrameRenderContext.h"

#include <QImage>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <cstring>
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

namespace {

// Four vertical bars (red, green, blue, white) in `format`, computed from the colours with the
// luma weights (kr, kb) in limited or full range, at the format's bit depth. The bars are 16
// pixels wide at least, so that every chroma sample lies within one bar.
AVFrame* colourBars(AVPixelFormat format, int w, int h, double kr, double kb, bool fullRange, AVColorSpace space)
{
    AVFrame* f = av_frame_alloc();
    f->format = format;
    f->width = w;
    f->height = h;
    f->color_range = fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    f->colorspace = space;
    if (av_frame_get_buffer(f, 0) < 0)
        return nullptr;
    // FFmpeg's line writer adds its bits to what the buffer holds.
    for (AVBufferRef* buffer : f->buf) {
        if (buffer)
            std::memset(buffer->data, 0, buffer->size);
    }
    const QRgb bars[4] = { qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255) };
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    const bool rgb = desc->flags & AV_PIX_FMT_FLAG_RGB;
    // One component of one bar, in 8-bit units.
    const auto component = [&](QRgb c, int i) {
        const double r = qRed(c), g = qGreen(c), b = qBlue(c);
        if (rgb)
            return i == 0 ? r : i == 1 ? g : b;
        const double y = kr * r + (1 - kr - kb) * g + kb * b;
        const double v[3] = { y, (b - y) / (2 * (1 - kb)), (r - y) / (2 * (1 - kr)) };
        if (fullRange)
            return i == 0 ? v[0] : 128 + v[i];
        return i == 0 ? 16 + v[0] * 219 / 255 : 128 + v[i] * 224 / 255;
    };
    for (int c = 0; c < desc->nb_components; ++c) {
        const bool chroma = !rgb && (c == 1 || c == 2);
        const int cw = chroma ? -((-w) >> desc->log2_chroma_w) : w;
        const int ch = chroma ? -((-h) >> desc->log2_chroma_h) : h;
        const int shift = desc->comp[c].depth - 8;
        std::vector<uint16_t> line(static_cast<std::size_t>(cw));
        for (int x = 0; x < cw; ++x) {
            const int fullX = chroma ? x << desc->log2_chroma_w : x;
            const double v = c == 3 ? 255 : component(bars[std::min(3, fullX * 4 / w)], c);
            line[std::size_t(x)]
                = uint16_t(std::clamp(std::lround(v * (1 << shift)), 0L, (255L << shift) | ((1L << shift) - 1)));
        }
        for (int y = 0; y < ch; ++y)
            av_write_image_line2(line.data(), f->data, f->linesize, desc, 0, y, c, cw, 2);
    }
    return f;
}

} // namespace

// Every source layout and colour matrix comes out as the same colours: the JPEG holds full-range
// BT.601, whatever the decoder gave.
TEST(FrameRenderContext, ColourMatricesRangesAndLayoutsGiveTheSameColours)
{
    struct Case {
        const char* name;
        AVPixelFormat format;
        double kr, kb;
        bool fullRange;
        AVColorSpace space;
        int w = 720, h = 480;
    };
    const Case cases[] = {
        { "4:2:0 BT.709, limited", AV_PIX_FMT_YUV420P, 0.2126, 0.0722, false, AVCOL_SPC_BT709 },
        { "4:2:0 untagged HD (BT.709)", AV_PIX_FMT_YUV420P, 0.2126, 0.0722, false, AVCOL_SPC_UNSPECIFIED, 1280, 720 },
        { "4:2:0 untagged SD (BT.601)", AV_PIX_FMT_YUV420P, 0.299, 0.114, false, AVCOL_SPC_UNSPECIFIED },
        { "4:2:0 BT.601, limited", AV_PIX_FMT_YUV420P, 0.299, 0.114, false, AVCOL_SPC_SMPTE170M },
        { "4:2:0 BT.601, full", AV_PIX_FMT_YUV420P, 0.299, 0.114, true, AVCOL_SPC_BT470BG },
        { "J 4:2:0, BT.601", AV_PIX_FMT_YUVJ420P, 0.299, 0.114, true, AVCOL_SPC_BT470BG },
        { "4:2:0 BT.709, full", AV_PIX_FMT_YUV420P, 0.2126, 0.0722, true, AVCOL_SPC_BT709 },
        { "4:4:4 BT.2020, limited", AV_PIX_FMT_YUV444P, 0.2627, 0.0593, false, AVCOL_SPC_BT2020_NCL },
        { "4:2:2 SMPTE 240M", AV_PIX_FMT_YUV422P, 0.212, 0.087, false, AVCOL_SPC_SMPTE240M },
        { "4:2:0 10 bits BT.709", AV_PIX_FMT_YUV420P10LE, 0.2126, 0.0722, false, AVCOL_SPC_BT709 },
        { "NV12 BT.709", AV_PIX_FMT_NV12, 0.2126, 0.0722, false, AVCOL_SPC_BT709 },
        { "YUYV BT.601", AV_PIX_FMT_YUYV422, 0.299, 0.114, false, AVCOL_SPC_SMPTE170M },
        { "RGB", AV_PIX_FMT_RGB24, 0, 0, true, AVCOL_SPC_RGB },
        { "planar RGB", AV_PIX_FMT_GBRP, 0, 0, true, AVCOL_SPC_RGB },
        // Reductions of three times and more: the planes are halved before the scaler, twice for
        // the first; odd sizes leave a last row and column without a partner.
        { "4:2:0 BT.709, 4K odd", AV_PIX_FMT_YUV420P, 0.2126, 0.0722, false, AVCOL_SPC_BT709, 3841, 2161 },
        { "4:2:2 BT.601, 1080p odd", AV_PIX_FMT_YUV422P, 0.299, 0.114, false, AVCOL_SPC_SMPTE170M, 1921, 1083 },
        { "J 4:4:4, 1080p", AV_PIX_FMT_YUVJ444P, 0.299, 0.114, true, AVCOL_SPC_BT470BG, 1920, 1080 },
        // The size of the output: no scaling at all.
        { "360×360 BT.709, limited", AV_PIX_FMT_YUV420P, 0.2126, 0.0722, false, AVCOL_SPC_BT709, 360, 360 },
        { "360×360 BT.601, limited", AV_PIX_FMT_YUV420P, 0.299, 0.114, false, AVCOL_SPC_SMPTE170M, 360, 360 },
    };
    const QRgb expected[4] = { qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255) };
    FrameRenderContext context;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AVFrame* frame = colourBars(c.format, c.w, c.h, c.kr, c.kb, c.fullRange, c.space);
        ASSERT_TRUE(frame);
        // The output interval of each bar along the axis that crosses the bars, and where to look
        // along the other axis; bars narrower than 40 pixels in the output are not looked at.
        struct Shape {
            const char* name;
            ImageOrientation orientation;
            std::optional<QRectF> crop;
            bool across; // the bars cross the output's x axis
            double fixed;
            double from[4], to[4];
        };
        const double w = c.w, h = c.h;
        const double centreScale = 360 / h, centreLeft = (w - h) / 2;
        Shape shapes[] = {
            // The whole width, the square reaching above the picture.
            { "whole width", ImageOrientation::up, QRectF(0, h - w, w, w), true, 360 - h * 180 / w, {}, {} },
            // Turned, the square reaching left and right of the picture.
            { "turned", ImageOrientation::right, QRectF((h - w) / 2, 0, w, w), false, 180, {}, {} },
            // The centred square: it fills the output.
            { "centred", ImageOrientation::up, std::nullopt, true, 180, {}, {} },
        };
        for (int i = 0; i < 4; ++i) {
            shapes[0].from[i] = shapes[1].from[i] = 90 * i;
            shapes[0].to[i] = shapes[1].to[i] = 90 * (i + 1);
            shapes[2].from[i] = std::clamp((i * w / 4 - centreLeft) * centreScale, 0.0, 360.0);
            shapes[2].to[i] = std::clamp(((i + 1) * w / 4 - centreLeft) * centreScale, 0.0, 360.0);
        }
        for (const auto& shape : shapes) {
            const auto jpeg = renderJPEGFrame(frame, shape.orientation, shape.crop, context);
            ASSERT_TRUE(jpeg) << shape.name;
            const QImage image = QImage::fromData(*jpeg, "JPEG");
            ASSERT_EQ(image.size(), QSize(360, 360)) << shape.name;
            for (int i = 0; i < 4; ++i) {
                if (shape.to[i] - shape.from[i] < 40)
                    continue;
                const int along = int((shape.from[i] + shape.to[i]) / 2);
                const QPoint at = shape.across ? QPoint(along, int(shape.fixed)) : QPoint(int(shape.fixed), along);
                EXPECT_TRUE(near(image.pixel(at), expected[i], 8))
                    << shape.name << ", bar " << i << " at " << at.x() << ',' << at.y() << ": " << std::hex
                    << image.pixel(at);
            }
        }
        av_frame_free(&frame);
    }
}
