/*
 * Checks how video files are opened, probed and decoded, using small clips generated in a
 * temporary folder for each test. A clip is made, sometimes remuxed with a rotation or with its
 * streams repeated, then opened by path; the tests look at the chosen streams, the decoded frames
 * or the refusal. Stream limits are tested at the limit and one above it, with the numbers taken
 * from FFmpegInput's own constants, so the cases follow if those change.
 */
#include "media/video/FFmpegInput.h"

#include "TestClips.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvel;

namespace {
// Returns void because ASSERT_TRUE needs that. A failed open leaves only this helper, and the
// calling test goes on.
void writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}
} // namespace

TEST(FFmpegInput, OpensClipAndReadsItsStreams)
{
    QTemporaryDir dir;
    const QString clip = dir.filePath("clip.mp4");
    ASSERT_TRUE(
        test::makeClip(clip, { "testsrc=size=64x48:rate=30000/1001:duration=1", "sine=frequency=440:duration=1" },
            { "-c:v", "mpeg4", "-c:a", "aac", "-shortest" }));
    const QString rotated = dir.filePath("rotated.mp4");
    // The matrix is a quarter turn, stored in the container while the pictures themselves stay
    // unrotated. That is why the decoded width below is still 64.
    ASSERT_TRUE(test::remuxWithTransform(clip, rotated, { 0, 1, -1, 0 }));

    auto input = FFmpegInput::open(rotated);
    ASSERT_TRUE(input) << input.error().description().toStdString();
    EXPECT_GE(input->videoStreamIndex(), 0);
    EXPECT_GE(input->audioStreamIndex(), 0);
    // 30000/1001 is about 29.97, so a rate rounded to 30 would fall outside the tolerance.
    EXPECT_NEAR(input->nominalFrameRate(), 29.97, 0.01);
    EXPECT_NEAR(input->durationSeconds(), 1.0, 0.1);
    EXPECT_EQ(input->videoTransform(), (VideoTransform { 0, 1, -1, 0 }));

    auto decoder = input->openDecoder(input->videoStreamIndex());
    ASSERT_TRUE(decoder);
    auto frame = makeFrame();
    int frames = 0;
    for (;;) {
        // The result has three outcomes: an error, true with a frame filled in, or false at the
        // end of the stream. The error has to be ruled out before the value is read.
        auto more = input->decodeNext(decoder->get(), input->videoStreamIndex(), frame.get());
        ASSERT_TRUE(more);
        if (!*more)
            break;
        EXPECT_EQ(frame->width, 64);
        ++frames;
        // Releases the picture's buffers so that the same frame object can take the next one.
        av_frame_unref(frame.get());
    }
    // Frame n starts at n × 1001/30000 s. Frame 29 starts at about 0.968 s, still within the one
    // second, and frame 30 would start at 1.001 s, which gives 30 frames.
    EXPECT_EQ(frames, 30);
}

TEST(FFmpegInput, RefusesWhatIsNotAPlainLocalVideoFile)
{
    QTemporaryDir dir;
    const QString clip = dir.filePath("clip.ts");
    // A valid clip for the lists below to point to, so that their refusal cannot be put down to a
    // broken target.
    ASSERT_TRUE(test::makeClip(clip, { "testsrc=size=64x48:rate=10:duration=1" }, { "-c:v", "mpeg2video" }));
    const QString sound = dir.filePath("sound.wav");
    // A readable media file with no picture stream: being decodable is not enough to be accepted.
    ASSERT_TRUE(test::makeClip(sound, { "sine=duration=0.2" }, {}));
    writeText(dir.filePath("notes.txt"), "just some text\n");
    // Lists that would make the reader open other files on the file's behalf.
    writeText(dir.filePath("list.m3u8"),
        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + clip.toUtf8() + "\n#EXT-X-ENDLIST\n");
    writeText(dir.filePath("list.ffconcat"), "ffconcat version 1.0\nfile '" + clip.toUtf8() + "'\n");
    for (const char* name : { "notes.txt", "sound.wav", "list.m3u8", "list.ffconcat", "missing.mp4" }) {
        auto input = FFmpegInput::open(dir.filePath(name));
        EXPECT_FALSE(input) << name;
        // Reading error() is only allowed when there is no value, so the description is checked
        // behind this test.
        if (!input) {
            EXPECT_FALSE(input.error().description().isEmpty());
        }
    }
    // A name that looks like a protocol is still just a file in the folder.
    ASSERT_TRUE(QFile::copy(clip, dir.filePath("concat:a|b")));
    // FFmpeg has a concat protocol that splits its argument at "|". The name must reach it as a
    // path and not be parsed that way.
    EXPECT_TRUE(FFmpegInput::open(dir.filePath("concat:a|b")));
}

// A file of 1,000 copies of one 4K stream took the converter to 15 GB: every stream was probed,
// a picture of each decoded. Only the streams used are probed now, and a file with more streams
// than any recording has is refused.
TEST(FFmpegInput, ProbesOnlyTheStreamsItUsesAndRefusesFilesOfManyStreams)
{
    QTemporaryDir dir;
    const QString clip = dir.filePath("clip.mkv");
    ASSERT_TRUE(test::makeClip(clip, { "testsrc=size=32x32:rate=10:duration=0.2", "sine=duration=0.2" },
        { "-c:v", "mpeg4", "-c:a", "pcm_s16le", "-shortest" }));
    const QString three = dir.filePath("three.mkv");
    ASSERT_TRUE(test::remuxManyTimes(clip, three, 3)); // video ×3, then sound ×3

    auto input = FFmpegInput::open(three);
    ASSERT_TRUE(input) << input.error().description().toStdString();
    ASSERT_EQ(input->format()->nb_streams, 6u);
    EXPECT_EQ(input->videoStreamIndex(), 0);
    // The copies are grouped by source stream, so the sounds take indices 3 to 5 and the first of
    // them is chosen.
    EXPECT_EQ(input->audioStreamIndex(), 3);
    for (const int unused : { 1, 2, 4, 5 }) {
        SCOPED_TRACE(unused);
        // Discarded streams have their packets dropped by the demuxer, so the copies cost no
        // decoding.
        EXPECT_EQ(input->stream(unused)->discard, AVDISCARD_ALL);
    }
    // What probing learns by decoding: known for the stream used, never looked for in the others.
    EXPECT_NE(input->stream(0)->codecpar->format, AV_PIX_FMT_NONE);
    // The pixel format is still unset here, which shows that this copy was not decoded during
    // probing.
    EXPECT_EQ(input->stream(1)->codecpar->format, AV_PIX_FMT_NONE);
    auto decoder = input->openDecoder(input->videoStreamIndex());
    ASSERT_TRUE(decoder);
    auto frame = makeFrame();
    // Decoding must still work for the chosen stream while the other five are discarded.
    auto first = input->decodeNext(decoder->get(), input->videoStreamIndex(), frame.get());
    ASSERT_TRUE(first);
    EXPECT_TRUE(*first);

    const QString pictures = dir.filePath("pictures.mkv");
    // One picture stream and no sound, so the number of copies equals the number of streams.
    ASSERT_TRUE(test::makeClip(pictures, { "testsrc=size=16x16:rate=10:duration=0.2" }, { "-c:v", "mpeg4" }));
    struct Case {
        int copies;
        bool opens;
    };
    // The limit itself is accepted and one more is refused, which pins the comparison as
    // inclusive.
    for (const Case c :
        { Case { int(FFmpegInput::maxStreams), true }, Case { int(FFmpegInput::maxStreams) + 1, false } }) {
        SCOPED_TRACE(c.copies);
        const QString many = dir.filePath(QStringLiteral("many-%1.mkv").arg(c.copies));
        ASSERT_TRUE(test::remuxManyTimes(pictures, many, c.copies));
        auto opened = FFmpegInput::open(many);
        EXPECT_EQ(bool(opened), c.opens);
        if (!opened) {
            EXPECT_EQ(opened.error().description(), QStringLiteral("The file is not a supported video file."));
        }
    }
}

// A player that probes every stream is given only files of a few picture streams; sound streams
// and cover pictures do not count, and nothing is decoded to tell.
TEST(FFmpegInput, APlayerIsGivenOnlyFilesOfAFewPictureStreams)
{
    QTemporaryDir dir;
    const QString clip = dir.filePath("clip.mkv");
    ASSERT_TRUE(test::makeClip(clip, { "testsrc=size=32x32:rate=10:duration=0.2", "sine=duration=0.2" },
        { "-c:v", "mpeg4", "-c:a", "pcm_s16le", "-shortest" }));
    const QString pictures = dir.filePath("pictures.mkv");
    ASSERT_TRUE(test::makeClip(pictures, { "testsrc=size=16x16:rate=10:duration=0.2" }, { "-c:v", "mpeg4" }));
    const QString sounds = dir.filePath("sounds.mkv");
    ASSERT_TRUE(test::makeClip(sounds, { "sine=duration=0.2" }, { "-c:a", "pcm_s16le" }));
    struct Case {
        // Refers to the paths declared above, which outlive the loop over the cases.
        const QString& source;
        int copies;
        bool played;
    };
    const int most = int(FFmpegInput::maxPlayedPictureStreams);
    // Copies of the clip add one picture and one sound stream each, so at the limit the file has
    // twice that many streams and still passes. The sound-only cases show that the overall stream
    // limit applies as well, even with no pictures to count.
    for (const Case c : { Case { clip, 1, true }, Case { clip, most, true }, Case { pictures, most + 1, false },
             Case { clip, most + 1, false }, Case { sounds, int(FFmpegInput::maxStreams), true },
             Case { sounds, int(FFmpegInput::maxStreams) + 1, false } }) {
        SCOPED_TRACE(QStringLiteral("%1 ×%2").arg(QFileInfo(c.source).fileName()).arg(c.copies).toStdString());
        // The name combines source and count, as in "clip-x1.mkv", so that no case overwrites the
        // file of another.
        const QString many
            = dir.filePath(QStringLiteral("%1-x%2.mkv").arg(QFileInfo(c.source).completeBaseName()).arg(c.copies));
        ASSERT_TRUE(test::remuxManyTimes(c.source, many, c.copies));
        const auto checked = FFmpegInput::checkForPlayer(many);
        EXPECT_EQ(bool(checked), c.played);
        if (!checked) {
            EXPECT_EQ(checked.error().description(), QStringLiteral("The file is not a supported video file."));
        }
    }
    // A file that cannot be opened is reported as an error too, not passed on to the player.
    EXPECT_FALSE(FFmpegInput::checkForPlayer(dir.filePath("missing.mkv")));
}
