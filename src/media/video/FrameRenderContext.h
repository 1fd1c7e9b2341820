#pragma once

#include "media/video/VideoOrientation.h"

#include <QByteArray>
#include <QRectF>

#include <optional>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

struct SwsContext;

namespace korvel {

// Everything the rendering of one picture needs that is worth keeping between pictures: the
// scaler, the JPEG compressor and the buffers. Used by one thread at a time.
class FrameRenderContext {
public:
    static constexpr int side = 360;
    static constexpr int jpegQuality = 85;

    FrameRenderContext();
    ~FrameRenderContext();
    FrameRenderContext(const FrameRenderContext&) = delete;
    FrameRenderContext& operator=(const FrameRenderContext&) = delete;

private:
    friend std::optional<QByteArray> renderJPEGFrame(
        const AVFrame*, ImageOrientation, const std::optional<QRectF>&, FrameRenderContext&);

    struct ScalerKey {
        int srcW = 0, srcH = 0, srcFormat = -1, srcRange = -1, dstW = 0, dstH = 0, dstFormat = -1;
        bool operator==(const ScalerKey&) const = default;
    };
    SwsContext* scaler(const ScalerKey& key);

    SwsContext* m_scaler = nullptr;
    ScalerKey m_key;
    SwsContext* m_converter = nullptr; // whole-picture conversion of layouts that cannot be cut
    void* m_jpeg = nullptr;
    // swscale writes whole SIMD blocks past the end of a row on some paths (its unscaled
    // conversions among them), so it only ever writes into frames that FFmpeg allocated with its
    // own padding; from there the planes are compressed directly or copied into the canvas.
    AVFrame* m_scaled = nullptr;
    AVFrame* m_converted = nullptr;
    AVFrame* m_halved[2] = {}; // large reductions halved, in turns
    // The 360×360 picture in 4:2:0 (luma, then both chroma planes), for pictures that are turned
    // or do not fill the square.
    std::vector<unsigned char> m_canvas;
    // Both chroma planes at full resolution, for pictures that do not fill the square.
    std::vector<unsigned char> m_fullChroma;
    std::vector<int> m_lumaShift; // per chroma sample, for the matrix correction
    std::vector<unsigned char> m_jpegBuffer;
};

// One decoded picture as a 360×360 JPEG: turned upright, cut to the crop square (in upright
// pixels, origin top left; only its width sets the scale) or, without one, to the centred square,
// scaled, and compressed. Parts of the square outside the picture stay black. Nothing when the
// picture cannot be converted or compressed.
//
// The picture stays in YCbCr on its way: it is scaled straight into the JPEG's own 4:2:0 planes
// (full range, BT.601), other colour matrices are corrected on the 360×360 result, and only
// layouts that cannot be cut in place are converted whole first.
std::optional<QByteArray> renderJPEGFrame(const AVFrame* frame, ImageOrientation orientation,
    const std::optional<QRectF>& cropRect, FrameRenderContext& context);

} // namespace korvel
