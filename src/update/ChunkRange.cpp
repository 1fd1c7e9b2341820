/*
 * Splits a file length into two to four closed ranges, or none when it is too short.
 */
#include "update/ChunkRange.h"

#include <algorithm>

namespace korvel {

std::vector<ChunkRange> ChunkRange::plan(qint64 length)
{
    constexpr qint64 partBytes = 512 * 1024;
    constexpr qint64 maxParts = 4;
    const qint64 count = std::min(length, maxParts * partBytes) / partBytes;
    if (count < 2)
        return {};
    const qint64 size = length / count;
    std::vector<ChunkRange> ranges;
    // For 1048577 bytes, count is 2 and size 524288, giving 0 to 524287 and 524288 to 1048576.
    for (qint64 i = 0; i < count; ++i)
        ranges.push_back({ i * size, i + 1 == count ? length - 1 : i * size + size - 1 });
    return ranges;
}

} // namespace korvel
