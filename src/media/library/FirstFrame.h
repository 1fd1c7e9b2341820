#pragma once

#include "media/edit/VideoFrameSource.h"

#include <QImage>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace korvel {

// The picture a video opens with in the crop editor: the frame at 0.1 s, any distance from it
// being good enough, else the one at the start; turned upright as the converter turns it, at the
// frame's own pixel size. None when the file gives neither. Blocking.
std::optional<QImage> firstFrameOf(const QString& path, const VideoFrameSourceOpener& open);

// firstFrameOf on the thread pool, by default read with FFmpeg.
QCoro::Task<std::optional<QImage>> firstFrame(QString path, VideoFrameSourceOpener open = {});

} // namespace korvel
