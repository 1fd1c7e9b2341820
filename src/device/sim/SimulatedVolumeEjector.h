#pragma once

#include "device/sim/SimulatedDevice.h"
#include "device/usb/VolumeEjector.h"

#include <QPointer>

namespace korvel {

// Ejects the simulated device's volume: the device hides it, as a real one lets go of its
// storage. Only the simulated device's own volume is ever ejected.
class SimulatedVolumeEjector final : public VolumeEjector {
public:
    explicit SimulatedVolumeEjector(SimulatedDevice* device)
        : m_device(device)
    {
    }

    QCoro::Task<std::expected<void, EjectError>> eject(QString mountPoint) override;

private:
    QPointer<SimulatedDevice> m_device;
};

} // namespace korvel
