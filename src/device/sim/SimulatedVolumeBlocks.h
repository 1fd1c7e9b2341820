#pragma once

#include "core/VolumeBlocks.h"

#include <QString>

#include <functional>
#include <optional>

namespace korvel {

class SimulatedDevice;

// The space the simulated device's volume reports: its capacity less what its folder holds, or the
// free space set on the device, in 512-byte blocks (a free space set in bytes that is no multiple
// of 512 is reported in 1-byte units), for the volume's folder or any path in it. None for any
// other path or while the volume is not shown. Safe on any thread.
std::function<std::optional<VolumeBlocks>(const QString& path)> simulatedVolumeBlocks(SimulatedDevice* device);

} // namespace korvel
