#include "media/edit/QtMediaPlayback.h"
#include "EditClips.h"

#include "core/Log.h"
#include "media/video/FFmpegInput.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <cmath>

using namespace korvel;

// A device video carries sound. On a machine without a sound output (a build machine, a desktop
// whose sound server is not running) the player takes no sound output and still plays the clip;
// with one it plays the sound too.
TEST(QtMediaPlayback, PlaysAClipWithSoundWhetherOrNotTheMachineHasASoundOutput)
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString clip = dir.filePath(QStringLiteral("CLIP.avi"));
    ASSERT_TRUE(test::ffmpeg({ "-f", "lavfi", "-i", test::colorSource("red", 64, 64, 1.0), "-f", "lavfi", "-i",
        "sine=frequency=440:duration=1", "-c:v", "mjpeg", "-c:a", "pcm_s16le", "-shortest", clip }));

    QtMediaPlayback playback;
    EXPECT_EQ(playback.playsSound(), !QMediaDevices::defaultAudioOutput().isNull());

#if defined(__SANITIZE_ADDRESS__)
    // Qt's FFmpeg player keeps an FFmpeg option dictionary to the end of the process, which the
    // leak checker reports; the playback itself runs in the optimised build's suite.
    GTEST_SKIP() << "playback runs in the optimised build";
#endif
    QVideoSink picture;
    QSignalSpy frames(&picture, &QVideoSink::videoFrameChanged);
    playback.setVideoOutput(&picture);
    QSignalSpy ended(&playback, &MediaPlayback::endOfMedia);
    QSignalSpy stopped(&playback, &MediaPlayback::stopped);
    playback.setSource(QUrl::fromLocalFile(clip));
    playback.play();
    // The player runs on its own threads; the clip is a second long, and the wait ends as soon as
    // it has played on.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const double at = playback.currentTime();
            return !ended.isEmpty() || (frames.count() > 2 && std::isfinite(at) && at > 0.2);
        },
        30000));
    // At its end the player stops by itself, and says so.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !stopped.isEmpty(); }, 30000));
    EXPECT_FALSE(playback.isRunning());
}

// A file of many picture streams is not given to Qt's player, which would probe every one of them
// (gigabytes for a few megabytes of 4K streams): the player says it stopped, nothing plays, and
// the log tells why.
TEST(QtMediaPlayback, AFileOfManyPictureStreamsIsNotPlayed)
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString one = dir.filePath(QStringLiteral("one.mkv"));
    ASSERT_TRUE(test::ffmpeg({ "-f", "lavfi", "-i", test::colorSource("red", 64, 64, 0.2), "-c:v", "mjpeg", one }));
    const QString many = dir.filePath(QStringLiteral("IMG_0000.mp4"));
    QStringList args { "-i", one };
    for (unsigned i = 0; i <= FFmpegInput::maxPlayedPictureStreams; ++i)
        args << "-map"
             << "0:v";
    args << "-c"
         << "copy" << many;
    ASSERT_TRUE(test::ffmpeg(args));

    log::Capture lines;
    QtMediaPlayback playback;
    QVideoSink picture;
    QSignalSpy frames(&picture, &QVideoSink::videoFrameChanged);
    playback.setVideoOutput(&picture);
    QSignalSpy stopped(&playback, &MediaPlayback::stopped);
    playback.setSource(QUrl::fromLocalFile(many));
    playback.play();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !stopped.isEmpty(); }, 10000));
    EXPECT_FALSE(playback.isRunning());
    EXPECT_EQ(frames.count(), 0);
    EXPECT_TRUE(
        lines.contains(QStringLiteral("[Player] %1 is not played: The file is not a supported video file.").arg(many)))
        << lines.lines().join(u'\n').toStdString();
}
