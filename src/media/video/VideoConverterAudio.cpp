/*
 * Decodes the audio stream in a pass of its own, converts it to interleaved 16-bit samples and
 * spools those inside the kept range. The range is cut by counting samples from the first frame's
 * timestamp, not by packet. Only when all sound is spooled is its total size known, and
 * audioChunkSizes then divides it into one piece per picture. Any failure on the way gives up the
 * sound as a whole, and the caller then writes the video without it.
 */
#include "media/video/VideoConverter.h"

#include "media/video/FFmpegInput.h"
#include "media/video/StreamTime.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <cmath>
#include <memory>

// The converter's sound half: the kept range's sound as 16-bit PCM, cut into one chunk a picture.

namespace korvel {

std::vector<std::uint64_t> audioChunkSizes(
    std::uint64_t pcmBytes, int channels, double sampleRate, int fps, std::int64_t frameCount)
{
    if (frameCount < 1 || channels < 1 || fps < 1)
        return {};
    const std::uint64_t frameBytes = 2 * std::uint64_t(channels);
    // Integer division drops an incomplete sample frame at the end: 10 bytes of stereo, at 4 bytes
    // a frame, leave 8.
    const std::uint64_t usable = pcmBytes / frameBytes * frameBytes;
    if (usable == 0)
        return {};
    // At 44100 Hz and 24 fps, 1837.5 rounds to 1838 samples a chunk. A rate below half the fps
    // would round to zero, so one sample is the least.
    const double perChunk = std::round(sampleRate / fps);
    const std::uint64_t samplesPerChunk = perChunk >= 1 ? std::uint64_t(perChunk) : 1;
    const std::uint64_t chunkBytes = samplesPerChunk * frameBytes;
    std::vector<std::uint64_t> sizes(std::size_t(frameCount), 0);
    for (std::int64_t i = 0; i < frameCount; ++i) {
        const std::uint64_t from = std::min(std::uint64_t(i) * chunkBytes, usable);
        // The last chunk takes whatever is left, longer or shorter. With chunks of 5880 bytes and
        // three pictures, 20000 bytes give 5880, 5880 and 8240, while 7000 give 5880, 1120 and 0.
        const std::uint64_t to = i + 1 < frameCount ? std::min(from + chunkBytes, usable) : usable;
        sizes[std::size_t(i)] = to - from;
    }
    return sizes;
}

std::optional<ExtractedAudio> extractAudioChunks(
    FFmpegInput& asset, double seconds, double startFraction, double endFraction, std::int64_t frameCount, int fps)
{
    if (frameCount < 1 || asset.audioStreamIndex() < 0)
        return std::nullopt;
    const auto trim = trimRange(seconds, startFraction, endFraction);
    const int index = asset.audioStreamIndex();
    // The same file is read again for its sound alone; one that cannot seek is opened afresh.
    std::optional<FFmpegInput> reopened;
    // The picture pass left the demuxer further on, so even an untrimmed read has to seek back to
    // 0.
    if (!seekTo(asset, index, trim ? trim->start : 0)) {
        auto fresh = FFmpegInput::open(asset.path());
        // The index was taken from the first opening and is used on the new one, so both must
        // agree.
        if (!fresh || fresh->audioStreamIndex() != index)
            return std::nullopt;
        reopened.emplace(std::move(*fresh));
        // The result can be ignored: reading from the beginning only costs time, as samples before
        // the start are cut below.
        if (trim && trim->start > 0)
            seekTo(*reopened, index, trim->start);
    }
    FFmpegInput* input = reopened ? &*reopened : &asset;
    AVFormatContext* format = input->format();
    // Also undoes the picture pass, which set this stream to be discarded.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    const AVStream* stream = input->stream(index);
    const AVCodecParameters* par = stream->codecpar;
    const int channels = par->ch_layout.nb_channels > 0 ? par->ch_layout.nb_channels : 1;
    const int sampleRate = par->sample_rate > 0 ? par->sample_rate : 44100;
    auto decoder = input->openDecoder(index);
    auto spool = SpoolFile::create();
    if (!decoder || !spool)
        return std::nullopt;

    const AVRational outBase { 1, sampleRate };
    // Rounding both ends up keeps exactly the samples whose time is at or after the start and
    // before the end. At 44100 Hz, tick 1 is sample 73.5, so the first one kept is 74.
    const std::int64_t firstSample
        = trim ? av_rescale_rnd(trim->start, sampleRate, TrimRange::timeScale, AV_ROUND_UP) : 0;
    const std::int64_t endSample = trim ? av_rescale_rnd(trim->end, sampleRate, TrimRange::timeScale, AV_ROUND_UP) : 0;
    std::int64_t position = 0; // of the next converted sample, in samples from the start of the file
    bool positioned = false;
    bool pastEnd = false;
    bool failed = false;

    std::unique_ptr<SwrContext, SwrFreer> swr;
    AVChannelLayout outLayout {};
    av_channel_layout_default(&outLayout, channels);
    std::vector<uint8_t> buffer;
    auto frame = makeFrame();
    auto packet = makePacket();

    // Converts `frame` (or, with null, what the converter still holds) and keeps the samples
    // that fall into the range.
    const auto convertAndKeep = [&](AVFrame* f) {
        // Set up from the first decoded frame, which tells the actual sample format, rate and
        // layout.
        if (f && !swr) {
            SwrContext* raw = nullptr;
            // With an equal channel count the frame's own layout is kept, so nothing is remixed.
            AVChannelLayout* out = f->ch_layout.nb_channels == channels ? &f->ch_layout : &outLayout;
            if (swr_alloc_set_opts2(&raw, out, AV_SAMPLE_FMT_S16, sampleRate, &f->ch_layout, AVSampleFormat(f->format),
                    f->sample_rate, 0, nullptr)
                    < 0
                || swr_init(raw) < 0) {
                swr_free(&raw);
                failed = true;
                return;
            }
            swr.reset(raw);
        }
        if (!swr)
            return;
        // Only the first timestamp sets the position; after that it advances by the number of
        // samples converted.
        if (f && f->best_effort_timestamp != AV_NOPTS_VALUE && !positioned) {
            position
                = av_rescale_q(fromFileStart(format, stream, f->best_effort_timestamp), stream->time_base, outBase);
            positioned = true;
        }
        // An upper bound that includes samples the converter still holds from earlier calls.
        const int room = swr_get_out_samples(swr.get(), f ? f->nb_samples : 0);
        if (room < 0) {
            failed = true;
            return;
        }
        // Sized as FFmpeg sizes its own sample buffers, with room for whole SIMD blocks.
        const int bytes = av_samples_get_buffer_size(nullptr, channels, std::max(room, 1), AV_SAMPLE_FMT_S16, 0);
        if (bytes < 0) {
            failed = true;
            return;
        }
        buffer.resize(std::size_t(bytes));
        uint8_t* out[1] = { buffer.data() };
        const int got = swr_convert(
            swr.get(), out, room, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr, f ? f->nb_samples : 0);
        if (got < 0) {
            failed = true;
            return;
        }
        std::int64_t from = 0, to = got;
        if (trim) {
            // With position 600, got 1024, firstSample 1000 and endSample 1500, from is 400 and to
            // is 900, which keeps samples 1000 to 1499. A block wholly outside the range gives
            // from equal to to.
            from = std::clamp<std::int64_t>(firstSample - position, 0, got);
            to = std::clamp<std::int64_t>(endSample - position, 0, got);
            pastEnd = position + got >= endSample;
        }
        // Dropped samples count too, or the later ones would be placed too early.
        position += got;
        if (to > from) {
            const std::size_t bytesPerSample = 2 * std::size_t(channels);
            if (!spool->appendRaw(reinterpret_cast<const char*>(buffer.data()) + from * bytesPerSample,
                    std::size_t(to - from) * bytesPerSample))
                failed = true;
        }
    };
    const auto receive = [&] {
        // Takes every frame that is ready, so that the decoder can accept the next packet.
        while (!failed && avcodec_receive_frame(decoder->get(), frame.get()) == 0) {
            convertAndKeep(frame.get());
            av_frame_unref(frame.get());
        }
    };

    while (!failed && !pastEnd) {
        const int read = av_read_frame(format, packet.get());
        if (read == AVERROR_EOF)
            break;
        if (read < 0) {
            failed = true;
            break;
        }
        if (packet->stream_index == index) {
            const int sent = avcodec_send_packet(decoder->get(), packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN))
                failed = true;
            else
                receive();
        }
        av_packet_unref(packet.get());
    }
    // The decoder is drained before the converter, since its last frames still have to pass
    // through it. Past the end of the range neither holds anything to keep.
    if (!failed && !pastEnd) {
        avcodec_send_packet(decoder->get(), nullptr);
        receive();
        if (!failed)
            convertAndKeep(nullptr);
    }
    av_channel_layout_uninit(&outLayout);
    if (failed)
        return std::nullopt;
    const auto sizes = audioChunkSizes(spool->totalBytes(), channels, sampleRate, fps, frameCount);
    if (sizes.empty())
        return std::nullopt;
    spool->cutInto(sizes);
    return ExtractedAudio { AVIAudioFormat { channels, double(sampleRate), 16 }, std::move(*spool) };
}

} // namespace korvel
