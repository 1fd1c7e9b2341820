/*
 * Checks video conversion at two levels. Tables of numbers go straight into the functions that
 * choose the frame rate, the trim range and the audio chunk sizes; the other tests convert real
 * clips, made by ffmpeg in a temporary folder, and examine the AVI file that comes out. The
 * fixture supplies the write gate and a separate output folder, so a test can also tell what a
 * failed conversion left behind. Results are judged from outside the converter: by ffprobe, by a
 * full ffmpeg decode, and by the raw picture and sound chunks. The ffmpeg and ffprobe tools must
 * be on the path.
 */
#include "media/video/VideoConverter.h"

#include "NoSleepInhibitor.h"
#include "TestClips.h"
#include "support/Coro.h"

#include "core/Log.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/SleepInhibitor.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

using namespace korvel;

TEST(VideoConverterRules, FrameRateIsRoundedHalfAwayFromZeroAtLeastOne)
{
    // 2.5 tells the rounding apart: half-to-even would give 2. Rates that round to 0, and
    // not-a-number, end at 1, so later divisions by the rate have a usable value.
    const std::pair<double, int> cases[] = { { 29.97, 30 }, { 23.976, 24 }, { 59.94, 60 }, { 25, 25 }, { 2.5, 3 },
        { 0.4, 1 }, { 0, 1 }, { std::nan(""), 1 } };
    for (const auto& [nominal, fps] : cases)
        EXPECT_EQ(outputFrameRate(nominal), fps) << nominal;
}

TEST(VideoConverterRules, TrimOnlyWhenDurationKnownAndFractionsCut)
{
    // Ranges are a start and an end in 1/600 s, not a start and a length: a quarter to a half of
    // 10 s is 1500 to 3000. For 1.001 s, the half is 300.3, rounded to 300, and the end 600.6,
    // rounded to 601.
    struct Case {
        double seconds, start, end;
        std::optional<TrimRange> expected;
    };
    const Case cases[] = {
        { 10, 0, 1, std::nullopt }, // nothing cut
        { 0, 0.25, 0.5, std::nullopt }, // duration unknown
        { 10, 0.25, 0.5, TrimRange { 1500, 3000 } },
        { 10, 0, 0.5, TrimRange { 0, 3000 } },
        { 10, 0.1, 2, TrimRange { 600, 6000 } }, // end limited to the duration
        { 1.001, 0.5, 1, TrimRange { 300, 601 } }, // media times at 1/600 s, rounded
        // Fractions outside 0 to 1 are taken as the nearest end; not a number as no cut.
        { 10, 1e20, 1, TrimRange { 6000, 6000 } },
        { 10, -1e300, 0.5, TrimRange { 0, 3000 } },
        { 10, 0.5, HUGE_VAL, TrimRange { 3000, 6000 } },
        { 10, -HUGE_VAL, 1e20, std::nullopt },
        { 10, std::nan(""), 0.5, TrimRange { 0, 3000 } },
        { 10, 0.25, std::nan(""), TrimRange { 1500, 6000 } },
        { 10, std::nan(""), std::nan(""), std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(trimRange(c.seconds, c.start, c.end), c.expected) << c.seconds << ' ' << c.start << ' ' << c.end;
}

TEST(VideoConverterRules, AudioChunksFollowTheFrames)
{
    using Sizes = std::vector<std::uint64_t>;
    // Makes n equal sizes followed by a tail; the tail can itself come from repeat, as in the case
    // of five full chunks and five empty ones.
    const auto repeat = [](std::size_t n, std::uint64_t v, Sizes tail = {}) {
        Sizes s(n, v);
        s.insert(s.end(), tail.begin(), tail.end());
        return s;
    };
    // Unless the result is empty, there is one size per frame and the sizes add up to all whole
    // sample frames. With 1200 bytes over 10 frames, nine chunks take 900 and the last takes the
    // remaining 300, so no sound is lost.
    struct Case {
        std::uint64_t bytes;
        int channels;
        double rate;
        int fps;
        std::int64_t frames;
        Sizes expected;
    };
    // Mono at 500 Hz and 10 fps: chunks of 50 samples, 100 bytes.
    const Case cases[] = {
        { 950, 1, 500, 10, 10, repeat(9, 100, { 50 }) }, // shorter: the last chunk is short
        { 1200, 1, 500, 10, 10, repeat(9, 100, { 300 }) }, // longer: the last chunk holds the rest
        { 500, 1, 500, 10, 10, repeat(5, 100, repeat(5, 0)) }, // much shorter: empty chunks
        { 951, 1, 500, 10, 10, repeat(9, 100, { 50 }) }, // a torn sample frame is dropped
        { 44100 * 4, 2, 44100, 30, 30, repeat(30, 1470 * 4) }, // stereo at 44100 Hz, 30 fps
        { 1000, 1, 45, 10, 2, { 10, 990 } }, // 4.5 samples per chunk round to 5
        { 1000, 1, 4, 10, 2, { 2, 998 } }, // at least one sample per chunk
        { 1, 1, 500, 10, 10, {} }, // no whole sample frame
        { 0, 2, 44100, 30, 30, {} }, { 1000, 1, 500, 10, 0, {} }, // no frames
    };
    for (const auto& c : cases)
        EXPECT_EQ(audioChunkSizes(c.bytes, c.channels, c.rate, c.fps, c.frames), c.expected) << c.bytes;
}

namespace {

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult near(QRgb pixel, Rgb want, int tolerance = 40)
{
    // Each channel may be off by the tolerance, inclusive, because JPEG and the conversion to and
    // from YUV shift colours a little. A pixel of (30, 240, 20) still counts as green, being off
    // by 30, 15 and 20.
    if (std::abs(qRed(pixel) - want.r) <= tolerance && std::abs(qGreen(pixel) - want.g) <= tolerance
        && std::abs(qBlue(pixel) - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << qRed(pixel) << ',' << qGreen(pixel) << ',' << qBlue(pixel)
                                         << ") is not (" << want.r << ',' << want.g << ',' << want.b << ')';
}

// Two different colours here differ by 255 in at least one channel, so a tolerance of 40 cannot
// confuse them.
constexpr Rgb red { 255, 0, 0 }, green { 0, 255, 0 }, blue { 0, 0, 255 }, yellow { 255, 255, 0 },
    white { 255, 255, 255 };

class VideoConverterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Declared before the gate, which is constructed from it: members are initialised in
    // declaration order and destroyed in reverse.
    test::NoSleepInhibitor inhibitor;
    DeviceWriteGate gate { inhibitor };
    log::Silence quiet;

    QString path(const QString& name) const { return dir.filePath(name); }
    // Kept apart from the source clips, so that a listing shows just what conversions wrote.
    // Creating the folder again is harmless, which lets each caller ask for it freely.
    QString device() const
    {
        QDir(dir.path()).mkpath(QStringLiteral("video"));
        return dir.filePath(QStringLiteral("video"));
    }
    // Hidden and system files are listed as well, so that a leftover temporary file with a dotted
    // name would be noticed.
    QStringList deviceFiles() const { return QDir(device()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    // Converts on the calling thread, under the fixed name "clip". A second run in the same test
    // therefore aims at the same clip.avi; tests that need an empty folder must remove it first.
    std::expected<QString, ConvertError> run(
        const QString& source, std::optional<QRectF> crop = std::nullopt, double start = 0, double end = 1)
    {
        return convertVideo(source, device(), QStringLiteral("clip"), crop, start, end, gate);
    }

    // What every written file must be: one 360×360 MJPEG stream with the expected frames and
    // rate, PCM s16le sound when expected, and nothing ffmpeg complains about.
    void expectPlayable(const QString& file, int frames, int fps, std::optional<int> channels)
    {
        const auto streams = test::probeStreams(file);
        // A failed ASSERT leaves just this helper, not the calling test, but it does protect the
        // access to streams[1] below.
        ASSERT_EQ(streams.size(), channels ? 2 : 1);
        const auto& v = streams[0];
        EXPECT_EQ(v.value("codec_name").toString(), "mjpeg");
        EXPECT_EQ(v.value("width").toInt(), 360);
        EXPECT_EQ(v.value("height").toInt(), 360);
        EXPECT_EQ(v.value("r_frame_rate").toString(), QStringLiteral("%1/1").arg(fps));
        // ffprobe prints this count as a JSON string, so toInt() directly on the value would give
        // 0.
        EXPECT_EQ(v.value("nb_read_frames").toString().toInt(), frames);
        if (channels) {
            EXPECT_EQ(streams[1].value("codec_name").toString(), "pcm_s16le");
            EXPECT_EQ(streams[1].value("channels").toInt(), *channels);
        }
        EXPECT_EQ(test::decodeErrors(file), QString());
    }

    // Each picture chunk of an MJPEG file is a complete JPEG image, so Qt can decode it alone. The
    // result is a null image when there is no chunk or it does not decode; callers check the size
    // before reading pixels.
    QImage firstFrame(const QString& file)
    {
        const auto frames = test::aviChunks(test::readAll(file), "00dc");
        return frames.isEmpty() ? QImage() : QImage::fromData(frames.first(), "JPEG");
    }
};

} // namespace

TEST_F(VideoConverterTest, WholeClipWithStereoSoundAt2997Fps)
{
    const QString src = path("src.mp4");
    ASSERT_TRUE(test::makeClip(src,
        { "testsrc2=size=320x240:rate=30000/1001:duration=1",
            "sine=frequency=440:sample_rate=44100:duration=1,aformat=channel_layouts=stereo" },
        { "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", "-shortest" }));
    const auto out = run(src);
    ASSERT_TRUE(out) << out.error().description().toStdString();
    EXPECT_EQ(*out, QDir(device()).filePath("clip.avi"));
    EXPECT_EQ(deviceFiles(), QStringList { "clip.avi" });
    // One output frame per source picture; 29.97 becomes 30.
    expectPlayable(*out, 30, 30, 2);
    const auto sound = test::aviChunks(test::readAll(*out), "01wb");
    ASSERT_GE(sound.size(), 29);
    // The last chunk is left out because it holds whatever sound remains. The others must be
    // exact: 44100 / 30 = 1470 sample frames of two channels with two bytes each, 5880 bytes.
    for (int i = 0; i + 1 < sound.size(); ++i)
        EXPECT_EQ(sound[i].size(), 1470 * 4) << i;
}

TEST_F(VideoConverterTest, TrimKeepsPicturesAndSoundOfTheRange)
{
    const QString src = path("src.mp4");
    ASSERT_TRUE(test::makeClip(src,
        { "testsrc2=size=160x120:rate=30:duration=2",
            "sine=frequency=440:sample_rate=44100:duration=2,aformat=channel_layouts=stereo" },
        { "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac" }));
    const auto out = run(src, std::nullopt, 0.25, 0.75);
    ASSERT_TRUE(out) << out.error().description().toStdString();
    // 0.5 s to 1.5 s: 30 pictures and 44100 samples, 1470 per picture.
    expectPlayable(*out, 30, 30, 2);
    const auto sound = test::aviChunks(test::readAll(*out), "01wb");
    // Here the last chunk is checked too. The source has sound beyond 1.5 s, so a sound track that
    // was not cut at the end would show up as an overfull last chunk.
    ASSERT_EQ(sound.size(), 30);
    for (const auto& chunk : sound)
        EXPECT_EQ(chunk.size(), 1470 * 4);
}

// A source of many copies of one stream converts its first picture and sound streams alone; one
// with more streams than any recording has is refused before anything is decoded.
TEST_F(VideoConverterTest, ManyStreamsConvertTheFirstAndTooManyAreRefused)
{
    const QString src = path("src.mkv");
    ASSERT_TRUE(test::makeClip(src,
        { "testsrc2=size=160x120:rate=10:duration=0.5", "sine=frequency=440:sample_rate=8000:duration=0.5" },
        { "-c:v", "mpeg4", "-c:a", "pcm_s16le", "-shortest" }));
    const QString some = path("some.mkv");
    // Six copies give twelve streams, six of pictures and then six of sound, so the first sound
    // stream is not the second stream of the file. The output must still have one of each.
    ASSERT_TRUE(test::remuxManyTimes(src, some, 6));
    const auto out = run(some);
    ASSERT_TRUE(out) << out.error().description().toStdString();
    expectPlayable(*out, 5, 10, 1);

    const QString many = path("many.mkv");
    ASSERT_TRUE(test::remuxManyTimes(src, many, 40)); // 80 streams
    // With the earlier result gone, an empty folder at the end proves that the refused source
    // wrote nothing.
    ASSERT_TRUE(QFile::remove(*out));
    const auto refused = run(many);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().description(), QStringLiteral("The file is not a supported video file."));
    EXPECT_TRUE(deviceFiles().isEmpty());
}

TEST_F(VideoConverterTest, UnknownDurationConvertsEverythingDespiteFractions)
{
    const QString src = path("streamed.mkv");
    ASSERT_TRUE(test::makeStreamedClip(src,
        { "testsrc2=size=160x120:rate=30:duration=1", "sine=frequency=440:sample_rate=44100:duration=1" },
        { "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "pcm_s16le" }));
    // Guards the premise: if the file did state a duration, the fractions below would cut it and
    // the test would be about something else.
    ASSERT_EQ(FFmpegInput::open(src)->durationSeconds(), 0);
    const auto out = run(src, std::nullopt, 0.25, 0.5);
    ASSERT_TRUE(out) << out.error().description().toStdString();
    // Pictures and sound alike: all of them.
    expectPlayable(*out, 30, 30, 1);
    qsizetype sound = 0;
    for (const auto& chunk : test::aviChunks(test::readAll(*out), "01wb"))
        sound += chunk.size();
    // One second of mono at two bytes per sample. The sum is compared, not the single chunks,
    // since the point is that nothing was trimmed.
    EXPECT_EQ(sound, 44100 * 2);
}

TEST_F(VideoConverterTest, CentreSquareOfAWidePicture)
{
    // 720×480: red margins of 120 pixels, green and blue halves in the middle 480×480.
    const QString src = path("wide.mp4");
    // Colours are given in hex because ffmpeg's named green is a darker one, not 0x00FF00.
    // Lossless 4:4:4 coding keeps the edges sharp, so that the conversion alone is measured.
    ASSERT_TRUE(test::makeClip(src,
        { "color=c=red:size=720x480:rate=30:duration=0.1,"
          "drawbox=x=120:y=0:w=240:h=480:c=0x00FF00:t=fill,drawbox=x=360:y=0:w=240:h=480:c=0x0000FF:t=fill" },
        { "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv444p" }));
    const auto out = run(src);
    ASSERT_TRUE(out) << out.error().description().toStdString();
    expectPlayable(*out, 3, 30, std::nullopt);
    const QImage frame = firstFrame(*out);
    ASSERT_EQ(frame.size(), QSize(360, 360));
    // The 480-pixel square shrinks by 0.75, which puts the seam at x = 180. Columns 170 and 190
    // lie on either side of it; columns 3 and 356 would turn red if the crop slid into a margin by
    // more than a few pixels.
    for (int y : { 3, 180, 356 }) {
        EXPECT_TRUE(near(frame.pixel(3, y), green));
        EXPECT_TRUE(near(frame.pixel(170, y), green));
        EXPECT_TRUE(near(frame.pixel(190, y), blue));
        EXPECT_TRUE(near(frame.pixel(356, y), blue));
    }
}

TEST_F(VideoConverterTest, CropRectangleScalesAndCutsByItsWidth)
{
    // Red everywhere except the 300×300 square at (200, 100), whose quarters are green, blue,
    // yellow and white; in the pixel layouts decoders hand out.
    const QString picture = QStringLiteral(
        "color=c=red:size=720x480:rate=25:duration=0.04,"
        "drawbox=x=200:y=100:w=150:h=150:c=0x00FF00:t=fill,drawbox=x=350:y=100:w=150:h=150:c=0x0000FF:t=fill,"
        "drawbox=x=200:y=250:w=150:h=150:c=0xFFFF00:t=fill,drawbox=x=350:y=250:w=150:h=150:c=0xFFFFFF:t=fill");
    struct Layout {
        const char* file;
        QStringList codec;
    };
    // The same picture in different memory layouts: planar at full colour resolution, 10-bit,
    // packed, with interleaved colour planes, and indexed through a palette. An error in reading
    // one layout shows up as wrong colours or shifted seams.
    const Layout layouts[] = {
        { "yuv444.mp4", { "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv444p" } },
        { "yuv420p10.mp4", { "-c:v", "libx264", "-pix_fmt", "yuv420p10le" } },
        { "yuyv.avi", { "-c:v", "rawvideo", "-pix_fmt", "yuyv422" } },
        { "nv12.mkv", { "-c:v", "rawvideo", "-pix_fmt", "nv12" } },
        { "palette.avi", { "-c:v", "rawvideo", "-pix_fmt", "pal8" } },
    };
    struct Probe {
        int x, y;
        Rgb colour;
    };
    // The 300-pixel crop grows by 1.2, so the seams at 150 land on 180. Probes at 176 and 184 sit
    // four pixels from them: 176 / 1.2 is about 146.7, still in the first quarter, and 184 / 1.2
    // about 153.3, in the second.
    const Probe probes[]
        = { { 3, 3, green }, { 176, 176, green }, { 184, 3, blue }, { 356, 176, blue }, { 3, 184, yellow },
              { 176, 356, yellow }, { 184, 184, white }, { 356, 356, white }, { 90, 90, green }, { 270, 270, white } };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.file);
        const QString src = path(QString::fromLatin1(layout.file));
        ASSERT_TRUE(test::makeClip(src, { picture }, layout.codec));
        const auto out = run(src, QRectF(200, 100, 300, 300));
        ASSERT_TRUE(out) << out.error().description().toStdString();
        // True for the first layout alone, and just because the loop takes references: a copy
        // would have another address. The slower check with the external tools is done once, the
        // colours for each layout.
        if (&layout == layouts)
            expectPlayable(*out, 1, 25, std::nullopt);
        const QImage f = firstFrame(*out);
        ASSERT_EQ(f.size(), QSize(360, 360));
        for (const auto& p : probes)
            EXPECT_TRUE(near(f.pixel(p.x, p.y), p.colour)) << p.x << ',' << p.y;
    }
}

TEST_F(VideoConverterTest, TrackTransformTurnsPicturesUpright)
{
    // Stored 320×240, red left half, blue right half.
    const QString plain = path("plain.mp4");
    ASSERT_TRUE(test::makeClip(plain,
        { "color=c=blue:size=320x240:rate=30:duration=0.1,drawbox=x=0:y=0:w=160:h=240:c=0xFF0000:t=fill" },
        { "-c:v", "libx264", "-qp", "0", "-pix_fmt", "yuv444p" }));
    struct Case {
        const char* name;
        VideoTransform transform;
        Rgb top, bottom, left, right;
    };
    // A point (x, y) goes to (a·x + c·y, b·x + d·y). For { 0, 1, -1, 0 } that is (-y, x), so small
    // x, the red left half, becomes small y, the top. The mirrored case would move red to the
    // right if it were applied; red is expected to stay left.
    const Case cases[] = {
        { "portrait", { 0, 1, -1, 0 }, red, blue, {}, {} }, // turned clockwise: the left half goes up
        { "left", { 0, -1, 1, 0 }, blue, red, {}, {} }, { "down", { -1, 0, 0, -1 }, {}, {}, blue, red },
        { "mirrored", { -1, 0, 0, 1 }, {}, {}, red, blue }, // not corrected
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString src = path(QStringLiteral("%1.mp4").arg(QLatin1StringView(c.name)));
        ASSERT_TRUE(test::remuxWithTransform(plain, src, c.transform));
        const auto out = run(src);
        ASSERT_TRUE(out) << out.error().description().toStdString();
        expectPlayable(*out, 3, 30, std::nullopt);
        const QImage f = firstFrame(*out);
        // An unset colour is black, so red or blue in top marks the cases split into upper and
        // lower halves. A case with a green top would be taken for unset and checked sideways.
        if (c.top.r || c.top.b) {
            EXPECT_TRUE(near(f.pixel(180, 40), c.top));
            EXPECT_TRUE(near(f.pixel(180, 320), c.bottom));
        } else {
            EXPECT_TRUE(near(f.pixel(40, 180), c.left));
            EXPECT_TRUE(near(f.pixel(320, 180), c.right));
        }
    }
}

TEST_F(VideoConverterTest, FailuresWriteNothingAndKeepTheOlderFile)
{
    // Capturing starts before the first conversion, so the count of gate messages further down
    // covers the failed conversions as well.
    log::Capture capture;
    const QString older = QDir(device()).filePath("clip.avi");
    {
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older file");
    }
    const QString good = path("good.mp4");
    // The faststart option moves the index to the front of the file. Half of the file then still
    // opens as a video and fails later, while pictures are read; with the index at the end, the
    // cut would make opening fail.
    ASSERT_TRUE(test::makeClip(good, { "testsrc2=size=320x240:rate=30:duration=2" },
        { "-c:v", "libx264", "-preset", "ultrafast", "-movflags", "+faststart" }));
    // Cut off in the middle of a picture: reading fails part-way through.
    const QString broken = path("broken.mp4");
    {
        const QByteArray bytes = test::readAll(good);
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.left(bytes.size() / 2));
    }
    const QString text = path("notes.mp4");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a video at all\n");
    }
    const QString sound = path("sound.m4a");
    ASSERT_TRUE(test::makeClip(sound, { "sine=duration=0.5" }, { "-c:a", "aac" }));
    const QString playlist = path("list.m3u8");
    {
        QFile f(playlist);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The playlist points at a clip that converts well, so an error here means the list itself
        // was refused, not that its target was bad.
        f.write("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + good.toUtf8() + "\n#EXT-X-ENDLIST\n");
    }

    // The kinds of error are told apart by which accessor gives a value. Checking the kind keeps a
    // case from passing for an unrelated reason.
    const auto isReaderError = [](const ConvertError& e) { return e.ffmpeg() != nullptr; };
    const auto isNoVideo = [](const ConvertError& e) {
        return e.conversion() && *e.conversion() == VideoConversionError::noVideoTrack();
    };
    struct Case {
        QString source;
        std::function<bool(const ConvertError&)> expected;
    };
    const Case cases[] = {
        { broken, isReaderError },
        { text, isReaderError },
        { path("missing.mp4"), isReaderError },
        { playlist, isReaderError },
        { sound, isNoVideo },
    };
    for (const auto& c : cases) {
        const auto out = run(c.source);
        ASSERT_FALSE(out) << c.source.toStdString();
        EXPECT_TRUE(c.expected(out.error()))
            << c.source.toStdString() << ": " << out.error().description().toStdString();
        EXPECT_FALSE(out.error().description().isEmpty());
        // The older file has the very name the conversion would write. Its contents must be intact
        // and it must be alone in the folder, with no partial file beside it.
        EXPECT_EQ(test::readAll(older), "older file");
        EXPECT_EQ(deviceFiles(), QStringList { "clip.avi" });
    }
    EXPECT_EQ(VideoConversionError::noVideoTrack().description(), "The selected file has no video track.");

    // The gate closed when the file is to be written.
    gate.setClosed(true);
    // This source converts successfully once the gate is open again, so the closed gate is the one
    // thing that can cause the refusal.
    const auto refused = run(good);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().isGateClosed());
    EXPECT_EQ(capture.count("[StorageAccess] write refused — storage handed back to the device"), 1);
    EXPECT_EQ(test::readAll(older), "older file");
    EXPECT_EQ(deviceFiles(), QStringList { "clip.avi" });

    // Open again: the new file replaces the older one.
    gate.setClosed(false);
    ASSERT_TRUE(run(good));
    // Two seconds at 30 pictures a second, read from the older file's path, which shows that its
    // contents were replaced.
    expectPlayable(older, 60, 30, std::nullopt);
}

TEST_F(VideoConverterTest, ConvertRunsOffTheGuiThreadAndAnswersThere)
{
    const QString src = path("src.mp4");
    ASSERT_TRUE(test::makeClip(src, { "testsrc2=size=160x120:rate=10:duration=1" }, { "-c:v", "libx264" }));
    // The coroutine takes and returns URLs where convertVideo takes paths. Source, folder and gate
    // belong to the fixture and must stay in place until the task is done, which the wait below
    // ensures.
    auto task = test::start(convert(
        QUrl::fromLocalFile(src), QUrl::fromLocalFile(device()), QStringLiteral("bg"), std::nullopt, 0, 1, gate));
    EXPECT_FALSE(task.done()); // the work is on a worker thread
    ASSERT_TRUE(test::waitUntil([&] { return task.done(); }));
    ASSERT_TRUE(task.value()) << task.value().error().description().toStdString();
    EXPECT_EQ(task.value()->toLocalFile(), QDir(device()).filePath("bg.avi"));
    expectPlayable(task.value()->toLocalFile(), 10, 10, std::nullopt);
}

namespace {

// Makes a Matroska file claim `seconds` of duration, whatever it holds.
bool claimDuration(const QString& file, double seconds)
{
    QByteArray bytes = test::readAll(file);
    // The segment's Duration element: its id, an 8-byte size and a big-endian double in
    // milliseconds (the muxer's default time scale).
    const qsizetype at = bytes.indexOf(QByteArray("\x44\x89\x88", 3));
    if (at < 0)
        return false;
    // Skips the two id bytes and the size byte. One hundred hours, 360000 s, are stored as
    // 360000000 ms.
    qToBigEndian(seconds * 1000, bytes.data() + at + 3);
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

TEST_F(VideoConverterTest, FractionsOutOfRangeAndSourcesTooLongForTheFile)
{
    const QString clip = path("clip.mp4");
    ASSERT_TRUE(test::makeClip(
        clip, { "testsrc2=size=64x48:rate=30:duration=1" }, { "-c:v", "libx264", "-preset", "ultrafast" }));
    // One second of pictures (and sound) in files that claim to run for hours. Pictures alone
    // take at least 2 KB each, 16-bit stereo sound at 48 kHz 192 KB a second: more than 4 GB
    // cannot be described by the file's 32-bit sizes.
    const auto claiming = [&](const char* name, double hours, bool sound) {
        const QString file = path(QLatin1StringView(name));
        QStringList inputs { "testsrc2=size=64x48:rate=30:duration=1" };
        QStringList codec { "-c:v", "libx264", "-preset", "ultrafast" };
        if (sound) {
            inputs << "sine=sample_rate=48000:duration=1";
            codec << "-ac"
                  << "2"
                  << "-c:a"
                  << "pcm_s16le";
        }
        EXPECT_TRUE(test::makeClip(file, inputs, codec));
        EXPECT_TRUE(claimDuration(file, hours * 3600));
        return file;
    };
    // At 30 pictures a second, 100 hours are 10,800,000 pictures and at 2 KB each over 21 GB, too
    // much. Ten hours are 1,080,000 pictures, about 2.2 GB, which fits; ten hours of this sound
    // add 36000 × 192 KB, about 6.9 GB, and do not.
    const QString hundredHours = claiming("hundred-hours.mkv", 100, false);
    const QString tenHours = claiming("ten-hours.mkv", 10, false);
    const QString tenHoursWithSound = claiming("ten-hours-sound.mkv", 10, true);

    const auto tooLarge = [](const ConvertError& e) { return e.layout() && e.layout()->field == "file size"; };
    const auto noFrames = [](const ConvertError& e) {
        return e.conversion()
            && *e.conversion()
            == VideoConversionError::failed(QStringLiteral("No frames could be extracted from the video."));
    };
    struct Case {
        const char* name;
        QString source;
        double start, end;
        int frames; // 0: refused
        // Left empty for accepted cases, whose branch continues before the function would be
        // called. A refused case must supply one, as calling an empty std::function throws.
        std::function<bool(const ConvertError&)> error;
    };
    // A start far beyond the end is taken as 1, so the range is empty and no picture falls into
    // it. The infinite end also becomes 1, which leaves the second half, 15 of 30 pictures. For
    // the long files the accepted count is 30, because that is all they really hold.
    const Case cases[] = {
        { "start far past the end", clip, 1e20, 1, 0, noFrames },
        { "fractions far outside", clip, -1e20, 1e20, 30, {} },
        { "fractions not numbers", clip, std::nan(""), std::nan(""), 30, {} },
        { "end infinite", clip, 0.5, HUGE_VAL, 15, {} },
        { "pictures of a hundred hours", hundredHours, 0, 1, 0, tooLarge },
        { "six minutes of them", hundredHours, 0, 0.001, 30, {} },
        { "pictures of ten hours", tenHours, 0, 1, 30, {} },
        { "ten hours with sound", tenHoursWithSound, 0, 1, 0, tooLarge },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the result of the previous case; otherwise a refused case would find that file
        // and fail the check for an empty folder.
        QFile::remove(QDir(device()).filePath("clip.avi"));
        const auto out = run(c.source, std::nullopt, c.start, c.end);
        if (c.frames) {
            ASSERT_TRUE(out) << out.error().description().toStdString();
            // Chunks are counted directly in the bytes, which needs no external tool for each
            // case.
            EXPECT_EQ(test::aviChunks(test::readAll(*out), "00dc").size(), c.frames);
            continue;
        }
        ASSERT_FALSE(out);
        EXPECT_TRUE(c.error(out.error())) << out.error().description().toStdString();
        EXPECT_EQ(deviceFiles(), QStringList());
    }
    EXPECT_EQ(ConvertError(AVILayoutError { "file size" }).description(),
        "The video cannot be stored as an AVI file (file size out of range).");
}
