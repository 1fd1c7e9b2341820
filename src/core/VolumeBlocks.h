#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace korvel {

// What a file system reports of its space: the unit its block counts are in, and the blocks an
// ordinary user may still write. The platform layer reads it (readVolumeBlocks).
struct VolumeBlocks {
    quint64 fragmentSize = 0;
    quint64 availableBlocks = 0;
};

// The space left on a volume that does not refuse a write beyond its size by itself (the
// simulated device's folder): answers for any path on it, none for other paths. Empty for a real
// volume, which refuses by itself.
using VolumeSpaceLeft = std::function<std::optional<VolumeBlocks>(const QString& path)>;

// Whether `bytes` more fit on the volume of `path` as `spaceLeft` tells its space; true when it
// tells none.
inline bool fitsOnVolume(const VolumeSpaceLeft& spaceLeft, const QString& path, quint64 bytes)
{
    if (!spaceLeft)
        return true;
    const std::optional<VolumeBlocks> space = spaceLeft(path);
    return !space || bytes <= space->fragmentSize * space->availableBlocks;
}

} // namespace korvel
