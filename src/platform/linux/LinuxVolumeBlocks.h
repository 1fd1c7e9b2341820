#pragma once

#include "core/VolumeBlocks.h"

namespace korvel {

// statvfs of path, in fragment units (f_frsize, f_bavail); none when it fails.
std::optional<VolumeBlocks> readVolumeBlocks(const QString& path);

} // namespace korvel
