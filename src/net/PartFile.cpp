#include "net/PartFile.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace korvel {

std::expected<PartFile, DownloadFileError> PartFile::createFor(const QString& destination)
{
    const QFileInfo info(destination);
    if (destination.isEmpty() || info.fileName().isEmpty())
        return std::unexpected(DownloadFileError::createFailed(EINVAL, destination));
    // mkstemps makes the name unique and the file new (O_EXCL), mode 0600.
    QByteArray name = QFile::encodeName(info.absoluteFilePath()) + ".XXXXXX.part";
    const int fd = ::mkostemps(name.data(), 5, O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(DownloadFileError::createFailed(errno, destination));
    return PartFile(QFile::decodeName(name), info.absoluteFilePath(), fd);
}

PartFile::PartFile(QString path, QString destination, int fd)
    : m_path(std::move(path))
    , m_destination(std::move(destination))
    , m_fd(fd)
{
}

PartFile::PartFile(PartFile&& other) noexcept
    : m_path(std::exchange(other.m_path, {}))
    , m_destination(std::exchange(other.m_destination, {}))
    , m_fd(std::exchange(other.m_fd, -1))
{
}

PartFile& PartFile::operator=(PartFile&& other) noexcept
{
    if (this != &other) {
        discard();
        m_path = std::exchange(other.m_path, {});
        m_destination = std::exchange(other.m_destination, {});
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

PartFile::~PartFile()
{
    discard();
}

std::expected<void, DownloadFileError> PartFile::commit()
{
    if (m_path.isEmpty())
        return std::unexpected(DownloadFileError::moveFailed(ENOENT, m_destination));
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_destination).constData()) != 0)
        return std::unexpected(DownloadFileError::moveFailed(errno, m_destination));
    m_path.clear();
    release();
    return {};
}

void PartFile::discard()
{
    if (!m_path.isEmpty())
        ::unlink(QFile::encodeName(m_path).constData());
    m_path.clear();
    release();
}

void PartFile::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace korvel
