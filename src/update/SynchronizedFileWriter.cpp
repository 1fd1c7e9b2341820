#include "update/SynchronizedFileWriter.h"

#include <cerrno>
#include <unistd.h>

namespace korvel {

SynchronizedFileWriter::SynchronizedFileWriter(int fd)
    : m_fd(fd)
{
}

SynchronizedFileWriter::~SynchronizedFileWriter()
{
    close();
}

std::expected<void, int> SynchronizedFileWriter::write(QByteArrayView data, qint64 offset)
{
    std::lock_guard lock(m_mutex);
    if (m_fd < 0)
        return std::unexpected(EBADF);
    const char* next = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::pwrite(m_fd, next, static_cast<size_t>(left), offset);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(errno);
        }
        next += written;
        left -= written;
        offset += written;
    }
    return {};
}

void SynchronizedFileWriter::close()
{
    std::lock_guard lock(m_mutex);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace korvel
