/*
 * Turns the simulated device's state into texts and flags, and user actions into calls on the
 * device. Nothing is cached: each getter asks the device, and changed() tells listeners to read
 * again. The device is held weakly, so once it is gone the flags are false and the actions do
 * nothing.
 */
#include "app/window/SimulatedDeviceActions.h"

#include "device/sim/SimulatedDevice.h"

#include <QCoreApplication>

namespace korvel {

namespace {
// The texts sit under the tray menu's name in the string tables, where they were first offered.
QString simulatorText(const char* source)
{
    return QCoreApplication::translate("SimulatedDeviceMenu", source);
}
} // namespace

SimulatedDeviceActions::SimulatedDeviceActions(SimulatedDevice& device, QObject* parent)
    : QObject(parent)
    , m_device(&device)
{
    connect(&device, &SimulatedDevice::usbStateChanged, this, &SimulatedDeviceActions::changed);
    connect(&device, &SimulatedDevice::hidAttached, this, &SimulatedDeviceActions::changed);
    connect(&device, &SimulatedDevice::hidDetached, this, &SimulatedDeviceActions::changed);
}

QString SimulatedDeviceActions::title() const
{
    return simulatorText(QT_TRANSLATE_NOOP("SimulatedDeviceMenu", "Simulated device"));
}

QString SimulatedDeviceActions::plugText() const
{
    return isPluggedIn() ? simulatorText(QT_TRANSLATE_NOOP("SimulatedDeviceMenu", "Unplug"))
                         : simulatorText(QT_TRANSLATE_NOOP("SimulatedDeviceMenu", "Plug in"));
}

QString SimulatedDeviceActions::endStorageModeText() const
{
    return simulatorText(QT_TRANSLATE_NOOP("SimulatedDeviceMenu", "End storage mode"));
}

QString SimulatedDeviceActions::tapText() const
{
    return simulatorText(QT_TRANSLATE_NOOP("SimulatedDeviceMenu", "Tap the screen"));
}

bool SimulatedDeviceActions::isPluggedIn() const
{
    return m_device && m_device->isPluggedIn();
}

bool SimulatedDeviceActions::canEndStorageMode() const
{
    return m_device && m_device->inStorageMode();
}

bool SimulatedDeviceActions::canTap() const
{
    return m_device && (m_device->hidPresent() || m_device->inRecoveryMode());
}

void SimulatedDeviceActions::togglePlug()
{
    if (!m_device)
        return;
    if (m_device->isPluggedIn())
        m_device->unplug();
    else
        m_device->plugIn();
    // Emitted besides the device's own signals, so one action can announce changed() more than
    // once; listeners should simply read the state again.
    Q_EMIT changed();
}

void SimulatedDeviceActions::endStorageMode()
{
    // Checked again here because QML can invoke this whatever the flag says; the check also covers
    // a device that is gone.
    if (!canEndStorageMode())
        return;
    m_device->endStorageMode();
    Q_EMIT changed();
}

void SimulatedDeviceActions::tap()
{
    if (!canTap())
        return;
    // The recovery step gets the tap first; only when it returns false does the tap go to the
    // screen, so one tap never does both.
    if (!m_device->tapAfterRecovery())
        m_device->tapScreen();
    Q_EMIT changed();
}

} // namespace korvel
