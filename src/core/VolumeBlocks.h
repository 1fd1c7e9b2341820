#pragma once

#include <QString>

#include <optional>

namespace korvel {

// What a file system reports of its space: the unit its block counts are in, and the blocks an
// ordinary user may still write. The platform layer reads it (readVolumeBlocks).
struct VolumeBlocks {
    quint64 fragmentSize = 0;
    quint64 availableBlocks = 0;
};

} // namespace korvel
