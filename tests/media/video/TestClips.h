#pragma once

#include "media/video/VideoOrientation.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvel::test {

// Runs the ffmpeg command-line tool (never through a shell); returns its error output, empty
// when it succeeded quietly. Used to make tiny source clips in a temporary folder.
QString runFfmpeg(const QStringList& args, bool* ok = nullptr);

// Makes `out` from lavfi test sources: `inputs` are lavfi graphs (one per input), `codecArgs`
// the output options. Fails the calling test on error.
bool makeClip(const QString& out, const QStringList& inputs, const QStringList& codecArgs);

// Like makeClip, as Matroska streamed through a pipe: the file does not know its duration.
bool makeStreamedClip(const QString& out, const QStringList& inputs, const QStringList& codecArgs);

// Copies `in` to `out` with each of its streams `copies` times over, in the order of `in`'s
// streams (all copies of the first, then of the second ...); the container is `out`'s extension's.
bool remuxManyTimes(const QString& in, const QString& out, int copies);

// Copies `in` to `out` (same container, streams copied) with the video stream's display matrix
// set to `transform`.
bool remuxWithTransform(const QString& in, const QString& out, const VideoTransform& transform);

// ffprobe's view of a file: one object per stream (codec_name, width, height, r_frame_rate,
// nb_read_frames, sample_rate, channels, ...).
QList<QJsonObject> probeStreams(const QString& path);

// Whatever `ffmpeg -v error -i path -f null -` prints (empty for a clean file).
QString decodeErrors(const QString& path);

// The payloads of the chunks with id `fourcc` in the "movi" list of an AVI file.
QList<QByteArray> aviChunks(const QByteArray& file, const char* fourcc);

QByteArray readAll(const QString& path);

} // namespace korvel::test
