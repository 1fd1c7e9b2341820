#pragma once

#include "device/gate/WriteGate.h"
#include "media/video/AVIWriter.h"
#include "media/video/FFmpegInput.h"

#include <QString>

#include <variant>

namespace korvel {

// The converter's own failures.
struct VideoConversionError {
    enum class Code {
        failed, // with a message
        noVideoTrack,
        setupFailed,
    };
    Code code = Code::failed;
    QString message;

    static VideoConversionError failed(QString message) { return { Code::failed, std::move(message) }; }
    static VideoConversionError noVideoTrack() { return { Code::noVideoTrack, {} }; }
    static VideoConversionError setupFailed() { return { Code::setupFailed, {} }; }

    QString description() const;
    friend bool operator==(const VideoConversionError&, const VideoConversionError&) = default;
};

// Whatever ends a conversion: the converter's own failures, the reader's, the write gate's
// refusal, a write that failed, or a video that does not fit the file format.
class ConvertError {
public:
    ConvertError(VideoConversionError error)
        : m_error(std::move(error))
    {
    }
    ConvertError(FFmpegError error)
        : m_error(std::move(error))
    {
    }
    ConvertError(WriteGate::Closed error)
        : m_error(error)
    {
    }
    ConvertError(FileWriteError error)
        : m_error(std::move(error))
    {
    }
    ConvertError(AVILayoutError error)
        : m_error(std::move(error))
    {
    }
    // The writer's failures are the conversion's.
    ConvertError(const AVIWriteError& error);

    const VideoConversionError* conversion() const { return std::get_if<VideoConversionError>(&m_error); }
    const FFmpegError* ffmpeg() const { return std::get_if<FFmpegError>(&m_error); }
    bool isGateClosed() const { return std::holds_alternative<WriteGate::Closed>(m_error); }
    const FileWriteError* file() const { return std::get_if<FileWriteError>(&m_error); }
    const AVILayoutError* layout() const { return std::get_if<AVILayoutError>(&m_error); }

    QString description() const
    {
        return std::visit([](const auto& e) { return e.description(); }, m_error);
    }

    friend bool operator==(const ConvertError&, const ConvertError&) = default;

private:
    std::variant<VideoConversionError, FFmpegError, WriteGate::Closed, FileWriteError, AVILayoutError> m_error;
};

} // namespace korvel
