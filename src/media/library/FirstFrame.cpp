/*
 * Gets one still picture from a video, through the given opener or through FFmpeg when that is
 * empty. firstFrame() runs the same blocking work on another thread.
 */
#include "media/library/FirstFrame.h"

#include "core/Blocking.h"
#include "media/edit/FFmpegFrameGrabber.h"

#include <limits>

namespace korvel {

std::optional<QImage> firstFrameOf(const QString& path, const VideoFrameSourceOpener& open)
{
    auto source = open ? open(path) : openFfmpegFrameSource(path);
    if (!source || !*source)
        return std::nullopt;
    constexpr double anyDistance = std::numeric_limits<double>::infinity();
    // The second position is tried only when the first gives no frame or a null one.
    for (const double seconds : { 0.1, 0.0 }) {
        std::optional<QImage> frame = (*source)->frameAt(seconds, anyDistance, {}, {});
        if (frame && !frame->isNull())
            return frame;
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QImage>> firstFrame(QString path, VideoFrameSourceOpener open)
{
    // The lambda owns the path and the opener, so the worker thread depends on nothing of the
    // caller's.
    auto grab = [path = std::move(path), open = std::move(open)] { return firstFrameOf(path, open); };
    co_return co_await runBlocking(std::move(grab));
}

} // namespace korvel
