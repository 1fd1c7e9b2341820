/*
 * Builds one of two matching sets of device access objects, simulated or Linux, and takes the set
 * apart in a fixed order. The simulated parts all work on one SimulatedDevice through a plain
 * pointer, so it is made first and released last.
 */
#include "app/DeviceBackends.h"

#include "device/hid/HIDTransport.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/SimulatedHIDTransport.h"
#include "device/sim/SimulatedMountProbe.h"
#include "device/sim/SimulatedUSBScanBackend.h"
#include "device/sim/SimulatedVolumeBlocks.h"
#include "device/sim/SimulatedVolumeEjector.h"
#include "device/sim/SimulatedVolumeEraser.h"
#include "platform/linux/LinuxHIDTransport.h"
#include "platform/linux/LinuxUSBScanBackend.h"
#include "platform/linux/LinuxVolumeBlocks.h"
#include "platform/linux/MountinfoTable.h"
#include "platform/linux/UdisksVolumeEjector.h"
#include "platform/linux/UdisksVolumeEraser.h"

namespace korvel {

DeviceBackends::~DeviceBackends()
{
    // The transports speak to the device: they go first. A scan still running on the thread
    // pool keeps its backend alive through its own reference.
    m_hid.reset();
    // For the shared backends a reset drops only this object's reference; whoever took a copy from
    // the accessors keeps the backend alive.
    m_eraser.reset();
    m_ejector.reset();
    m_usbScan.reset();
    m_device.reset();
}

std::unique_ptr<DeviceBackends> DeviceBackends::simulated(
    const QString& volumePath, const QString& firmwareVersion, qint64 capacity)
{
    // The constructor is private, which std::make_unique cannot reach, hence the plain new.
    std::unique_ptr<DeviceBackends> b(new DeviceBackends);
    b->m_device = std::make_unique<SimulatedDevice>(volumePath);
    b->m_device->setFirmwareVersion(firmwareVersion);
    b->m_device->setCapacity(capacity);
    b->m_hid = std::make_unique<SimulatedHIDTransport>(b->m_device.get());
    b->m_usbScan = std::make_shared<SimulatedUSBScanBackend>(b->m_device.get());
    // Held by its concrete type until the erase time is set, because m_eraser knows it only as a
    // VolumeEraser.
    auto eraser = std::make_shared<SimulatedVolumeEraser>(b->m_device.get());
    // An erase takes a few seconds on the device too; the recovery's card creeps meanwhile.
    eraser->setEraseTime(std::chrono::seconds(4));
    b->m_eraser = eraser;
    b->m_ejector = std::make_shared<SimulatedVolumeEjector>(b->m_device.get());
    b->m_mountProbe = simulatedMountProbe(b->m_device.get());
    b->m_volumeBlocks = simulatedVolumeBlocks(b->m_device.get());
    return b;
}

std::unique_ptr<DeviceBackends> DeviceBackends::system()
{
    // m_device stays null in this set, so simulatedDevice() returns null and callers can tell the
    // two modes apart by it.
    std::unique_ptr<DeviceBackends> b(new DeviceBackends);
    b->m_hid = std::make_unique<LinuxHIDTransport>();
    b->m_usbScan = std::make_shared<LinuxUSBScanBackend>();
    b->m_eraser = std::make_shared<UdisksVolumeEraser>();
    b->m_ejector = std::make_shared<UdisksVolumeEjector>();
    // These two are plain functions bound to no object, unlike the simulated pair, which is made
    // from the device.
    b->m_mountProbe = &MountinfoTable::mountedDeviceAt;
    b->m_volumeBlocks = &readVolumeBlocks;
    return b;
}

} // namespace korvel
