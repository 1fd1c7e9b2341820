/*
 * Writes a whole file to the device without showing a half-written one under the final name. The
 * bytes go into a temporary file beside the destination, are flushed to the storage, and only then
 * does placeFile() give them their name as `placement` asks. All of it runs inside one call of the
 * write gate, and the returned path is the one placeFile() reports, which callers must use instead
 * of `destination`.
 */
#include "media/library/DeviceFileWriter.h"

#include "device/gate/TemporarySibling.h"
#include "media/video/AVIWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace korvel {

namespace {

MediaOutputError fileError(int error, const QString& path)
{
    // Worded as the video writer words its failures.
    return MediaOutputError::writeFailed(FileWriteError { error, path }.description());
}

// write() may take only part of the bytes, so the loop moves on by what was taken. A signal's
// interruption is retried, a result of zero counts as failure, and empty input succeeds without a
// call.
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
    const QFileInfo info(destination);
    QByteArray temp;
    int fd = -1;
    // O_EXCL makes open() fail on a taken name instead of reusing that file. Only that case draws
    // another random name, up to 16 times; another error ends the loop, with errno kept for the
    // report below.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = QFile::encodeName(info.absolutePath() + u'/'
            + TemporarySibling::name(info.fileName(), QRandomGenerator::global()->generate64()));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return std::unexpected(fileError(errno, destination));
    int error = 0;
    // EIO stands in when a failed call left errno at zero, because zero means success further
    // down.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        error = errno ? errno : EIO;
    // Closing can report a late write error, but it must not replace an earlier one.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    std::expected<QString, int> placed = std::unexpected(error);
    if (error == 0)
        placed = placeFile(QFile::decodeName(temp), info.absoluteFilePath(), placement);
    // Reached after a failed write as well as a failed placement, so the temporary file is removed
    // in both cases.
    if (!placed) {
        ::unlink(temp.constData());
        return std::unexpected(fileError(placed.error(), destination));
    }
    // Flushing the folder makes the new directory entry last through a power loss. Its errors are
    // ignored, since the file is already in place.
    if (const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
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
