#pragma once

#include "device/gate/WriteGate.h"
#include "media/video/FFmpegInput.h"
#include "media/video/SpoolFile.h"
#include "media/video/VideoConversionError.h"

#include <QCoro/QCoroTask>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

namespace korvel {

// Turns a video file into a 360×360 MJPEG AVI file with 16-bit PCM sound for the device: every
// picture of the kept range turned upright, cut to the crop square (or the centred square),
// scaled and compressed, one sound chunk per picture. Runs on a worker thread; the caller on the
// GUI thread awaits it. The result is `to`/<name>.avi, replacing an older file of that name once it
// is complete, or placed under the next free name when `placement` asks for a new file.
// A volume whose space `spaceLeft` tells refuses a file larger than that space (see writeAVI).
QCoro::Task<std::expected<QUrl, ConvertError>> convert(QUrl sourceURL, QUrl to, QString name,
    std::optional<QRectF> cropRect, double startFraction, double endFraction, WriteGate& gate,
    FilePlacement placement = FilePlacement::replacing(), VolumeSpaceLeft spaceLeft = {});

// The same, blocking the calling thread (never the GUI thread). Returns the written file's path.
std::expected<QString, ConvertError> convertVideo(const QString& source, const QString& to, const QString& name,
    const std::optional<QRectF>& cropRect, double startFraction, double endFraction, WriteGate& gate,
    const FilePlacement& placement = FilePlacement::replacing(), const VolumeSpaceLeft& spaceLeft = {});

// Whole frames per second of the output: the nominal rate rounded, halves away from zero, at
// least 1.
int outputFrameRate(double nominalFrameRate);

// The kept part of a video in media time (1/600 s units); nothing when the whole video is read,
// which is also the case when its duration is not known.
struct TrimRange {
    static constexpr int timeScale = 600;
    std::int64_t start = 0;
    std::int64_t end = 0;
    bool operator==(const TrimRange&) const = default;
};
std::optional<TrimRange> trimRange(double seconds, double startFraction, double endFraction);

// Sizes of the sound chunks that go with `frameCount` frames, cut from `pcmBytes` of interleaved
// 16-bit sound: whole sample frames only, one chunk of sampleRate / fps samples per picture, the
// rest in the last one, empty chunks where the sound ran out. Empty when there is no usable sound.
std::vector<std::uint64_t> audioChunkSizes(
    std::uint64_t pcmBytes, int channels, double sampleRate, int fps, std::int64_t frameCount);

// The sound of the kept range as 16-bit PCM in the track's own rate and channel count, cut into
// `frameCount` chunks; nothing when the file has no sound or it cannot be read. Reads `asset`
// again from the start of the range, whatever was read from it before.
struct ExtractedAudio {
    AVIAudioFormat format;
    SpoolFile chunks;
};
std::optional<ExtractedAudio> extractAudioChunks(
    FFmpegInput& asset, double seconds, double startFraction, double endFraction, std::int64_t frameCount, int fps);

} // namespace korvel
