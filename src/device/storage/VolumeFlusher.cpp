#include "device/storage/VolumeFlusher.h"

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

class SyncfsVolumeFlusher final : public VolumeFlusher {
public:
    QCoro::Task<std::expected<void, std::error_code>> flush(QString path) override
    {
        return flushVolumeInBackground(path);
    }
};

} // namespace

std::expected<void, std::error_code> flushVolume(const QString& path)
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

QCoro::Task<std::expected<void, std::error_code>> flushVolumeInBackground(QString path)
{
    // Not a coroutine itself: the work's closure owns the path for as long as the work runs.
    return runBlocking([path] { return flushVolume(path); });
}

QString flushErrorText(const std::error_code& error)
{
    return QStringLiteral("%1 (POSIX error %2)").arg(QString::fromStdString(error.message())).arg(error.value());
}

VolumeFlusher& VolumeFlusher::system()
{
    static SyncfsVolumeFlusher flusher;
    return flusher;
}

} // namespace korvel
