#pragma once

#include "core/Files.h"
#include "media/video/AVIWriter.h"

#include <QString>

#include <expected>
#include <vector>

namespace korvel {

// A nameless temporary file in the private folder (privateTempDir()) that collects byte chunks one
// after another and hands them out again; it vanishes when closed, also when the process dies. Its
// chunks serve directly as the frames or sound of an AVI file.
class SpoolFile final : public AVIChunkSource {
public:
    static std::expected<SpoolFile, FileWriteError> create();

    SpoolFile(SpoolFile&& other) noexcept = default;
    SpoolFile& operator=(SpoolFile&&) = delete;
    ~SpoolFile() override = default;

    // Adds one chunk at the end.
    std::expected<void, FileWriteError> append(const char* data, std::size_t size);
    // Adds bytes to the end without making a chunk of them (see cutInto).
    std::expected<void, FileWriteError> appendRaw(const char* data, std::size_t size);
    std::uint64_t totalBytes() const { return m_end; }
    // Replaces the chunks by consecutive pieces of the given sizes from the start of the file.
    void cutInto(const std::vector<std::uint64_t>& sizes);

    std::size_t count() const override { return m_chunks.size(); }
    std::uint64_t size(std::size_t i) const override { return m_chunks[i].size; }
    std::expected<std::span<const char>, FileWriteError> bytes(
        std::size_t i, std::vector<char>& scratch) const override;

private:
    SpoolFile(files::Handle file, QString dir)
        : m_file(std::move(file))
        , m_dir(std::move(dir))
    {
    }
    struct Chunk {
        std::uint64_t offset;
        std::uint64_t size;
    };
    files::Handle m_file;
    QString m_dir;
    std::uint64_t m_end = 0;
    std::vector<Chunk> m_chunks;
};

} // namespace korvel
