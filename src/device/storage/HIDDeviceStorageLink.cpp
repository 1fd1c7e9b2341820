/*
 * Adapts HIDDeviceManager to the StorageHIDLink interface: each getter asks the manager at the
 * moment of the call and four of its signals are passed on, so nothing is cached here that could
 * go stale.
 */
#include "device/storage/HIDDeviceStorageLink.h"

#include "device/hid/HIDDeviceManager.h"

namespace korvel {

HIDDeviceStorageLink::HIDDeviceStorageLink(HIDDeviceManager& hid, QObject* parent)
    : StorageHIDLink(parent)
    , m_hid(hid)
{
    connect(&hid, &HIDDeviceManager::isConnectedChanged, this, &StorageHIDLink::isConnectedChanged);
    connect(&hid, &HIDDeviceManager::firmwareVersionChanged, this, &StorageHIDLink::firmwareVersionChanged);
    connect(&hid, &HIDDeviceManager::dualModeSessionChanged, this, &StorageHIDLink::dualModeSessionChanged);
    connect(&hid, &HIDDeviceManager::removalNoticed, this, &StorageHIDLink::removalNoticed);
}

bool HIDDeviceStorageLink::isConnected() const
{
    return m_hid.isConnected();
}

QString HIDDeviceStorageLink::firmwareVersion() const
{
    // A version the manager does not have becomes a null string, so callers cannot tell it from an
    // empty one.
    return m_hid.firmwareVersion().value_or(QString());
}

qint64 HIDDeviceStorageLink::dualModeSession() const
{
    return m_hid.dualModeSession();
}

QString HIDDeviceStorageLink::serialNumber() const
{
    return m_hid.serialNumber().value_or(QString());
}

StorageLockDevice* HIDDeviceStorageLink::storageLock()
{
    // The manager itself is the lock device; the caller gets a borrowed pointer.
    return &m_hid;
}

} // namespace korvel
