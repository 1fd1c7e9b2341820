/*
 * Collects bytes at a tracked end offset of one anonymous file and reads them back by chunk index.
 * The chunk list only describes ranges of that file, so it can be rebuilt without moving data.
 */
#include "media/video/SpoolFile.h"

#include "core/PrivateWorkFolder.h"

#include <cerrno>

namespace korvel {

std::expected<SpoolFile, FileWriteError> SpoolFile::create()
{
    auto dir = privateTempDir();
    if (!dir) {
        const WorkFolderError& e = dir.error();
        return std::unexpected(FileWriteError { e.errorNumber ? e.errorNumber : EPERM, e.path });
    }
    auto file = files::createAnonymous(*dir);
    if (!file)
        return std::unexpected(FileWriteError { file.error().value(), *dir });
    return SpoolFile(std::move(*file), *dir);
}

std::expected<void, FileWriteError> SpoolFile::appendRaw(const char* data, std::size_t size)
{
    // m_end moves only after a successful write, so after a failure the next append starts at the
    // same offset.
    if (const auto error = files::writeAllAt(m_file.get(), data, size, static_cast<std::int64_t>(m_end)))
        return std::unexpected(FileWriteError { error.value(), m_dir });
    m_end += size;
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

// The sizes are not compared with m_end; their sum must stay within it, or bytes() runs out of
// data.
void SpoolFile::cutInto(const std::vector<std::uint64_t>& sizes)
{
    m_chunks.clear();
    std::uint64_t offset = 0;
    for (const auto size : sizes) {
        m_chunks.push_back({ offset, size });
        offset += size;
    }
}

// The span points into scratch and holds only until the caller changes that vector.
std::expected<std::span<const char>, FileWriteError> SpoolFile::bytes(std::size_t i, std::vector<char>& scratch) const
{
    const Chunk c = m_chunks[i];
    scratch.resize(c.size);
    std::size_t done = 0;
    while (done < c.size) {
        const auto got = files::readAt(
            m_file.get(), scratch.data() + done, c.size - done, static_cast<std::int64_t>(c.offset + done));
        // Short reads are continued; zero bytes before the chunk is complete has no errno and
        // becomes EIO.
        if (!got || *got == 0)
            return std::unexpected(FileWriteError { got ? EIO : got.error().value(), m_dir });
        done += *got;
    }
    return std::span<const char>(scratch.data(), c.size);
}

} // namespace korvel
