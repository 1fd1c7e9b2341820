#pragma once

#include "media/video/FFmpegInput.h"
#include "media/video/VideoConverter.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
}

#include <cstdint>

// Stream times as the converter's picture and sound halves both read them.

namespace korvel {

// The converter's own time base: 1/600 s, as TrimRange counts.
inline constexpr AVRational trimBase { 1, TrimRange::timeScale };

// Media time of a stream timestamp, counted from the start of the file.
inline std::int64_t fromFileStart(const AVFormatContext* format, const AVStream* stream, std::int64_t pts)
{
    if (format->start_time == AV_NOPTS_VALUE)
        return pts;
    return pts - av_rescale_q(format->start_time, AV_TIME_BASE_Q, stream->time_base);
}

// Moves to the key frame at or before `ticks` (1/600 s from the start of the file) of a stream.
inline bool seekTo(FFmpegInput& input, int streamIndex, std::int64_t ticks)
{
    AVFormatContext* format = input.format();
    const AVStream* stream = input.stream(streamIndex);
    std::int64_t ts = av_rescale_q(ticks, trimBase, stream->time_base);
    if (format->start_time != AV_NOPTS_VALUE)
        ts += av_rescale_q(format->start_time, AV_TIME_BASE_Q, stream->time_base);
    else if (ticks == 0 && stream->start_time != AV_NOPTS_VALUE)
        ts = stream->start_time;
    return av_seek_frame(format, streamIndex, ts, AVSEEK_FLAG_BACKWARD) >= 0;
}

} // namespace korvel
