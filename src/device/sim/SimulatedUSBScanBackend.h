#pragma once

#include "device/sim/SimulatedDevice.h"
#include "device/usb/USBScanBackend.h"

#include <QMutex>

#include <memory>

namespace korvel {

// The USB bus and mount table as the simulated device shows them: the device by its product id,
// one whole disk, and its volume folder mounted while the device shows its volume.
class SimulatedUSBScanBackend final : public USBScanBackend {
public:
    static inline const QString DiskName = QStringLiteral("simdisk0");

    // Call on the GUI thread; the scans may then run on any thread.
    explicit SimulatedUSBScanBackend(SimulatedDevice* device);

    std::optional<USBDeviceMatch> findDevice() override;
    std::optional<quint16> bcdDevice(quint16 productId) override;
    std::optional<QList<MountedVolume>> mountedVolumes() override;
    int probeDirectory(const QString& path) override;
    int createEmptyFileIfMissing(const QString& folder, const QString& name) override;
    std::optional<VolumeCapacity> volumeCapacity(const QString& path) override;

private:
    SimulatedUSBState state() const;

    // The device's state as last published, readable from the scan threads after the device is gone.
    struct Shared {
        mutable QMutex mutex;
        SimulatedUSBState state;
    };
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

} // namespace korvel
