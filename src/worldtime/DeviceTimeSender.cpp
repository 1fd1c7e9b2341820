#include "worldtime/DeviceTimeSender.h"

#include "device/hid/HIDDeviceManager.h"
#include "worldtime/WorldTimeManager.h"

namespace korvel {

DeviceTimeSender::DeviceTimeSender(QObject* parent)
    : QObject(parent)
{
}

void DeviceTimeSender::deviceConnected()
{
    ++m_connectedCalls;
}

void DeviceTimeSender::deviceDisconnected()
{
    ++m_disconnectedCalls;
}

void DeviceTimeSender::citiesDidChange()
{
    ++m_citiesChangedCalls;
}

} // namespace korvel
