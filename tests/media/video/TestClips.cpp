/*
 * Builds small video files with the ffmpeg command-line tool and reads files back for checking.
 * Most helpers hand their arguments to one process runner that waits for the tool; the streamed
 * clip drives its own process because its output goes straight into a file. Display matrices are
 * written through libavformat instead, packet by packet. AVI chunks are found by walking the
 * bytes, so their exact sizes can be compared without a demuxer in between.
 */
#include "TestClips.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace korvel::test {

namespace {
struct Run {
    bool ok = false;
    QByteArray out;
    QByteArray err;
};

// A tool that cannot start or runs for over 60 seconds yields the default Run: not ok, no text. On
// a timeout the QProcess destructor kills it, so it does not outlive the call.
Run run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    Run r;
    if (!p.waitForStarted() || !p.waitForFinished(60000))
        return r;
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}
} // namespace

QString runFfmpeg(const QStringList& args, bool* ok)
{
    const Run r = run(QStringLiteral("ffmpeg"), QStringList { "-v", "error", "-nostdin", "-y" } + args);
    if (ok)
        *ok = r.ok;
    // The text is also empty when ffmpeg never started, so callers must go by ok to learn of
    // success.
    return QString::fromUtf8(r.err);
}

bool makeClip(const QString& out, const QStringList& inputs, const QStringList& codecArgs)
{
    QStringList args;
    for (const auto& graph : inputs)
        args << "-f"
             << "lavfi"
             << "-i" << graph;
    args << codecArgs << out;
    bool ok = false;
    const QString err = runFfmpeg(args, &ok);
    EXPECT_TRUE(ok) << err.toStdString();
    return ok;
}

bool makeStreamedClip(const QString& out, const QStringList& inputs, const QStringList& codecArgs)
{
    QStringList args { "-v", "error", "-nostdin", "-y" };
    for (const auto& graph : inputs)
        args << "-f"
             << "lavfi"
             << "-i" << graph;
    // A pipe cannot be rewound, so the muxer cannot go back and fill in the duration. With no file
    // name to go by, the container has to be named.
    args << codecArgs << "-f"
         << "matroska"
         << "-";
    QProcess p;
    p.setStandardOutputFile(out);
    p.start(QStringLiteral("ffmpeg"), args);
    const bool ok
        = p.waitForStarted() && p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    EXPECT_TRUE(ok) << p.readAllStandardError().toStdString();
    return ok;
}

bool remuxManyTimes(const QString& in, const QString& out, int copies)
{
    const QList<QJsonObject> streams = probeStreams(in);
    QStringList args { "-i", in };
    for (qsizetype s = 0; s < streams.size(); ++s) {
        for (int i = 0; i < copies; ++i)
            args << "-map" << QStringLiteral("0:%1").arg(s);
    }
    args << "-c"
         << "copy" << out;
    bool ok = false;
    const QString err = runFfmpeg(args, &ok);
    // Without streams there would be no -map and ffmpeg would pick streams by itself, so that
    // counts as failure too.
    EXPECT_TRUE(ok && !streams.isEmpty()) << err.toStdString();
    return ok && !streams.isEmpty();
}

bool remuxWithTransform(const QString& in, const QString& out, const VideoTransform& t)
{
    AVFormatContext* input = nullptr;
    if (avformat_open_input(&input, in.toUtf8().constData(), nullptr, nullptr) < 0)
        return false;
    avformat_find_stream_info(input, nullptr);
    AVFormatContext* output = nullptr;
    avformat_alloc_output_context2(&output, nullptr, nullptr, out.toUtf8().constData());
    bool ok = output != nullptr;
    for (unsigned i = 0; ok && i < input->nb_streams; ++i) {
        AVStream* s = avformat_new_stream(output, nullptr);
        avcodec_parameters_copy(s->codecpar, input->streams[i]->codecpar);
        s->codecpar->codec_tag = 0;
        s->time_base = input->streams[i]->time_base;
        if (input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            auto* m = reinterpret_cast<int32_t*>(
                av_stream_new_side_data(s, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            // The first two columns are 16.16 fixed point and the last is 2.30, hence 1 << 30 for
            // 1.0. A quarter turn { 0, 1, -1, 0 } is stored as 0, 65536, 0, -65536, 0, 0, 0, 0, 1
            // << 30.
            const auto fixed = [](double v) { return static_cast<int32_t>(v * 65536); };
            const int32_t values[9] = { fixed(t.a), fixed(t.b), 0, fixed(t.c), fixed(t.d), 0, 0, 0, 1 << 30 };
            std::copy(std::begin(values), std::end(values), m);
        }
    }
    ok = ok && avio_open(&output->pb, out.toUtf8().constData(), AVIO_FLAG_WRITE) >= 0
        && avformat_write_header(output, nullptr) >= 0;
    AVPacket* pkt = av_packet_alloc();
    while (ok && av_read_frame(input, pkt) >= 0) {
        // Writing the header may change a stream's time base, so timestamps are converted to the
        // one now in force.
        av_packet_rescale_ts(
            pkt, input->streams[pkt->stream_index]->time_base, output->streams[pkt->stream_index]->time_base);
        pkt->pos = -1;
        ok = av_interleaved_write_frame(output, pkt) >= 0;
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    if (ok)
        ok = av_write_trailer(output) >= 0;
    if (output) {
        avio_closep(&output->pb);
        avformat_free_context(output);
    }
    avformat_close_input(&input);
    return ok;
}

QList<QJsonObject> probeStreams(const QString& path)
{
    // Counting frames decodes the whole file, which is what fills in nb_read_frames. A failed
    // probe ends as an empty list.
    const Run r
        = run(QStringLiteral("ffprobe"), { "-v", "error", "-count_frames", "-show_streams", "-of", "json", path });
    QList<QJsonObject> streams;
    for (const auto& v : QJsonDocument::fromJson(r.out).object().value(QStringLiteral("streams")).toArray())
        streams.append(v.toObject());
    return streams;
}

QString decodeErrors(const QString& path)
{
    const Run r = run(QStringLiteral("ffmpeg"), { "-v", "error", "-nostdin", "-i", path, "-f", "null", "-" });
    // The suffix keeps a crash or timeout that printed nothing from passing as an error-free
    // decode.
    return QString::fromUtf8(r.out + r.err) + (r.ok ? QString() : QStringLiteral("(ffmpeg failed)"));
}

QList<QByteArray> aviChunks(const QByteArray& file, const char* fourcc)
{
    QList<QByteArray> chunks;
    const qsizetype movi = file.indexOf("movi");
    if (movi < 8)
        return chunks;
    // The size field sits just before the tag and counts from the tag on, so the end is measured
    // from movi itself.
    const quint32 listSize = qFromLittleEndian<quint32>(file.constData() + movi - 4);
    qsizetype pos = movi + 4;
    const qsizetype end = movi + listSize;
    while (pos + 8 <= end) {
        const quint32 size = qFromLittleEndian<quint32>(file.constData() + pos + 4);
        if (file.mid(pos, 4) == QByteArray(fourcc, 4))
            chunks.append(file.mid(pos + 8, size));
        // Payloads are padded to an even length that the size does not include: one of 5 bytes
        // moves on by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return chunks;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace korvel::test
