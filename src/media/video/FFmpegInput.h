#pragma once

#include "media/video/VideoOrientation.h"

#include <QString>

#include <expected>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

namespace korvel {

// A failure reported by FFmpeg while opening, reading or decoding a file.
struct FFmpegError {
    int code = 0; // AVERROR value
    QString message;

    static FFmpegError fromCode(int code);
    QString description() const { return message; }
    friend bool operator==(const FFmpegError&, const FFmpegError&) = default;
};

struct FormatContextCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecContextFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

using FormatContextPtr = std::unique_ptr<AVFormatContext, FormatContextCloser>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;

inline FramePtr makeFrame()
{
    return FramePtr(av_frame_alloc());
}
inline PacketPtr makePacket()
{
    return PacketPtr(av_packet_alloc());
}

// A local media file opened for reading. Only the file protocol is allowed and only ordinary
// video containers, so a playlist, a concat list or a reference movie cannot make FFmpeg open
// other files, devices or network addresses on the file's behalf.
class FFmpegInput {
public:
    // The demuxers accepted, as FFmpeg names them.
    static const char* const containerWhitelist;
    // A file with more streams is refused as unreadable.
    static constexpr unsigned maxStreams = 64;

    static std::expected<FFmpegInput, FFmpegError> open(const QString& path);

    // A player that probes every stream of a file (Qt Multimedia's) decodes a picture of each:
    // tens of megabytes for each 4K stream. Before such a player is given a file, its header is
    // read (nothing is decoded) and a file of more than `maxPlayedPictureStreams` picture streams
    // (cover pictures do not count) or more than `maxStreams` streams is refused as unreadable.
    static constexpr unsigned maxPlayedPictureStreams = 4;
    static std::expected<void, FFmpegError> checkForPlayer(const QString& path);

    AVFormatContext* format() const { return m_format.get(); }
    const QString& path() const { return m_path; }

    // The first video stream (cover pictures do not count), or -1. Only it and the audio stream
    // are read: the file's other streams are dropped as it is opened.
    int videoStreamIndex() const { return m_video; }
    // The first audio stream, or -1.
    int audioStreamIndex() const { return m_audio; }
    AVStream* stream(int index) const { return index >= 0 ? m_format->streams[index] : nullptr; }

    // The video stream's preferred transform (identity when the file carries none).
    VideoTransform videoTransform() const;
    // Frames per second the video stream declares, 0 when it declares none.
    double nominalFrameRate() const;
    // The file's duration in seconds, 0 when it is not known.
    double durationSeconds() const;

    // A decoder for one stream; with `threads` 0 FFmpeg picks the count for the machine.
    std::expected<CodecContextPtr, FFmpegError> openDecoder(int streamIndex, int threads = 0) const;

    // Decodes the next picture or sound frame of `streamIndex` through `decoder` (opened for that
    // stream), skipping packets of other streams. Returns false at the end of the stream.
    std::expected<bool, FFmpegError> decodeNext(AVCodecContext* decoder, int streamIndex, AVFrame* frame);

    // Moves to the last key frame at or before `timestamp` (in the stream's time base) and empties
    // the decoder, so that decodeNext continues from there.
    std::expected<void, FFmpegError> seek(AVCodecContext* decoder, int streamIndex, std::int64_t timestamp);

private:
    // The first video stream (no cover picture) and the first audio stream of those not dropped.
    void pickStreams();

    FormatContextPtr m_format;
    QString m_path;
    PacketPtr m_packet;
    int m_video = -1;
    int m_audio = -1;
    bool m_draining = false;
};

} // namespace korvel
