#include "media/video/FrameRenderContext.h"

#include <turbojpeg.h>

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace korvel {

namespace {

constexpr int S = FrameRenderContext::side;

// The "J" formats are the plain ones in full range; swscale wants the range said separately.
AVPixelFormat withoutJ(AVPixelFormat f)
{
    switch (f) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        return AV_PIX_FMT_YUV411P;
    default:
        return f;
    }
}

bool isJ(AVPixelFormat f)
{
    return withoutJ(f) != f;
}

int swsColorspace(const AVFrame* f)
{
    switch (f->colorspace) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return SWS_CS_ITU601;
    default:
        // Untagged video: high definition is BT.709 in practice, smaller sizes BT.601.
        return f->height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    }
}

// Points the planes of `f` at the top-left corner of `r` (whose corner is aligned to the chroma
// grid). False for layouts that cannot be addressed that way (bit-packed, hardware).
bool offsetPlanes(const AVFrame* f, AVPixelFormat format, const QRect& r, const uint8_t* planes[4], int strides[4])
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    if (!desc || (desc->flags & (AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_HWACCEL)))
        return false;
    for (int p = 0; p < 4; ++p) {
        planes[p] = f->data[p];
        strides[p] = f->linesize[p];
    }
    for (int p = 0; p < 4; ++p) {
        if (!planes[p])
            continue;
        if ((desc->flags & AV_PIX_FMT_FLAG_PAL) && p == 1)
            continue; // the palette
        for (int c = 0; c < desc->nb_components; ++c) {
            if (desc->comp[c].plane != p)
                continue;
            const bool chroma = !(desc->flags & AV_PIX_FMT_FLAG_RGB) && (c == 1 || c == 2);
            const int xs = chroma ? desc->log2_chroma_w : 0;
            const int ys = chroma ? desc->log2_chroma_h : 0;
            planes[p] += std::ptrdiff_t(r.y() >> ys) * strides[p] + std::ptrdiff_t(r.x() >> xs) * desc->comp[c].step;
            break;
        }
    }
    return true;
}

QRect alignToChroma(const QRect& r, AVPixelFormat format)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    const int ax = desc ? (1 << desc->log2_chroma_w) - 1 : 0;
    const int ay = desc ? (1 << desc->log2_chroma_h) - 1 : 0;
    const int x = r.x() & ~ax;
    const int y = r.y() & ~ay;
    return QRect(QPoint(x, y), r.bottomRight());
}

// Copies a picture scaled in stored orientation (w×h, RGB, rows `stride` bytes apart) into the
// canvas, turned upright, with its upright top-left corner at (ox, oy).
void placeUpright(
    const unsigned char* src, int stride, int w, int h, ImageOrientation o, unsigned char* canvas, int ox, int oy)
{
    if (o == ImageOrientation::up) {
        for (int y = 0; y < h; ++y)
            std::memcpy(
                canvas + (std::ptrdiff_t(oy + y) * S + ox) * 3, src + std::ptrdiff_t(y) * stride, std::size_t(w) * 3);
        return;
    }
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = src + std::ptrdiff_t(y) * stride;
        for (int x = 0; x < w; ++x) {
            int u = x, v = y;
            switch (o) {
            case ImageOrientation::up:
                break;
            case ImageOrientation::down:
                u = w - 1 - x;
                v = h - 1 - y;
                break;
            case ImageOrientation::right:
                u = h - 1 - y;
                v = x;
                break;
            case ImageOrientation::left:
                u = y;
                v = w - 1 - x;
                break;
            }
            std::memcpy(canvas + (std::ptrdiff_t(oy + v) * S + ox + u) * 3, row + x * 3, 3);
        }
    }
}

// Makes `frame` a w×h picture of `format` with buffers from FFmpeg's allocator (aligned rows
// with room to spare at their ends and below the last one, which swscale may write into). Keeps
// the buffers it already has when they fit.
bool ensurePicture(AVFrame*& frame, AVPixelFormat format, int w, int h)
{
    if (frame && frame->format == format && frame->width == w && frame->height == h)
        return true;
    av_frame_free(&frame);
    frame = av_frame_alloc();
    if (!frame)
        return false;
    frame->format = format;
    frame->width = w;
    frame->height = h;
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return false;
    }
    return true;
}

} // namespace

FrameRenderContext::FrameRenderContext()
    : m_jpeg(tjInitCompress())
    , m_canvas(std::size_t(S) * S * 3)
    , m_jpegBuffer(tjBufSize(S, S, TJSAMP_420))
{
}

FrameRenderContext::~FrameRenderContext()
{
    sws_freeContext(m_scaler);
    sws_freeContext(m_converter);
    if (m_jpeg)
        tjDestroy(m_jpeg);
    av_frame_free(&m_rgbFrame);
    av_frame_free(&m_scaled);
}

SwsContext* FrameRenderContext::scaler(const ScalerKey& key)
{
    if (m_scaler && key == m_key)
        return m_scaler;
    sws_freeContext(m_scaler);
    m_key = key;
    // swscale's bilinear filter widens with the reduction, so every source pixel still counts when
    // shrinking; bicubic costs half as much again for no visible gain at this size.
    m_scaler = sws_getContext(key.srcW, key.srcH, AVPixelFormat(key.srcFormat), key.dstW, key.dstH, AV_PIX_FMT_RGB24,
        SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (m_scaler) {
        sws_setColorspaceDetails(m_scaler, sws_getCoefficients(key.colorspace), key.fullRange,
            sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    }
    return m_scaler;
}

std::optional<QByteArray> renderJPEGFrame(
    const AVFrame* frame, ImageOrientation orientation, const std::optional<QRectF>& cropRect, FrameRenderContext& ctx)
{
    if (!frame || frame->width <= 0 || frame->height <= 0 || !ctx.m_jpeg)
        return std::nullopt;
    auto format = AVPixelFormat(frame->format);
    const QSize stored(frame->width, frame->height);
    const QSize up = uprightSize(stored, orientation);

    // The square to keep, in upright pixels. A crop rectangle's width alone sets the scale; its
    // square sits on the rectangle's bottom edge (the same square for the square crops the editor
    // makes).
    double rx, ry, side;
    if (cropRect && cropRect->width() > 0 && cropRect->height() > 0) {
        side = cropRect->width();
        rx = cropRect->x();
        ry = cropRect->y() + cropRect->height() - side;
    } else {
        side = std::min(up.width(), up.height());
        rx = (up.width() - side) / 2;
        ry = (up.height() - side) / 2;
    }
    const double s = S / side;
    const auto clampTo = [](double v, int hi) {
        if (!(v > 0)) // also NaN
            return 0;
        return v >= hi ? hi : int(std::lround(v));
    };
    const int x0 = clampTo(rx, up.width()), x1 = clampTo(rx + side, up.width());
    const int y0 = clampTo(ry, up.height()), y1 = clampTo(ry + side, up.height());
    const int ox0 = clampTo((x0 - rx) * s, S), ox1 = clampTo((x1 - rx) * s, S);
    const int oy0 = clampTo((y0 - ry) * s, S), oy1 = clampTo((y1 - ry) * s, S);
    const bool whole = ox0 == 0 && oy0 == 0 && ox1 == S && oy1 == S;
    unsigned char* canvas = ctx.m_canvas.data();
    if (!whole)
        std::fill(ctx.m_canvas.begin(), ctx.m_canvas.end(), 0);

    if (x1 > x0 && y1 > y0 && ox1 > ox0 && oy1 > oy0) {
        const AVFrame* source = frame;
        const uint8_t* planes[4];
        int strides[4];
        QRect region = storedRect(QRect(x0, y0, x1 - x0, y1 - y0), stored, orientation);
        if (!offsetPlanes(frame, format, alignToChroma(region, format), planes, strides)) {
            // Unusual layouts go through RGB first.
            if (!ensurePicture(ctx.m_rgbFrame, AV_PIX_FMT_RGB24, frame->width, frame->height))
                return std::nullopt;
            ctx.m_converter = sws_getCachedContext(ctx.m_converter, frame->width, frame->height, format, frame->width,
                frame->height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
            if (!ctx.m_converter
                || sws_scale(ctx.m_converter, frame->data, frame->linesize, 0, frame->height, ctx.m_rgbFrame->data,
                       ctx.m_rgbFrame->linesize)
                    <= 0)
                return std::nullopt;
            source = ctx.m_rgbFrame;
            format = AV_PIX_FMT_RGB24;
            offsetPlanes(source, format, region, planes, strides);
        }
        region = alignToChroma(region, format);
        const bool turned = orientation == ImageOrientation::right || orientation == ImageOrientation::left;
        const int ow = ox1 - ox0, oh = oy1 - oy0;
        const int dw = turned ? oh : ow, dh = turned ? ow : oh;
        const bool rgbSource = av_pix_fmt_desc_get(format)->flags & AV_PIX_FMT_FLAG_RGB;
        const FrameRenderContext::ScalerKey key { region.width(), region.height(), withoutJ(format), dw, dh,
            rgbSource ? SWS_CS_DEFAULT : swsColorspace(source),
            source->color_range == AVCOL_RANGE_JPEG || isJ(format) ? 1 : 0 };
        SwsContext* sws = ctx.scaler(key);
        if (!sws)
            return std::nullopt;
        if (!ensurePicture(ctx.m_scaled, AV_PIX_FMT_RGB24, dw, dh)
            || sws_scale(sws, planes, strides, 0, region.height(), ctx.m_scaled->data, ctx.m_scaled->linesize) <= 0)
            return std::nullopt;
        placeUpright(ctx.m_scaled->data[0], ctx.m_scaled->linesize[0], dw, dh, orientation, canvas, ox0, oy0);
    }

    unsigned char* jpeg = ctx.m_jpegBuffer.data();
    unsigned long size = ctx.m_jpegBuffer.size();
    if (tjCompress2(ctx.m_jpeg, canvas, S, S * 3, S, TJPF_RGB, &jpeg, &size, TJSAMP_420,
            FrameRenderContext::jpegQuality, TJFLAG_NOREALLOC)
        != 0)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(jpeg), qsizetype(size));
}

} // namespace korvel
