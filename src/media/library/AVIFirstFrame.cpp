/*
 * Finds the first video frame of an AVI file and returns its bytes undecoded. firstAviFrame checks
 * the RIFF header and bounds the search, then Walk goes through the chunks, descending only into
 * "movi" and "rec " lists. The limits on chunks, depth and frame size keep a malformed file from
 * costing unbounded time, stack or memory.
 */
#include "media/library/AVIFirstFrame.h"

#include "core/Files.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace korvel {

namespace {

constexpr int maxChunksVisited = 4096;
constexpr int maxDepth = 4;
// A 360×360 frame is far smaller; anything larger is not the device's.
constexpr std::uint32_t maxFrameBytes = 8 * 1024 * 1024;

std::uint32_t le32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24;
}

// The recursion stays on one Walk, so `visited` counts the chunks of all levels together and the
// limit holds for the whole file.
struct Walk {
    QFile& file;
    int visited = 0;

    // Walks the chunks between `begin` and `end`; the frame when one is found.
    std::optional<QByteArray> chunks(qint64 begin, qint64 end, int depth)
    {
        qint64 at = begin;
        while (at + 8 <= end) {
            if (++visited > maxChunksVisited)
                return std::nullopt;
            char header[12];
            // Seeks each time, as a nested walk leaves the file position elsewhere.
            if (!file.seek(at) || file.read(header, 8) != 8)
                return std::nullopt;
            const std::uint32_t size = le32(header + 4);
            // Summed in 64 bits: a size near 4 GiB would wrap in 32 and could send the walk
            // backwards.
            const qint64 bodyEnd = at + 8 + qint64(size);
            if (bodyEnd > end)
                return std::nullopt;
            if (std::memcmp(header, "LIST", 4) == 0 && size >= 4) {
                if (depth >= maxDepth || file.read(header + 8, 4) != 4)
                    return std::nullopt;
                const bool movi = std::memcmp(header + 8, "movi", 4) == 0;
                const bool rec = std::memcmp(header + 8, "rec ", 4) == 0;
                if (movi || rec) {
                    // The 12 bytes skipped are the list's id, size and type. A list without a
                    // frame doesn't end the search; the walk goes on after it.
                    if (auto frame = chunks(at + 12, bodyEnd, depth + 1))
                        return frame;
                }
            } else if (std::memcmp(header + 2, "dc", 2) == 0 && depth > 0) {
                // Only bytes 2 and 3 of the id are compared, so "00dc" and "01dc" both match,
                // whatever the stream. An empty first frame ends this list instead of being passed
                // over.
                if (size == 0 || size > maxFrameBytes)
                    return std::nullopt;
                QByteArray frame = file.read(size);
                if (frame.size() != qsizetype(size))
                    return std::nullopt;
                return frame;
            }
            // Chunks are padded to an even length.
            at = bodyEnd + (size & 1);
        }
        return std::nullopt;
    }
};

} // namespace

std::optional<QByteArray> firstAviFrame(const QString& path)
{
    // Through the file layer, which finds a name that is not UTF-8 too.
    auto handle = files::open(path);
    if (!handle)
        return std::nullopt;
    QFile file;
    // From here the descriptor has no owner until QFile opens it, hence the explicit close on
    // failure.
    const int fd = handle->release();
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        files::Handle::close(fd);
        return std::nullopt;
    }
    char header[12];
    if (file.read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "AVI ", 4) != 0)
        return std::nullopt;
    // The RIFF size leaves out the first 8 bytes: 1000 means an end at 1008, or at 900 if the file
    // has only 900 bytes.
    const qint64 end = std::min<qint64>(file.size(), 8 + qint64(le32(header + 4)));
    Walk walk { file };
    return walk.chunks(12, end, 0);
}

} // namespace korvel
