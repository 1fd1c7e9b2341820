/*
 * Forwards the coordinator's calls to a USBDeviceManager and keeps no state of its own. The
 * manager's two change signals are connected straight to this object's signals.
 */
#include "device/storage/USBDeviceStorageLink.h"

#include "device/usb/USBDeviceManager.h"

namespace korvel {

USBDeviceStorageLink::USBDeviceStorageLink(USBDeviceManager& usb, QObject* parent)
    : StorageVolumeLink(parent)
    , m_usb(usb)
{
    connect(&usb, &USBDeviceManager::isDualModeChanged, this, &StorageVolumeLink::isDualModeChanged);
    connect(&usb, &USBDeviceManager::mountPointChanged, this, &StorageVolumeLink::mountPointChanged);
}

bool USBDeviceStorageLink::isDualMode() const
{
    return m_usb.isDualMode();
}

QString USBDeviceStorageLink::mountPoint() const
{
    // mountPath() is used because mountPoint() gives a URL; no volume becomes an empty string.
    return m_usb.mountPath().value_or(QString());
}

void USBDeviceStorageLink::setStorageWriteAllowed(bool allowed)
{
    m_usb.setStorageWriteAllowed(allowed);
}

void USBDeviceStorageLink::setWriteGate(WriteGate* gate)
{
    m_usb.setWriteGate(gate);
}

} // namespace korvel
