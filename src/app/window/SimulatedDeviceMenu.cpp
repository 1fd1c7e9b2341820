#include "app/window/SimulatedDeviceMenu.h"

#include "device/sim/SimulatedDevice.h"

#include <QCoreApplication>

namespace korvel {

namespace {
QString simulatorText(const char* source)
{
    return QCoreApplication::translate("SimulatedDeviceMenu", source);
}
} // namespace

SimulatedDeviceMenu::SimulatedDeviceMenu(SimulatedDevice& device, QWidget* parent)
    : QMenu(simulatorText(QT_TRANSLATE_NOOP("SimulatedDeviceMenu", "Simulated device")), parent)
    , m_device(&device)
{
    m_plug = addAction(QString());
    connect(m_plug, &QAction::triggered, this, [this] {
        if (!m_device)
            return;
        if (m_device->isPluggedIn())
            m_device->unplug();
        else
            m_device->plugIn();
        refresh();
    });

    // An older device leaves its storage mode only when the user ends it on the device itself.
    m_endStorageMode = addAction(simulatorText(QT_TRANSLATE_NOOP("SimulatedDeviceMenu", "End storage mode")));
    connect(m_endStorageMode, &QAction::triggered, this, [this] {
        if (m_device)
            m_device->endStorageMode();
        refresh();
    });

    // A tap on the device's screen: an older device restored by a recovery comes back over HID, one
    // waiting with a received update flashes it; otherwise the home screen moves on to its next theme.
    m_tap = addAction(simulatorText(QT_TRANSLATE_NOOP("SimulatedDeviceMenu", "Tap the screen")));
    connect(m_tap, &QAction::triggered, this, [this] {
        if (m_device && !m_device->tapAfterRecovery())
            m_device->tapScreen();
    });

    connect(this, &QMenu::aboutToShow, this, &SimulatedDeviceMenu::refresh);
    connect(&device, &SimulatedDevice::usbStateChanged, this, &SimulatedDeviceMenu::refresh);
    refresh();
}

void SimulatedDeviceMenu::refresh()
{
    if (!m_device)
        return;
    m_plug->setText(m_device->isPluggedIn() ? simulatorText(QT_TRANSLATE_NOOP("SimulatedDeviceMenu", "Unplug"))
                                            : simulatorText(QT_TRANSLATE_NOOP("SimulatedDeviceMenu", "Plug in")));
    m_endStorageMode->setEnabled(m_device->inStorageMode());
    m_tap->setEnabled(m_device->hidPresent() || m_device->inRecoveryMode());
}

} // namespace korvel
