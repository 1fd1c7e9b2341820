/*
 * Writes a byte array to the volume inside one bracket of the gate and reports failures as
 * MediaOutputError. A closed storage can show at two points, when the gate refuses the bracket or
 * when the device goes before the file is placed, and both give storageClosed.
 */
#include "media/write/DeviceFileWriter.h"

#include "core/Files.h"
#include "device/gate/InPlaceWrite.h"
#include "media/video/AVIWriter.h"

#include <cerrno>

namespace korvel {

namespace {

MediaOutputError fileError(int error, const QString& path)
{
    // Worded as the video writer words its failures.
    const QString description = FileWriteError { error, path }.description();
    if (error == ENOSPC || error == EDQUOT)
        return MediaOutputError::noSpace(description);
    return MediaOutputError::writeFailed(description);
}

std::expected<QString, MediaOutputError> writeInPlace(
    const QByteArray& bytes, const QString& destination, const FilePlacement& placement, WriteGate& gate)
{
    const auto placed = writeFileInPlace(
        destination, placement,
        [&](int fd) { return files::writeAll(fd, bytes.constData(), std::size_t(bytes.size())); }, gate);
    // The device took its storage before the file could take its place.
    if (!placed && placed.error() == std::errc::no_such_device)
        return std::unexpected(MediaOutputError::storageClosed());
    // Comes after the no_such_device test, or a vanished device would be told as a plain write
    // failure.
    if (!placed)
        return std::unexpected(fileError(placed.error().value(), destination));
    return *placed;
}

} // namespace

std::expected<QString, MediaOutputError> DeviceFileWriter::write(
    const QByteArray& bytes, const QString& destination, const FilePlacement& placement, WriteGate& gate)
{
    // The outer result tells whether the gate ran the write, the inner one how it went, so
    // `*written` may still hold an error.
    auto written = gate.performWrite([&] { return writeInPlace(bytes, destination, placement, gate); });
    if (!written)
        return std::unexpected(MediaOutputError::storageClosed());
    return *written;
}

} // namespace korvel
