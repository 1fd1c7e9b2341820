/*
 * Opens video files through libavformat and produces decoded frames from them. open() reads the
 * header, picks one picture and one sound stream, probes the file and picks again. openDecoder()
 * makes a decoder for a stream, and decodeNext() feeds it packets until a frame comes out. The
 * read position, the packet and the draining flag belong to the input, not to a decoder, so
 * reading for one stream drops the packets of the others it passes. After the file's end, seek()
 * is what makes reading possible again.
 */
#include "media/video/FFmpegInput.h"

#include "core/Files.h"

#include <QFileInfo>

extern "C" {
#include <libavutil/display.h>
#include <libavutil/error.h>
}

namespace korvel {

// libavformat compares these with its demuxer names. A file of another format fails to open with
// EINVAL, which openHeader() reports as unsupported.
const char* const FFmpegInput::containerWhitelist = "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,mpegts,mpeg,flv,asf,ogg";

// av_strerror writes a generic text for a code it does not know, so its result needs no check.
FFmpegError FFmpegError::fromCode(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return { code, QString::fromUtf8(text) };
}

namespace {

QString unsupportedFile()
{
    return QStringLiteral("The file is not a supported video file.");
}

} // namespace

// Takes the first picture and the first sound stream, passing over cover pictures. With a cover,
// sound, video and a second sound stream, in that order, it picks 2 for video and 1 for sound. An
// index of -1 means none was found; the reset matters because open() calls this twice.
void FFmpegInput::pickStreams()
{
    m_video = -1;
    m_audio = -1;
    const AVFormatContext* format = m_format.get();
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* s = format->streams[i];
        // On the second call this leaves out the streams that open() has discarded.
        if (s->discard >= AVDISCARD_ALL)
            continue;
        const auto type = s->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && m_video < 0 && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC))
            m_video = static_cast<int>(i);
        else if (type == AVMEDIA_TYPE_AUDIO && m_audio < 0)
            m_audio = static_cast<int>(i);
    }
}

namespace {

// The file's header only: the file protocol and the accepted containers, nothing probed.
std::expected<FormatContextPtr, FFmpegError> openHeader(const QString& path)
{
    // The "file:" prefix keeps a name like "concat:a|b" or "http:x" a plain file name.
    const QByteArray url = "file:" + files::encodeName(QFileInfo(path).absoluteFilePath());
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        return std::unexpected(FFmpegError::fromCode(AVERROR(ENOMEM)));
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", FFmpegInput::containerWhitelist, 0);
    const int opened = avformat_open_input(&raw, url.constData(), nullptr, &options);
    // Needed on success and failure alike: the call leaves the options it did not use in the
    // dictionary.
    av_dict_free(&options);
    if (opened < 0) {
        // avformat_open_input frees the context on failure.
        if (opened == AVERROR(EINVAL))
            return std::unexpected(FFmpegError { opened, unsupportedFile() });
        return std::unexpected(FFmpegError::fromCode(opened));
    }
    // Owned from here on, so the refusal below releases the context as well.
    FormatContextPtr format(raw);
    // A file with more streams than any camera or phone records is no recording: probing every
    // stream decodes a picture of each, gigabytes for a few megabytes of file.
    if (raw->nb_streams > FFmpegInput::maxStreams)
        return std::unexpected(FFmpegError { AVERROR_INVALIDDATA, unsupportedFile() });
    return format;
}

} // namespace

// Counts by the rule of pickStreams(), without cover pictures. A header that names no picture
// stream passes.
std::expected<void, FFmpegError> FFmpegInput::checkForPlayer(const QString& path)
{
    auto format = openHeader(path);
    if (!format)
        return std::unexpected(format.error());
    unsigned pictures = 0;
    for (unsigned i = 0; i < (*format)->nb_streams; ++i) {
        const AVStream* s = (*format)->streams[i];
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC))
            ++pictures;
    }
    if (pictures > maxPlayedPictureStreams)
        return std::unexpected(FFmpegError { AVERROR_INVALIDDATA, unsupportedFile() });
    return {};
}

std::expected<FFmpegInput, FFmpegError> FFmpegInput::open(const QString& path)
{
    auto format = openHeader(path);
    if (!format)
        return std::unexpected(format.error());
    FFmpegInput input;
    input.m_format = std::move(*format);
    input.m_path = path;
    AVFormatContext* raw = input.m_format.get();
    // Streams that a file announces while it is read count towards the same limit.
    raw->max_streams = static_cast<int>(maxStreams);
    // Only the streams used are probed: the others are dropped by the demuxer before anything
    // decodes them. A container that names its streams only as it is read keeps them all.
    input.pickStreams();
    if (input.m_video >= 0) {
        for (unsigned i = 0; i < raw->nb_streams; ++i) {
            if (int(i) != input.m_video && int(i) != input.m_audio)
                raw->streams[i]->discard = AVDISCARD_ALL;
        }
    }
    if (const int r = avformat_find_stream_info(raw, nullptr); r < 0)
        return std::unexpected(FFmpegError::fromCode(r));
    // Probing can add streams or fill in their types, so the earlier indices may be out of date.
    input.pickStreams();
    input.m_packet = makePacket();
    if (!input.m_packet)
        return std::unexpected(FFmpegError::fromCode(AVERROR(ENOMEM)));
    return input;
}

// Gives the default transform when the stream has no display matrix or one shorter than its nine
// 32-bit values, 36 bytes.
VideoTransform FFmpegInput::videoTransform() const
{
    const AVStream* s = stream(m_video);
    if (!s)
        return {};
    size_t size = 0;
    const auto* matrix
        = reinterpret_cast<const std::int32_t*>(av_stream_get_side_data(s, AV_PKT_DATA_DISPLAYMATRIX, &size));
    if (!matrix || size < 9 * sizeof(std::int32_t))
        return {};
    return transformFromDisplayMatrix(matrix);
}

// Prefers the average rate and falls back to r_frame_rate; 0 means unknown. A rate of 30000/1001
// gives about 29.97.
double FFmpegInput::nominalFrameRate() const
{
    const AVStream* s = stream(m_video);
    if (!s)
        return 0;
    for (const AVRational r : { s->avg_frame_rate, s->r_frame_rate }) {
        // An unset rate can be 0/0 or 0/1, so both parts are checked before dividing.
        if (r.num > 0 && r.den > 0)
            return av_q2d(r);
    }
    return 0;
}

// The container's duration is in microseconds, so 2500000 gives 2.5. Unknown and non-positive
// durations give 0.
double FFmpegInput::durationSeconds() const
{
    const auto d = m_format->duration;
    if (d == AV_NOPTS_VALUE || d <= 0)
        return 0;
    return static_cast<double>(d) / AV_TIME_BASE;
}

std::expected<CodecContextPtr, FFmpegError> FFmpegInput::openDecoder(int streamIndex, int threads) const
{
    const AVStream* s = stream(streamIndex);
    if (!s)
        return std::unexpected(FFmpegError::fromCode(AVERROR_STREAM_NOT_FOUND));
    const AVCodec* codec = avcodec_find_decoder(s->codecpar->codec_id);
    if (!codec)
        return std::unexpected(FFmpegError::fromCode(AVERROR_DECODER_NOT_FOUND));
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx)
        return std::unexpected(FFmpegError::fromCode(AVERROR(ENOMEM)));
    if (const int r = avcodec_parameters_to_context(ctx.get(), s->codecpar); r < 0)
        return std::unexpected(FFmpegError::fromCode(r));
    // The codec parameters carry no time base, so the decoder has to be told the unit of the
    // packets' timestamps.
    ctx->pkt_timebase = s->time_base;
    if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
        // 0 lets FFmpeg choose the number of threads, and a negative count is treated the same.
        ctx->thread_count = std::max(threads, 0);
        ctx->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    } else {
        ctx->thread_count = 1;
    }
    if (const int r = avcodec_open2(ctx.get(), codec, nullptr); r < 0)
        return std::unexpected(FFmpegError::fromCode(r));
    return ctx;
}

// Returns true with a picture or sound frame in `frame`, and false at the end. The decoder is
// asked first and fed only when it wants input, since one packet may yield several frames or none.
std::expected<bool, FFmpegError> FFmpegInput::decodeNext(AVCodecContext* decoder, int streamIndex, AVFrame* frame)
{
    for (;;) {
        const int got = avcodec_receive_frame(decoder, frame);
        if (got == 0)
            return true;
        if (got == AVERROR_EOF)
            return false;
        if (got != AVERROR(EAGAIN))
            return std::unexpected(FFmpegError::fromCode(got));
        if (m_draining)
            return false;
        const int read = av_read_frame(m_format.get(), m_packet.get());
        if (read == AVERROR_EOF) {
            m_draining = true;
            // A null packet starts draining: the decoder hands out the frames it still holds, then
            // reports the end.
            avcodec_send_packet(decoder, nullptr);
            continue;
        }
        if (read < 0)
            return std::unexpected(FFmpegError::fromCode(read));
        if (m_packet->stream_index == streamIndex) {
            const int sent = avcodec_send_packet(decoder, m_packet.get());
            // Released before the result is checked, so that an error does not keep the data; the
            // decoder holds its own reference to what it needs.
            av_packet_unref(m_packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN))
                return std::unexpected(FFmpegError::fromCode(sent));
        } else {
            av_packet_unref(m_packet.get());
        }
    }
}

// `timestamp` is in the stream's time base: at 1/90000, 2 seconds are 180000. The backward flag
// lands on a keyframe at or before it, so a caller wanting the exact frame has to decode forward.
std::expected<void, FFmpegError> FFmpegInput::seek(AVCodecContext* decoder, int streamIndex, std::int64_t timestamp)
{
    if (const int r = av_seek_frame(m_format.get(), streamIndex, timestamp, AVSEEK_FLAG_BACKWARD); r < 0)
        return std::unexpected(FFmpegError::fromCode(r));
    // Drops frames from the old position and lets a drained decoder take packets again. It comes
    // after the seek, so a failed seek leaves the decoder and the draining flag as they were.
    avcodec_flush_buffers(decoder);
    m_draining = false;
    return {};
}

} // namespace korvel
