#pragma once

#include "device/gate/WriteGate.h"
#include "media/video/AviWriter.h"
#include "media/video/FfmpegInput.h"

#include <QString>

#include <variant>

namespace korvel {

// The converter's own failures.
struct VideoConversionError {
    enum class Kind {
        failed, // with a message
        noVideoTrack,
        setupFailed,
    };
    Kind kind = Kind::failed;
    QString message;

    static VideoConversionError failed(QString message) { return { Kind::failed, std::move(message) }; }
    static VideoConversionError noVideoTrack() { return { Kind::noVideoTrack, {} }; }
    static VideoConversionError setupFailed() { return { Kind::setupFailed, {} }; }

    QString description() const;
    bool operator==(const VideoConversionError&) const = default;
};

// Whatever ends a conversion: the converter's own failures, the reader's, the write gate's
// refusal, a write that failed, or a video that does not fit the file format.
using ConvertError = std::variant<VideoConversionError, FfmpegError, WriteGate::Closed, FileWriteError, AviLayoutError>;

QString describe(const ConvertError& error);

} // namespace korvel
