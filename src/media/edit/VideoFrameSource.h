#pragma once

#include "core/Cancellation.h"
#include "media/video/VideoOrientation.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace korvel {

// Upright pictures of one video file, for the editor's playhead frame and filmstrip. Every call
// blocks and belongs on the thread pool; calls may come from several threads and are served one
// at a time.
class VideoFrameSource {
public:
    virtual ~VideoFrameSource() = default;

    // The duration in seconds; not a number when the file does not tell.
    virtual double duration() const = 0;
    // How the stored pictures are turned to stand upright.
    virtual ImageOrientation orientation() const { return ImageOrientation::up; }
    // The picture at `seconds`, turned upright as the converter turns it. Any frame within
    // `tolerance` seconds of the time will do. A non-empty maxSize bounds the result (aspect
    // kept). Returns nothing when no frame could be decoded, or when the token was cancelled
    // before the work began (a newer request has taken its place).
    virtual std::optional<QImage> frameAt(double seconds, double tolerance, QSize maxSize, CancelToken token) = 0;
};

using VideoFrameSourceOpener
    = std::function<std::expected<std::shared_ptr<VideoFrameSource>, QString>(const QString& path)>;

} // namespace korvel
