#include "platform/linux/SyncfsVolumeFlusher.h"

#include "core/Blocking.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace korvel {

namespace {

std::error_code lastPosixError()
{
    const int code = errno;
    return std::error_code(code > 0 ? code : EIO, std::generic_category());
}

} // namespace

std::expected<void, std::error_code> SyncfsVolumeFlusher::flushNow(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(lastPosixError());
    if (::syncfs(fd) != 0) {
        const auto error = lastPosixError();
        ::close(fd);
        return std::unexpected(error);
    }
    ::close(fd);
    return {};
}

QCoro::Task<std::expected<void, std::error_code>> SyncfsVolumeFlusher::flush(QString path)
{
    // Not a coroutine itself: the work's closure owns the path for as long as the work runs.
    return runBlocking([path] { return flushNow(path); });
}

} // namespace korvel
