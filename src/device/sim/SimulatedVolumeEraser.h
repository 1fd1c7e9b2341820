#pragma once

#include "device/sim/SimulatedDevice.h"
#include "device/usb/VolumeEraser.h"

#include <QPointer>

namespace korvel {

// Erases the simulated device's volume: empties its folder and lays out the device's folders
// again, as the device does after a real erase. Only the simulated device's own folder is ever
// touched.
class SimulatedVolumeEraser final : public VolumeEraser {
public:
    explicit SimulatedVolumeEraser(SimulatedDevice* device)
        : m_device(device)
    {
    }

protected:
    QCoro::Task<std::expected<Target, FormatError>> diskOfVolume(QString mountPoint) override;
    QCoro::Task<std::expected<QString, FormatError>> eraseDisk(Target target) override;
    QCoro::Task<std::optional<QString>> mountedRoot(QString volume) override;

private:
    QPointer<SimulatedDevice> m_device;
};

} // namespace korvel
