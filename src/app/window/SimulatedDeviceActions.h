#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class SimulatedDevice;

// What a person does with the simulated device's cable and screen, present only with
// --simulated-device: plug it in or out, end an older device's storage mode, tap its screen. The
// tray's "Simulated device" menu and the window's own strip both offer these, so a desktop without
// a tray can try every path the device drives as well.
class SimulatedDeviceActions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the main window with the simulated device.")
    Q_PROPERTY(QString title READ title CONSTANT)
    // "Unplug" while the device is plugged in, "Plug in" while it is not.
    Q_PROPERTY(QString plugText READ plugText NOTIFY changed)
    Q_PROPERTY(QString endStorageModeText READ endStorageModeText CONSTANT)
    Q_PROPERTY(QString tapText READ tapText CONSTANT)
    Q_PROPERTY(bool isPluggedIn READ isPluggedIn NOTIFY changed)
    // An older device in storage mode leaves it only when the user ends it on the device.
    Q_PROPERTY(bool canEndStorageMode READ canEndStorageMode NOTIFY changed)
    // The screen answers while the device is on HID, or in an older device's recovery mode.
    Q_PROPERTY(bool canTap READ canTap NOTIFY changed)

public:
    explicit SimulatedDeviceActions(SimulatedDevice& device, QObject* parent = nullptr);

    QString title() const;
    QString plugText() const;
    QString endStorageModeText() const;
    QString tapText() const;
    bool isPluggedIn() const;
    bool canEndStorageMode() const;
    bool canTap() const;

    Q_INVOKABLE void togglePlug();
    Q_INVOKABLE void endStorageMode();
    // A tap on the device's screen: an older device restored by a recovery comes back over HID, one
    // waiting with a received update flashes it; otherwise the home screen moves on to its next theme.
    Q_INVOKABLE void tap();

Q_SIGNALS:
    void changed();

private:
    QPointer<SimulatedDevice> m_device;
};

} // namespace korvel
