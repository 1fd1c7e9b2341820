#pragma once

#include <QtGlobal>

#include <vector>

namespace korvel {

// A closed byte range of the update archive: first and last byte, both inclusive.
struct ChunkRange {
    qint64 first = 0;
    qint64 last = -1;

    qint64 length() const { return last - first + 1; }

    // The ranges of a file of `length` bytes fetched in parts: min(4, length / 512 KiB) ranges of
    // equal size in file order, the last one taking the remainder. Empty below two parts' worth.
    static std::vector<ChunkRange> plan(qint64 length);

    friend bool operator==(const ChunkRange&, const ChunkRange&) = default;
};

} // namespace korvel
