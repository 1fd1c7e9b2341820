#pragma once

#include "media/edit/VideoFrameSource.h"
#include "media/video/FFmpegInput.h"
#include "media/video/VideoOrientation.h"

#include <mutex>

struct SwsContext;

namespace korvel {

// Playhead frames and thumbnails read with FFmpeg, opened with the converter's whitelists and
// turned upright by the converter's orientation rules, so the editor shows exactly the picture
// that the conversion will crop.
class FFmpegFrameGrabber final : public VideoFrameSource {
public:
    static std::expected<std::shared_ptr<VideoFrameSource>, QString> open(const QString& path);
    ~FFmpegFrameGrabber() override;

    double duration() const override { return m_duration; }
    std::optional<QImage> frameAt(double seconds, double tolerance, QSize maxSize, CancelToken token) override;

    ImageOrientation orientation() const override { return m_orientation; }

private:
    explicit FFmpegFrameGrabber(FFmpegInput input);
    std::optional<QImage> toImage(const AVFrame* frame, QSize maxSize);

    std::mutex m_mutex;
    FFmpegInput m_input;
    CodecContextPtr m_decoder;
    FramePtr m_frame;
    FramePtr m_candidate;
    SwsContext* m_scaler = nullptr;
    int m_stream = -1;
    ImageOrientation m_orientation = ImageOrientation::up;
    double m_duration = 0;
    // Where the decoder stands, so that a request a little later in the file decodes on from
    // there instead of seeking back to the key frame again (scrubbing and playback ticks).
    std::int64_t m_lastPts = AV_NOPTS_VALUE;
    bool m_atEnd = false;
};

// The opener the editor uses by default.
std::expected<std::shared_ptr<VideoFrameSource>, QString> openFfmpegFrameSource(const QString& path);

} // namespace korvel
