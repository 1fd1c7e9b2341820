/*
 * Ejects by having the device hide its volume, once the device is known to exist and to show one.
 */
#include "device/sim/SimulatedVolumeEjector.h"

#include <QDir>

namespace korvel {

QCoro::Task<std::expected<void, EjectError>> SimulatedVolumeEjector::eject(QString mountPoint)
{
    if (!m_device)
        co_return std::unexpected(EjectError::of(EjectError::Code::noDevice));
    const SimulatedUSBState usb = m_device->usbState();
    if (!usb.present || usb.volumePath.isEmpty())
        co_return std::unexpected(EjectError::of(EjectError::Code::noDevice));
    // Only the volume's root is accepted; a path below it gives notDeviceDisk.
    if (QDir::cleanPath(mountPoint) != usb.volumePath)
        co_return std::unexpected(EjectError::of(EjectError::Code::notDeviceDisk));
    m_device->ejectVolume();
    co_return {};
}

} // namespace korvel
