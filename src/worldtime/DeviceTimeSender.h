#pragma once

#include <QObject>
#include <QPointer>

namespace korvel {

class HIDDeviceManager;
class WorldTimeManager;

// Puts the saved cities' local times onto the device (Cmd06) at connect, when the cities change
// and every hour. Until the world-time page is built this stands in for it: it keeps what it is
// given and counts the events it is told about, and sends nothing.
class DeviceTimeSender : public QObject {
    Q_OBJECT

public:
    explicit DeviceTimeSender(QObject* parent = nullptr);

    // Both are held weakly; the sender attaches nothing by itself.
    QPointer<HIDDeviceManager> hid;
    QPointer<WorldTimeManager> worldTime;

    void deviceConnected();
    void deviceDisconnected();
    void citiesDidChange();

    int connectedCalls() const { return m_connectedCalls; }
    int disconnectedCalls() const { return m_disconnectedCalls; }
    int citiesChangedCalls() const { return m_citiesChangedCalls; }

private:
    int m_connectedCalls = 0;
    int m_disconnectedCalls = 0;
    int m_citiesChangedCalls = 0;
};

} // namespace korvel
