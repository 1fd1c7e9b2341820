#include "account/DeviceSyncManager.h"

#include "device/hid/HIDDeviceManager.h"
#include "device/usb/USBDeviceManager.h"

namespace korvel {

DeviceSyncManager::DeviceSyncManager(QObject* parent)
    : QObject(parent)
{
}

void DeviceSyncManager::scheduleSync()
{
    ++m_scheduleSyncCalls;
}

void DeviceSyncManager::syncIfAppVersionChanged()
{
    ++m_appVersionChecks;
}

void DeviceSyncManager::syncIfOverdue()
{
    ++m_overdueChecks;
}

} // namespace korvel
