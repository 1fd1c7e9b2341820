/*
 * Builds a probe that holds the device weakly and passes each path to its probeVolume(), answering
 * nullopt once the device is destroyed.
 */
#include "device/sim/SimulatedMountProbe.h"

#include "device/sim/SimulatedDevice.h"

#include <QPointer>

namespace korvel {

std::function<std::optional<quint64>(const QString&)> simulatedMountProbe(SimulatedDevice* device)
{
    return [device = QPointer<SimulatedDevice>(device)](const QString& mountPath) -> std::optional<quint64> {
        if (!device)
            return std::nullopt;
        return device->probeVolume(mountPath);
    };
}

} // namespace korvel
