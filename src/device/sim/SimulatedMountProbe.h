#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace korvel {

class SimulatedDevice;

// What is mounted at a path while the simulated device stands in for the real one: the device
// number of the device's volume folder while the volume is shown, nothing otherwise (unplugged or
// ejected), even though the folder itself stays behind.
std::function<std::optional<quint64>(const QString& mountPath)> simulatedMountProbe(SimulatedDevice* device);

} // namespace korvel
