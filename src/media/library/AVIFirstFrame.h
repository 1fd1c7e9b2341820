#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace korvel {

// The bytes of the first video frame ("00dc" chunk) of an MJPEG AVI file, as the device's files
// hold them: found by walking the file's RIFF chunks, reading only their headers until the frame.
// The walk is bounded (chunks visited, nesting, the frame's size), so a damaged or hostile file
// ends it quickly. None when the file is no AVI or holds no such frame within the bounds.
std::optional<QByteArray> firstAviFrame(const QString& path);

} // namespace korvel
