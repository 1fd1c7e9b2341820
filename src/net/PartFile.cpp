/*
 * Creates a uniquely named file beside a download's destination and ties its removal to the
 * lifetime of a move-only object. A non-empty m_path means that a file still waits for its rename
 * or removal: commit clears it after the rename, discard after the removal, and a move empties it
 * in the source. The destructor can therefore run discard in every state.
 */
#include "net/PartFile.h"

#include "core/Files.h"

#include <QFileInfo>

#include <cerrno>
#include <utility>

namespace korvel {

std::expected<PartFile, DownloadFileError> PartFile::createFor(const QString& destination)
{
    const QFileInfo info(destination);
    // A path ending in "/" has no file name, so "/tmp/" is refused with EINVAL before anything is
    // created.
    if (destination.isEmpty() || info.fileName().isEmpty())
        return std::unexpected(DownloadFileError::createFailed(EINVAL, destination));
    // A unique name, a new file, mode 0600.
    auto made = files::createUnique(info.absolutePath(), info.fileName() + u'.', QStringLiteral(".part"));
    if (!made)
        return std::unexpected(DownloadFileError::createFailed(made.error().value(), destination));
    return PartFile(made->path, info.absoluteFilePath(), made->handle.release());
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
    // Self-assignment must skip discard, which would remove the very file being kept.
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
    if (const auto error = files::rename(m_path, m_destination))
        return std::unexpected(DownloadFileError::moveFailed(error.value(), m_destination));
    // With the path cleared, the destructor's discard has nothing left to remove.
    m_path.clear();
    release();
    return {};
}

void PartFile::discard()
{
    if (!m_path.isEmpty())
        files::remove(m_path);
    m_path.clear();
    release();
}

void PartFile::release()
{
    // The member becomes -1 first, so a second release cannot hand over a descriptor number that
    // has since been reused.
    const files::Handle closing(std::exchange(m_fd, -1));
}

} // namespace korvel
