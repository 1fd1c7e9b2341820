/*
 * Serialises the writes to one descriptor and its closing with a mutex, so closing waits for a
 * running write and no write reaches a descriptor number that the system has since reused.
 */
#include "update/SynchronizedFileWriter.h"

#include "core/Files.h"

#include <cerrno>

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
    if (const auto error = files::writeAllAt(m_fd, data.data(), std::size_t(data.size()), offset))
        return std::unexpected(error.value());
    return {};
}

void SynchronizedFileWriter::close()
{
    std::lock_guard lock(m_mutex);
    // The member becomes -1 before the handle closes the file, so the destructor does not close it
    // again after an explicit close.
    const files::Handle closing(std::exchange(m_fd, -1));
}

} // namespace korvel
