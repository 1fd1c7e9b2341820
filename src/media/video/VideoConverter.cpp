#include "media/video/VideoConverter.h"

#include "core/Blocking.h"
#include "media/video/FFmpegInput.h"
#include "media/video/FrameRenderContext.h"
#include "media/video/StreamTime.h"

#include <QDir>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <cmath>
#include <deque>
#include <memory>
#include <mutex>

namespace korvel {

int outputFrameRate(double nominal)
{
    const double rounded = std::round(nominal);
    if (!(rounded >= 1))
        return 1;
    return rounded > 1000000 ? 1000000 : int(rounded);
}

namespace {

// Fractions of the duration outside 0 to 1 (or not numbers at all) from a careless caller must
// not reach the arithmetic on media times.
double clampedFraction(double fraction, double ifNotANumber)
{
    return std::isnan(fraction) ? ifNotANumber : std::clamp(fraction, 0.0, 1.0);
}

} // namespace

std::optional<TrimRange> trimRange(double seconds, double startFraction, double endFraction)
{
    startFraction = clampedFraction(startFraction, 0);
    endFraction = clampedFraction(endFraction, 1);
    if (!(seconds > 0) || !(startFraction > 0 || endFraction < 1))
        return std::nullopt;
    const double start = std::max(startFraction * seconds, 0.0);
    const double end = std::min(endFraction * seconds, seconds);
    return TrimRange { std::llround(start * TrimRange::timeScale), std::llround(end * TrimRange::timeScale) };
}

namespace {

// The largest file size the AVI's 32-bit fields can describe.
constexpr double aviLimit = 4294967295.0;
// Every picture the renderer makes compresses to more than this (a flat one to a little more),
// and takes a chunk header and an index entry besides.
constexpr double leastPictureBytes = 2048 + 8 + 16;

// Seconds of a stream as the file declares them, the file's duration when the stream declares
// none.
double declaredSeconds(const FFmpegInput& input, const AVStream* stream)
{
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0 && stream->time_base.num > 0
        && stream->time_base.den > 0)
        return double(stream->duration) * av_q2d(stream->time_base);
    return input.durationSeconds();
}

// The least the output of a conversion takes, from what the source declares before anything is
// decoded: its pictures in the kept range (by the stream's frame count or its average rate), each
// at least as large as the smallest picture the renderer makes, and its sound in 16-bit samples at
// the track's rate. What a source does not declare counts as nothing, so that only a source that
// cannot fit is refused.
struct LeastOutput {
    double pictureBytes = 0;
    double soundBytes = 0;
};
LeastOutput leastOutput(const FFmpegInput& input, double startFraction, double endFraction)
{
    const double duration = input.durationSeconds();
    const auto trim = trimRange(duration, startFraction, endFraction);
    // Seconds of a stream that fall into the kept range.
    const auto kept = [&](double streamSeconds) {
        if (!trim)
            return streamSeconds;
        const double from = double(trim->start) / TrimRange::timeScale;
        const double to = std::min(double(trim->end) / TrimRange::timeScale, streamSeconds);
        return std::max(0.0, to - from);
    };
    LeastOutput least;
    const AVStream* video = input.stream(input.videoStreamIndex());
    const double videoSeconds = declaredSeconds(input, video);
    double pictures = 0;
    if (video->nb_frames > 0 && videoSeconds > 0)
        pictures = double(video->nb_frames) * kept(videoSeconds) / videoSeconds;
    else if (video->avg_frame_rate.num > 0 && video->avg_frame_rate.den > 0)
        pictures = av_q2d(video->avg_frame_rate) * kept(videoSeconds);
    least.pictureBytes = pictures * leastPictureBytes;
    if (const AVStream* sound = input.stream(input.audioStreamIndex())) {
        const AVCodecParameters* par = sound->codecpar;
        const int channels = par->ch_layout.nb_channels > 0 ? par->ch_layout.nb_channels : 1;
        if (par->sample_rate > 0)
            least.soundBytes = kept(declaredSeconds(input, sound)) * par->sample_rate * channels * 2;
    }
    return least;
}

AVILayoutError tooLarge()
{
    return AVILayoutError { QStringLiteral("file size") };
}

QThreadPool& renderPool()
{
    // Separate from the global pool that runs the conversion itself, so that waiting for a
    // picture never holds a thread that the picture needs. Rendering a picture costs a fraction
    // of decoding it, and the decoder's frame threads take the machine's other cores: two threads
    // keep up with it.
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(std::min(QThread::idealThreadCount(), 2));
        return p;
    }();
    return *pool;
}

class RenderContexts {
public:
    std::unique_ptr<FrameRenderContext> take()
    {
        std::lock_guard lock(m_mutex);
        if (m_free.empty())
            return std::make_unique<FrameRenderContext>();
        auto c = std::move(m_free.back());
        m_free.pop_back();
        return c;
    }
    void give(std::unique_ptr<FrameRenderContext> c)
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(std::move(c));
    }

private:
    std::mutex m_mutex;
    std::vector<std::unique_ptr<FrameRenderContext>> m_free;
};

// Pictures are rendered while the decoder goes on with the next ones, and collected in their
// reading order. Each picture under way holds a decoded frame; at most one more than the render
// threads are under way at once, so memory stays flat however long the video is.
class PictureCollector {
public:
    // `budget`: the bytes the pictures may take in the file, with their chunk headers and index
    // entries.
    PictureCollector(SpoolFile& spool, ImageOrientation orientation, std::optional<QRectF> crop, double budget)
        : m_spool(spool)
        , m_orientation(orientation)
        , m_crop(crop)
        , m_budget(budget)
        , m_limit(std::size_t(renderPool().maxThreadCount() + 1))
    {
    }
    ~PictureCollector() { waitForAll(); }

    // Takes over the picture in `frame`.
    std::expected<void, ConvertError> add(AVFrame* frame)
    {
        std::shared_ptr<AVFrame> picture(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
        av_frame_move_ref(picture.get(), frame);
        m_pending.push_back(QtConcurrent::run(
            &renderPool(), [picture, orientation = m_orientation, crop = m_crop, contexts = &m_contexts] {
                auto context = contexts->take();
                auto jpeg = renderJPEGFrame(picture.get(), orientation, crop, *context);
                contexts->give(std::move(context));
                return jpeg;
            }));
        if (m_pending.size() >= m_limit)
            return collectOne();
        return {};
    }

    std::expected<void, ConvertError> finish()
    {
        while (!m_pending.empty()) {
            if (auto r = collectOne(); !r)
                return r;
        }
        return {};
    }

    void waitForAll()
    {
        for (auto& f : m_pending)
            f.waitForFinished();
        m_pending.clear();
    }

private:
    std::expected<void, ConvertError> collectOne()
    {
        auto future = std::move(m_pending.front());
        m_pending.pop_front();
        const std::optional<QByteArray> jpeg = future.result();
        // A picture that could not be drawn or compressed is left out.
        if (!jpeg)
            return {};
        if (auto r = m_spool.append(jpeg->constData(), std::size_t(jpeg->size())); !r)
            return std::unexpected(r.error());
        // Once the pictures cannot fit the file beside the sound, reading on would only fill the
        // disk.
        if (double(m_spool.totalBytes()) + double(m_spool.count()) * (8 + 16) > m_budget)
            return std::unexpected(tooLarge());
        return {};
    }

    SpoolFile& m_spool;
    ImageOrientation m_orientation;
    std::optional<QRectF> m_crop;
    double m_budget;
    std::size_t m_limit;
    RenderContexts m_contexts;
    std::deque<QFuture<std::optional<QByteArray>>> m_pending;
};

// Decodes every picture of the kept range and hands it on. A picture is kept when the time it
// is shown overlaps the range.
std::expected<void, ConvertError> readPictures(
    FFmpegInput& input, AVCodecContext* decoder, const std::optional<TrimRange>& trim, PictureCollector& collector)
{
    const int index = input.videoStreamIndex();
    AVFormatContext* format = input.format();
    const AVStream* stream = input.stream(index);
    const AVRational tb = stream->time_base;
    const double rate = input.nominalFrameRate();
    const std::int64_t nominalDuration = rate > 0 ? av_rescale_q(1, av_d2q(1 / rate, 1 << 20), tb) : 0;
    std::int64_t nextPts = 0;
    bool pastEnd = false;
    std::optional<ConvertError> failure;

    auto frame = makeFrame();
    auto packet = makePacket();
    if (!frame || !packet)
        return std::unexpected(FFmpegError::fromCode(AVERROR(ENOMEM)));
    const auto receive = [&]() -> bool {
        for (;;) {
            const int r = avcodec_receive_frame(decoder, frame.get());
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0) {
                failure = FFmpegError::fromCode(r);
                return false;
            }
            std::int64_t pts = frame->best_effort_timestamp;
            pts = pts == AV_NOPTS_VALUE ? nextPts : fromFileStart(format, stream, pts);
            const std::int64_t duration = frame->pkt_duration > 0 ? frame->pkt_duration : nominalDuration;
            nextPts = pts + duration;
            bool keep = true;
            if (trim) {
                const bool beforeEnd = av_compare_ts(pts, tb, trim->end, trimBase) < 0;
                const bool afterStart = duration > 0 ? av_compare_ts(pts + duration, tb, trim->start, trimBase) > 0
                                                     : av_compare_ts(pts, tb, trim->start, trimBase) >= 0;
                keep = beforeEnd && afterStart;
                pastEnd = pastEnd || !beforeEnd;
            }
            if (keep) {
                if (auto r = collector.add(frame.get()); !r) {
                    failure = r.error();
                    return false;
                }
            }
            av_frame_unref(frame.get());
        }
    };

    // The sound is read in a pass of its own; the demuxer need not even load it now.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = int(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    // From the key frame before the start; everything before the start is then skipped. Where the
    // file cannot seek, it is read from the beginning.
    if (trim && trim->start > 0)
        seekTo(input, index, trim->start);
    while (!pastEnd) {
        const int read = av_read_frame(format, packet.get());
        if (read == AVERROR_EOF)
            break;
        if (read < 0)
            return std::unexpected(FFmpegError::fromCode(read));
        if (packet->stream_index == index) {
            const int sent = avcodec_send_packet(decoder, packet.get());
            av_packet_unref(packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN))
                return std::unexpected(FFmpegError::fromCode(sent));
            if (!receive())
                return std::unexpected(*failure);
        } else {
            av_packet_unref(packet.get());
        }
    }
    if (!pastEnd) {
        avcodec_send_packet(decoder, nullptr);
        if (!receive())
            return std::unexpected(*failure);
    }
    if (auto r = collector.finish(); !r)
        return std::unexpected(r.error());
    return {};
}

struct SwrFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

} // namespace

std::expected<QString, ConvertError> convertVideo(const QString& source, const QString& to, const QString& name,
    const std::optional<QRectF>& cropRect, double startFraction, double endFraction, WriteGate& gate,
    const FilePlacement& placement, const VolumeSpaceLeft& spaceLeft)
{
    // The older file of that name is replaced only once the new one is complete (see writeAVI).
    const QString output = QDir(to).filePath(name + QStringLiteral(".avi"));
    startFraction = clampedFraction(startFraction, 0);
    endFraction = clampedFraction(endFraction, 1);

    auto input = FFmpegInput::open(source);
    if (!input)
        return std::unexpected(input.error());
    if (input->videoStreamIndex() < 0)
        return std::unexpected(VideoConversionError::noVideoTrack());
    const VideoTransform transform = input->videoTransform();
    const int fps = outputFrameRate(input->nominalFrameRate());
    const double seconds = input->durationSeconds();

    // As many frame threads as the cores this process may use.
    auto decoder = input->openDecoder(input->videoStreamIndex());
    if (!decoder) {
        if (decoder.error().code == AVERROR_DECODER_NOT_FOUND)
            return std::unexpected(VideoConversionError::setupFailed());
        return std::unexpected(decoder.error());
    }
    const auto trim = trimRange(seconds, startFraction, endFraction);
    const ImageOrientation orientation = orientationForTransform(transform);
    // A source too long for the file is refused before hours of pictures are decoded.
    const LeastOutput least = leastOutput(*input, startFraction, endFraction);
    if (least.pictureBytes + least.soundBytes > aviLimit)
        return std::unexpected(tooLarge());

    auto frames = SpoolFile::create();
    if (!frames)
        return std::unexpected(frames.error());
    {
        PictureCollector collector(*frames, orientation, cropRect, aviLimit - least.soundBytes);
        if (auto read = readPictures(*input, decoder->get(), trim, collector); !read)
            return std::unexpected(read.error());
    }
    decoder->reset();
    if (frames->count() == 0)
        return std::unexpected(
            VideoConversionError::failed(QStringLiteral("No frames could be extracted from the video.")));

    auto audio = extractAudioChunks(*input, seconds, startFraction, endFraction, std::int64_t(frames->count()), fps);

    const AVIContent content { *frames, fps, FrameRenderContext::side, FrameRenderContext::side,
        audio ? std::optional(audio->format) : std::nullopt, audio ? &audio->chunks : nullptr };
    auto written = writeAVI(content, output, placement, gate, spaceLeft);
    if (!written)
        return std::unexpected(ConvertError(written.error()));
    return *written;
}

QCoro::Task<std::expected<QUrl, ConvertError>> convert(QUrl sourceURL, QUrl to, QString name,
    std::optional<QRectF> cropRect, double startFraction, double endFraction, WriteGate& gate, FilePlacement placement,
    VolumeSpaceLeft spaceLeft)
{
    if (!sourceURL.isLocalFile() || !to.isLocalFile())
        co_return std::unexpected(FFmpegError::fromCode(AVERROR_PROTOCOL_NOT_FOUND));
    // Named locals, not temporaries inside the co_await expression: g++ 12 destroys such
    // temporaries twice.
    WriteGate* g = &gate;
    const QString source = sourceURL.toLocalFile();
    const QString folder = to.toLocalFile();
    auto work = [source, folder, name, cropRect, startFraction, endFraction, g, placement, spaceLeft] {
        return convertVideo(source, folder, name, cropRect, startFraction, endFraction, *g, placement, spaceLeft);
    };
    auto result = co_await runBlocking(std::move(work));
    if (!result)
        co_return std::unexpected(result.error());
    co_return QUrl::fromLocalFile(*result);
}

} // namespace korvel
