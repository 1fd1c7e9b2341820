#include "media/write/DeviceFileWriter.h"

#include "device/gate/InPlaceWrite.h"
#include "media/video/AVIWriter.h"

#include <cerrno>
#include <unistd.h>

namespace korvel {

namespace {

MediaOutputError fileError(int error, const QString& path)
{
    // Worded as the video writer words its failures.
    return MediaOutputError::writeFailed(FileWriteError { error, path }.description());
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

std::expected<QString, MediaOutputError> writeInPlace(
    const QByteArray& bytes, const QString& destination, const FilePlacement& placement)
{
    const auto placed = writeFileInPlace(
        destination, placement, [&](int fd) { return writeAll(fd, bytes) ? 0 : (errno ? errno : EIO); });
    if (!placed)
        return std::unexpected(fileError(placed.error(), destination));
    return *placed;
}

} // namespace

std::expected<QString, MediaOutputError> DeviceFileWriter::write(
    const QByteArray& bytes, const QString& destination, const FilePlacement& placement, WriteGate& gate)
{
    auto written = gate.performWrite([&] { return writeInPlace(bytes, destination, placement); });
    if (!written)
        return std::unexpected(MediaOutputError::storageClosed());
    return *written;
}

} // namespace korvel
