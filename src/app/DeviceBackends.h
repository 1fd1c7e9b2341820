#pragma once

#include "core/VolumeBlocks.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace korvel {

class HIDTransport;
class SimulatedDevice;
class USBScanBackend;
class VolumeEjector;
class VolumeEraser;

// Where the device managers reach the device: the in-process simulated QRT4410 with
// "--simulated-device", else the Linux transports. The one place that decides it.
class DeviceBackends {
public:
    // A simulated device whose volume is the folder at volumePath, with that firmware and a volume
    // of that many bytes.
    static std::unique_ptr<DeviceBackends> simulated(
        const QString& volumePath, const QString& firmwareVersion, qint64 capacity);
    // The platform layer's transports: the real device, its volume, its erase and its eject.
    static std::unique_ptr<DeviceBackends> system();
    ~DeviceBackends();

    HIDTransport& hidTransport() { return *m_hid; }
    std::shared_ptr<USBScanBackend> usbScanBackend() const { return m_usbScan; }
    std::shared_ptr<VolumeEraser> volumeEraser() const { return m_eraser; }
    std::shared_ptr<VolumeEjector> volumeEjector() const { return m_ejector; }
    // The device number of what is mounted at exactly a path, and a volume's free blocks.
    std::function<std::optional<quint64>(const QString&)> mountProbe() const { return m_mountProbe; }
    std::function<std::optional<VolumeBlocks>(const QString&)> volumeBlocks() const { return m_volumeBlocks; }
    // Present only in simulated mode (the tray's "Simulated device" menu drives it).
    SimulatedDevice* simulatedDevice() const { return m_device.get(); }

private:
    DeviceBackends() = default;

    std::unique_ptr<SimulatedDevice> m_device;
    std::unique_ptr<HIDTransport> m_hid;
    std::shared_ptr<USBScanBackend> m_usbScan;
    std::shared_ptr<VolumeEraser> m_eraser;
    std::shared_ptr<VolumeEjector> m_ejector;
    std::function<std::optional<quint64>(const QString&)> m_mountProbe;
    std::function<std::optional<VolumeBlocks>(const QString&)> m_volumeBlocks;
};

} // namespace korvel
