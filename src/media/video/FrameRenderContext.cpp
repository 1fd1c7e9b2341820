#include "media/video/FrameRenderContext.h"

#include <turbojpeg.h>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace korvel {

namespace {

constexpr int S = FrameRenderContext::side;
constexpr int C = S / 2; // chroma side in 4:2:0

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

// Planar 8-bit YCbCr, the layouts whose planes can be halved as they are.
bool halvable(AVPixelFormat f)
{
    switch (withoutJ(f)) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUV444P:
        return true;
    default:
        return false;
    }
}

// The luma weights (Kr, Kb) of a YCbCr colour matrix.
struct LumaWeights {
    double kr = 0.299, kb = 0.114;
    bool operator==(const LumaWeights&) const = default;
};
constexpr LumaWeights bt601 {};

LumaWeights lumaWeights(const AVFrame* f)
{
    switch (f->colorspace) {
    case AVCOL_SPC_BT709:
        return { 0.2126, 0.0722 };
    case AVCOL_SPC_FCC:
        return { 0.30, 0.11 };
    case AVCOL_SPC_SMPTE240M:
        return { 0.212, 0.087 };
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return { 0.2627, 0.0593 };
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return bt601;
    default:
        // Untagged video: high definition is BT.709 in practice, smaller sizes BT.601.
        return f->height >= 720 ? LumaWeights { 0.2126, 0.0722 } : bt601;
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

// Copies one plane scaled in stored orientation (w×h bytes, rows `stride` apart) into a plane of
// the square (rows `dstStride` apart), turned upright, with its upright top-left corner at
// (ox, oy).
void placeUpright(const unsigned char* src, int stride, int w, int h, ImageOrientation o, unsigned char* dst,
    int dstStride, int ox, int oy)
{
    if (o == ImageOrientation::up) {
        for (int y = 0; y < h; ++y)
            std::memcpy(
                dst + std::ptrdiff_t(oy + y) * dstStride + ox, src + std::ptrdiff_t(y) * stride, std::size_t(w));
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
            dst[std::ptrdiff_t(oy + v) * dstStride + ox + u] = row[x];
        }
    }
}

// Averages each 2×2 block of a full-resolution chroma plane into the 4:2:0 plane.
void halveChroma(const unsigned char* src, unsigned char* dst)
{
    for (int y = 0; y < C; ++y) {
        const unsigned char* a = src + std::ptrdiff_t(2 * y) * S;
        const unsigned char* b = a + S;
        unsigned char* out = dst + std::ptrdiff_t(y) * C;
        for (int x = 0; x < C; ++x)
            out[x] = (unsigned char)((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) >> 2);
    }
}

unsigned char clampByte(int v)
{
    return (unsigned char)std::clamp(v, 0, 255);
}

// Re-expresses 4:2:0 YCbCr of the matrix `from`, in limited or full range, as the full-range
// BT.601 that JPEG files hold. The chroma planes are converted sample by sample; luma is
// stretched to the full range and takes its share of the chroma, upsampled the way JPEG decoders
// upsample it (weights 9, 3, 3 and 1 of the four nearest chroma samples).
// Vectorised in full: at -O2 the compiler keeps these loops scalar, and they would cost as much as
// the JPEG compression.
[[gnu::optimize("tree-vectorize", "vect-cost-model=dynamic"), gnu::target_clones("avx2", "default")]] void
toJPEGColours(
    unsigned char* planes[3], const int strides[3], LumaWeights from, bool limited, std::vector<int>& lumaShift)
{
    const LumaWeights to = bt601;
    // R = Y + 2(1 - Kr)·Cr and B = Y + 2(1 - Kb)·Cb in the source's weights; luma again in the
    // target's: its change, and the new colour differences, are linear in Cb and Cr.
    const double rFromCr = 2 * (1 - from.kr), bFromCb = 2 * (1 - from.kb);
    const double kg = 1 - from.kr - from.kb, kgTo = 1 - to.kr - to.kb;
    const double yFromCb = to.kb * bFromCb - kgTo / kg * from.kb * bFromCb;
    const double yFromCr = to.kr * rFromCr - kgTo / kg * from.kr * rFromCr;
    const double cbFromCb = (bFromCb - yFromCb) / (2 * (1 - to.kb)), cbFromCr = -yFromCr / (2 * (1 - to.kb));
    const double crFromCb = -yFromCb / (2 * (1 - to.kr)), crFromCr = (rFromCr - yFromCr) / (2 * (1 - to.kr));
    // Limited range: luma 16 to 235, colour differences 16 to 240 around 128.
    const double lumaScale = limited ? 255.0 / 219 : 1, chromaScale = limited ? 255.0 / 224 : 1;
    const auto fixed = [](double v, int bits) { return int(std::lround(v * (1 << bits))); };
    const int yb = fixed(yFromCb * chromaScale, 8), yr = fixed(yFromCr * chromaScale, 8);
    const int bb = fixed(cbFromCb * chromaScale, 16), br = fixed(cbFromCr * chromaScale, 16);
    const int rb = fixed(crFromCb * chromaScale, 16), rr = fixed(crFromCr * chromaScale, 16);
    const int ly = fixed(lumaScale, 12), lyOffset = limited ? 16 : 0;

    lumaShift.resize(std::size_t(C) * C);
    for (int y = 0; y < C; ++y) {
        unsigned char* cbRow = planes[1] + std::ptrdiff_t(y) * strides[1];
        unsigned char* crRow = planes[2] + std::ptrdiff_t(y) * strides[2];
        int* shift = lumaShift.data() + std::ptrdiff_t(y) * C;
        for (int x = 0; x < C; ++x) {
            const int cb = cbRow[x] - 128, cr = crRow[x] - 128;
            shift[x] = yb * cb + yr * cr; // in 1/256
            cbRow[x] = clampByte(128 + ((bb * cb + br * cr + 32768) >> 16));
            crRow[x] = clampByte(128 + ((rb * cb + rr * cr + 32768) >> 16));
        }
    }
    // Each luma row takes its share from its two nearest chroma rows (weights 3 and 1), then each
    // pixel from its two nearest chroma columns the same way; the edges repeat.
    int across[C + 2];
    for (int y = 0; y < S; ++y) {
        const int near = y / 2;
        const int far = std::clamp(y % 2 ? near + 1 : near - 1, 0, C - 1);
        const int* n = lumaShift.data() + std::ptrdiff_t(near) * C;
        const int* f = lumaShift.data() + std::ptrdiff_t(far) * C;
        for (int x = 0; x < C; ++x)
            across[x + 1] = 3 * n[x] + f[x];
        across[0] = across[1];
        across[C + 1] = across[C];
        unsigned char* row = planes[0] + std::ptrdiff_t(y) * strides[0];
        // All in 1/4096: the weights make 16 times, the shares are 256 times too large.
        for (int x = 0; x < C; ++x) {
            const int centre = 3 * across[x + 1] + 2048;
            const int even = (row[2 * x] - lyOffset) * ly, odd = (row[2 * x + 1] - lyOffset) * ly;
            row[2 * x] = clampByte((even + centre + across[x]) >> 12);
            row[2 * x + 1] = clampByte((odd + centre + across[x + 2]) >> 12);
        }
    }
}

// Averages each 2×2 block of a plane (w×h bytes, rows `stride` apart) into a plane of dw×dh; a last
// column or row without a partner counts twice.
[[gnu::optimize("tree-vectorize", "vect-cost-model=dynamic"), gnu::target_clones("avx2", "default")]] void halvePlane(
    const unsigned char* src, int stride, int w, int h, unsigned char* dst, int dstStride, int dw, int dh)
{
    const int pairs = std::min(w / 2, dw);
    for (int y = 0; y < dh; ++y) {
        const unsigned char* a = src + std::ptrdiff_t(2 * y) * stride;
        const unsigned char* b = 2 * y + 1 < h ? a + stride : a;
        unsigned char* out = dst + std::ptrdiff_t(y) * dstStride;
        for (int x = 0; x < pairs; ++x)
            out[x] = (unsigned char)((a[2 * x] + a[2 * x + 1] + b[2 * x] + b[2 * x + 1] + 2) >> 2);
        for (int x = pairs; x < dw; ++x) {
            const int l = std::min(2 * x, w - 1), r = std::min(2 * x + 1, w - 1);
            out[x] = (unsigned char)((a[l] + a[r] + b[l] + b[r] + 2) >> 2);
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
    , m_canvas(std::size_t(S) * S + 2 * std::size_t(C) * C)
    , m_jpegBuffer(tjBufSize(S, S, TJSAMP_420))
{
}

FrameRenderContext::~FrameRenderContext()
{
    sws_freeContext(m_scaler);
    sws_freeContext(m_converter);
    if (m_jpeg)
        tjDestroy(m_jpeg);
    av_frame_free(&m_converted);
    av_frame_free(&m_scaled);
    for (AVFrame*& f : m_halved)
        av_frame_free(&f);
}

SwsContext* FrameRenderContext::scaler(const ScalerKey& key)
{
    if (m_scaler && key == m_key)
        return m_scaler;
    sws_freeContext(m_scaler);
    m_key = key;
    // swscale's bilinear filter widens with the reduction, so every source pixel still counts when
    // shrinking; bicubic costs half as much again for no visible gain at this size. The output
    // keeps the source's range: stretching it would take swscale off its fast paths (it costs more
    // than the scaling itself), and the colour pass does it on far fewer pixels. Both colour
    // matrices stay at swscale's default, BT.601: it only reaches for them to turn RGB into
    // YCbCr, and a difference between them would send every picture through RGB.
    m_scaler = sws_alloc_context();
    if (!m_scaler)
        return nullptr;
    av_opt_set_int(m_scaler, "srcw", key.srcW, 0);
    av_opt_set_int(m_scaler, "srch", key.srcH, 0);
    av_opt_set_int(m_scaler, "src_format", key.srcFormat, 0);
    av_opt_set_int(m_scaler, "dstw", key.dstW, 0);
    av_opt_set_int(m_scaler, "dsth", key.dstH, 0);
    av_opt_set_int(m_scaler, "dst_format", key.dstFormat, 0);
    av_opt_set_int(m_scaler, "src_range", key.srcRange, 0);
    av_opt_set_int(m_scaler, "dst_range", key.srcRange, 0);
    av_opt_set_int(m_scaler, "sws_flags", SWS_BILINEAR, 0);
    if (sws_init_context(m_scaler, nullptr, nullptr) < 0) {
        sws_freeContext(m_scaler);
        m_scaler = nullptr;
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

    // The planes that go to the compressor: the scaler's own output when the picture needs no
    // turn and fills the square, the canvas otherwise.
    unsigned char* canvas[3] = { ctx.m_canvas.data(), ctx.m_canvas.data() + std::ptrdiff_t(S) * S,
        ctx.m_canvas.data() + std::ptrdiff_t(S) * S + std::ptrdiff_t(C) * C };
    unsigned char* planes[3] = { canvas[0], canvas[1], canvas[2] };
    int planeStrides[3] = { S, C, C };
    // The scaler keeps the source's range (its shortcuts do not stretch it); the colour pass
    // below takes the picture to full range, and to BT.601 where it is in another matrix.
    bool limited = false;
    LumaWeights matrix = bt601;
    const auto fillBlack = [&] {
        std::fill(ctx.m_canvas.begin(), ctx.m_canvas.begin() + std::ptrdiff_t(S) * S, limited ? 16 : 0);
        std::fill(ctx.m_canvas.begin() + std::ptrdiff_t(S) * S, ctx.m_canvas.end(), 128);
    };

    if (x1 > x0 && y1 > y0 && ox1 > ox0 && oy1 > oy0) {
        const AVFrame* source = frame;
        const uint8_t* srcPlanes[4];
        int srcStrides[4];
        QRect region = storedRect(QRect(x0, y0, x1 - x0, y1 - y0), stored, orientation);
        if (!offsetPlanes(frame, format, alignToChroma(region, format), srcPlanes, srcStrides)) {
            // Layouts that cannot be cut in place are converted whole, once.
            if (!ensurePicture(ctx.m_converted, AV_PIX_FMT_YUV444P, frame->width, frame->height))
                return std::nullopt;
            ctx.m_converter = sws_getCachedContext(ctx.m_converter, frame->width, frame->height, format, frame->width,
                frame->height, AV_PIX_FMT_YUV444P, SWS_POINT, nullptr, nullptr, nullptr);
            if (!ctx.m_converter
                || sws_scale(ctx.m_converter, frame->data, frame->linesize, 0, frame->height, ctx.m_converted->data,
                       ctx.m_converted->linesize)
                    <= 0)
                return std::nullopt;
            source = ctx.m_converted;
            format = AV_PIX_FMT_YUV444P;
            offsetPlanes(source, format, region, srcPlanes, srcStrides);
        }
        region = alignToChroma(region, format);
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
        const bool rgb = desc->flags & AV_PIX_FMT_FLAG_RGB;
        if (!rgb && desc->nb_components >= 3 && source == frame)
            matrix = lumaWeights(frame);
        // swscale turns RGB into full-range YCbCr when asked for it, a palette into limited range;
        // the whole-picture conversion gives limited range too.
        limited = source != frame || (!rgb && source->color_range != AVCOL_RANGE_JPEG && !isJ(format));
        if (!whole)
            fillBlack();
        const bool turned = orientation == ImageOrientation::right || orientation == ImageOrientation::left;
        const int ow = ox1 - ox0, oh = oy1 - oy0;
        const int dw = turned ? oh : ow, dh = turned ? ow : oh;
        // A picture that fills the square is scaled straight into 4:2:0; one that does not keeps
        // full chroma until it has been placed, so that its edges need not fall on the chroma grid.
        const AVPixelFormat out = whole ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV444P;
        // Large reductions of 8-bit planar pictures are halved first, 2×2 blocks averaged, as long
        // as at least 1.5 times is left for the scaler. swscale filters every source row across
        // with a filter that widens with the reduction: a 1080-pixel square takes it eight taps on
        // each of 1080 rows, its half four taps on 540. The picture stays as it was to the eye:
        // 53 dB against scaling in one step, 45 dB once both are compressed.
        int srcW = region.width(), srcH = region.height();
        for (int k = 0; halvable(format) && srcW >= 3 * dw && srcH >= 3 * dh; k ^= 1) {
            const int hw = srcW / 2, hh = srcH / 2;
            if (!ensurePicture(ctx.m_halved[k], format, hw, hh))
                return std::nullopt;
            AVFrame* half = ctx.m_halved[k];
            for (int p = 0; p < 3; ++p) {
                const int xs = p ? desc->log2_chroma_w : 0, ys = p ? desc->log2_chroma_h : 0;
                halvePlane(srcPlanes[p], srcStrides[p], AV_CEIL_RSHIFT(srcW, xs), AV_CEIL_RSHIFT(srcH, ys),
                    half->data[p], half->linesize[p], AV_CEIL_RSHIFT(hw, xs), AV_CEIL_RSHIFT(hh, ys));
                srcPlanes[p] = half->data[p];
                srcStrides[p] = half->linesize[p];
            }
            srcW = hw;
            srcH = hh;
        }
        const FrameRenderContext::ScalerKey key { srcW, srcH, withoutJ(format), limited ? 0 : 1, dw, dh, out };
        SwsContext* sws = ctx.scaler(key);
        if (!sws)
            return std::nullopt;
        if (!ensurePicture(ctx.m_scaled, out, dw, dh)
            || sws_scale(sws, srcPlanes, srcStrides, 0, srcH, ctx.m_scaled->data, ctx.m_scaled->linesize) <= 0)
            return std::nullopt;
        const AVFrame* scaled = ctx.m_scaled;
        if (whole && orientation == ImageOrientation::up) {
            for (int p = 0; p < 3; ++p) {
                planes[p] = scaled->data[p];
                planeStrides[p] = scaled->linesize[p];
            }
        } else if (whole) {
            placeUpright(scaled->data[0], scaled->linesize[0], S, S, orientation, canvas[0], S, 0, 0);
            for (int p = 1; p < 3; ++p)
                placeUpright(scaled->data[p], scaled->linesize[p], C, C, orientation, canvas[p], C, 0, 0);
        } else {
            placeUpright(scaled->data[0], scaled->linesize[0], dw, dh, orientation, canvas[0], S, ox0, oy0);
            ctx.m_fullChroma.assign(2 * std::size_t(S) * S, 128);
            for (int p = 1; p < 3; ++p) {
                unsigned char* full = ctx.m_fullChroma.data() + std::ptrdiff_t(p - 1) * S * S;
                placeUpright(scaled->data[p], scaled->linesize[p], dw, dh, orientation, full, S, ox0, oy0);
                halveChroma(full, canvas[p]);
            }
        }
    } else {
        fillBlack();
    }
    if (limited || !(matrix == bt601))
        toJPEGColours(planes, planeStrides, matrix, limited, ctx.m_lumaShift);

    unsigned char* jpeg = ctx.m_jpegBuffer.data();
    unsigned long size = ctx.m_jpegBuffer.size();
    const unsigned char* constPlanes[3] = { planes[0], planes[1], planes[2] };
    if (tjCompressFromYUVPlanes(ctx.m_jpeg, constPlanes, S, planeStrides, S, TJSAMP_420, &jpeg, &size,
            FrameRenderContext::jpegQuality, TJFLAG_NOREALLOC)
        != 0)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(jpeg), qsizetype(size));
}

} // namespace korvel
