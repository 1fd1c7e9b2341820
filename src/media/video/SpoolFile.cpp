#include "media/video/SpoolFile.h"

#include "core/PrivateWorkFolder.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace korvel {

std::expected<SpoolFile, FileWriteError> SpoolFile::create()
{
    auto dir = privateTempDir();
    if (!dir) {
        const WorkFolderError& e = dir.error();
        return std::unexpected(FileWriteError { e.errorNumber ? e.errorNumber : EPERM, e.path });
    }
    const QByteArray path = QFile::encodeName(*dir);
    int fd = ::open(path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // File systems without anonymous files: a unique name, removed at once.
        QByteArray name = path + "/spool-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0)
            ::unlink(name.constData());
    }
    if (fd < 0)
        return std::unexpected(FileWriteError { errno, *dir });
    return SpoolFile(fd, *dir);
}

SpoolFile::SpoolFile(SpoolFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_dir(std::move(other.m_dir))
    , m_end(other.m_end)
    , m_chunks(std::move(other.m_chunks))
{
}

SpoolFile::~SpoolFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::expected<void, FileWriteError> SpoolFile::appendRaw(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t w = ::pwrite(m_fd, data, size, static_cast<off_t>(m_end));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(FileWriteError { errno, m_dir });
        }
        data += w;
        size -= static_cast<std::size_t>(w);
        m_end += static_cast<std::uint64_t>(w);
    }
    return {};
}

std::expected<void, FileWriteError> SpoolFile::append(const char* data, std::size_t size)
{
    const std::uint64_t offset = m_end;
    if (auto r = appendRaw(data, size); !r)
        return r;
    m_chunks.push_back({ offset, size });
    return {};
}

void SpoolFile::cutInto(const std::vector<std::uint64_t>& sizes)
{
    m_chunks.clear();
    std::uint64_t offset = 0;
    for (const auto size : sizes) {
        m_chunks.push_back({ offset, size });
        offset += size;
    }
}

std::expected<std::span<const char>, FileWriteError> SpoolFile::bytes(std::size_t i, std::vector<char>& scratch) const
{
    const Chunk c = m_chunks[i];
    scratch.resize(c.size);
    std::size_t done = 0;
    while (done < c.size) {
        const ssize_t r = ::pread(m_fd, scratch.data() + done, c.size - done, static_cast<off_t>(c.offset + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return std::unexpected(FileWriteError { r < 0 ? errno : EIO, m_dir });
        done += static_cast<std::size_t>(r);
    }
    return std::span<const char>(scratch.data(), c.size);
}

} // namespace korvel
