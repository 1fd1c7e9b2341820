#pragma once

#include <QObject>

namespace korvel {

// What the window follows of the volume link: whether the device is there as a volume.
// USBDeviceManager is the link.
class VolumeLinkState : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)

public:
    using QObject::QObject;

    virtual bool isConnected() const = 0;

Q_SIGNALS:
    void isConnectedChanged();
};

} // namespace korvel
