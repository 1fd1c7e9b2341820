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
        int srcW = 0, srcH = 0, srcFormat = -1, dstW = 0, dstH = 0;
        int colorspace = -1, fullRange = -1;
        bool operator==(const ScalerKey&) const = default;
    };
    SwsContext* scaler(const ScalerKey& key);

    SwsContext* m_scaler = nullptr;
    ScalerKey m_key;
    SwsContext* m_converter = nullptr; // whole-picture conversion of unusual pixel formats
    void* m_jpeg = nullptr;
    // swscale writes whole SIMD blocks past the end of a row on some paths (its unscaled
    // conversions among them), so it only ever writes into frames that FFmpeg allocated with its
    // own padding; the rows are then copied into the canvas.
    AVFrame* m_scaled = nullptr;
    AVFrame* m_rgbFrame = nullptr;
    std::vector<unsigned char> m_canvas;
    std::vector<unsigned char> m_jpegBuffer;
};

// One decoded picture as a 360×360 JPEG: turned upright, cut to the crop square (in upright
// pixels, origin top left; only its width sets the scale) or, without one, to the centred square,
// scaled, and compressed. Parts of the square outside the picture stay black. Nothing when the
// picture cannot be converted or compressed.
std::optional<QByteArray> renderJPEGFrame(const AVFrame* frame, ImageOrientation orientation,
    const std::optional<QRectF>& cropRect, FrameRenderContext& context);

} // namespace korvel
