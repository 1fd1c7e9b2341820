#pragma once

#include "device/storage/SleepInhibitor.h"

#include <QObject>

namespace korvel {

class SystemPowerMonitor;

// The system's shutdown or reboot: Korvel holds a shutdown delay lock so that the system waits (up
// to its own limit) while the quit hands the device storage back, and a starting shutdown becomes
// a quit request. Without the system's notices it does nothing.
class ShutdownMonitor : public QObject {
    Q_OBJECT
public:
    ShutdownMonitor(SystemPowerMonitor& power, SleepInhibitor& inhibitor, QObject* parent = nullptr);
    ~ShutdownMonitor() override;

    // Subscribes and takes the delay lock; false when the system gives no shutdown notices.
    bool start();
    // Lets a shutdown that is waiting for Korvel go on (the quit has ended or was cancelled).
    void releaseDelay();
    bool holdsDelay() const { return m_delay != 0; }

Q_SIGNALS:
    void shutdownRequested();

private:
    void takeDelay();

    SystemPowerMonitor& m_power;
    SleepInhibitor& m_inhibitor;
    SleepInhibitor::Id m_delay = 0;
    bool m_started = false;
};

} // namespace korvel
