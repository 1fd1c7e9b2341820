#include "media/edit/FFmpegFrameGrabber.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace korvel {

namespace {
// Decoding on from the current position beats a seek when the target is this close ahead.
constexpr double decodeAheadSeconds = 2.0;
} // namespace

std::expected<std::shared_ptr<VideoFrameSource>, QString> openFfmpegFrameSource(const QString& path)
{
    return FFmpegFrameGrabber::open(path);
}

std::expected<std::shared_ptr<VideoFrameSource>, QString> FFmpegFrameGrabber::open(const QString& path)
{
    auto input = FFmpegInput::open(path);
    if (!input)
        return std::unexpected(input.error().description());
    if (input->videoStreamIndex() < 0)
        return std::unexpected(QStringLiteral("The selected file has no video track."));
    std::shared_ptr<FFmpegFrameGrabber> grabber(new FFmpegFrameGrabber(std::move(*input)));
    // One thread per reader: the editor runs two readers and the converter may run beside them.
    auto decoder = grabber->m_input.openDecoder(grabber->m_stream, 1);
    if (!decoder)
        return std::unexpected(decoder.error().description());
    grabber->m_decoder = std::move(*decoder);
    grabber->m_frame = makeFrame();
    grabber->m_candidate = makeFrame();
    if (!grabber->m_frame || !grabber->m_candidate)
        return std::unexpected(QStringLiteral("Out of memory"));
    return grabber;
}

FFmpegFrameGrabber::FFmpegFrameGrabber(FFmpegInput input)
    : m_input(std::move(input))
    , m_stream(m_input.videoStreamIndex())
    , m_orientation(orientationForTransform(m_input.videoTransform()))
{
    const double seconds = m_input.durationSeconds();
    m_duration = seconds > 0 ? seconds : std::nan("");
}

FFmpegFrameGrabber::~FFmpegFrameGrabber()
{
    sws_freeContext(m_scaler);
}

std::optional<QImage> FFmpegFrameGrabber::frameAt(double seconds, double tolerance, QSize maxSize, CancelToken token)
{
    std::lock_guard lock(m_mutex);
    if (token.isCancelled() || !std::isfinite(seconds))
        return std::nullopt;
    const AVStream* stream = m_input.stream(m_stream);
    const double timeBase = av_q2d(stream->time_base);
    if (!(timeBase > 0))
        return std::nullopt;
    const std::int64_t origin = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    const auto toTicks = [&](double s) { return origin + std::int64_t(std::llround(s / timeBase)); };
    const std::int64_t target = toTicks(std::max(0.0, seconds));
    const std::int64_t earliest = toTicks(std::max(0.0, seconds - std::max(0.0, tolerance)));

    const bool decodeOn = !m_atEnd && m_lastPts != AV_NOPTS_VALUE && m_lastPts < earliest
        && (target - m_lastPts) * timeBase <= decodeAheadSeconds;
    if (!decodeOn) {
        if (!m_input.seek(m_decoder.get(), m_stream, target))
            return std::nullopt;
        m_lastPts = AV_NOPTS_VALUE;
        m_atEnd = false;
    }
    av_frame_unref(m_candidate.get());
    bool haveCandidate = false;
    for (;;) {
        if (token.isCancelled())
            return std::nullopt;
        auto got = m_input.decodeNext(m_decoder.get(), m_stream, m_frame.get());
        if (!got)
            return std::nullopt;
        if (!*got) {
            // Past the last frame (a request at the very end): the last picture stands for it.
            m_atEnd = true;
            break;
        }
        const std::int64_t pts = m_frame->best_effort_timestamp;
        m_lastPts = pts;
        av_frame_unref(m_candidate.get());
        av_frame_move_ref(m_candidate.get(), m_frame.get());
        haveCandidate = true;
        if (pts == AV_NOPTS_VALUE || pts >= earliest)
            break;
    }
    if (!haveCandidate)
        return std::nullopt;
    return toImage(m_candidate.get(), maxSize);
}

std::optional<QImage> FFmpegFrameGrabber::toImage(const AVFrame* frame, QSize maxSize)
{
    const QSize stored(frame->width, frame->height);
    if (stored.isEmpty())
        return std::nullopt;
    const QSize upright = uprightSize(stored, m_orientation);
    double factor = 1;
    if (maxSize.width() > 0 && maxSize.height() > 0)
        factor
            = std::min({ 1.0, double(maxSize.width()) / upright.width(), double(maxSize.height()) / upright.height() });
    const int w = std::max(1, int(std::lround(stored.width() * factor)));
    const int h = std::max(1, int(std::lround(stored.height() * factor)));
    m_scaler = sws_getCachedContext(m_scaler, stored.width(), stored.height(), AVPixelFormat(frame->format), w, h,
        AV_PIX_FMT_BGRA, factor < 1 ? SWS_AREA : SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return std::nullopt;
    // swscale may write whole SIMD blocks past the end of each row (its unscaled conversions do
    // for widths that are not a multiple of 16), so it writes into a picture with FFmpeg's own
    // padding, which the image then keeps and frees.
    AVFrame* picture = av_frame_alloc();
    if (!picture)
        return std::nullopt;
    picture->format = AV_PIX_FMT_BGRA;
    picture->width = w;
    picture->height = h;
    const auto release = [](void* p) {
        auto* f = static_cast<AVFrame*>(p);
        av_frame_free(&f);
    };
    if (av_frame_get_buffer(picture, 0) < 0
        || sws_scale(m_scaler, frame->data, frame->linesize, 0, stored.height(), picture->data, picture->linesize)
            <= 0) {
        release(picture);
        return std::nullopt;
    }
    // BGRA in memory is QImage's RGB32 on a little-endian machine.
    const QImage image(picture->data[0], w, h, picture->linesize[0], QImage::Format_RGB32, release, picture);
    if (image.isNull()) {
        // Qt takes the buffer only when it could make the image.
        release(picture);
        return std::nullopt;
    }
    return orientedUpright(image, m_orientation);
}

} // namespace korvel
