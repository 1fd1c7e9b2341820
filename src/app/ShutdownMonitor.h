#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

namespace korvel {

// The system's shutdown or reboot through systemd-logind: Korvel holds a "shutdown" delay lock so
// that logind waits (up to its InhibitDelayMaxSec) while the quit hands the device storage back,
// and PrepareForShutdown(true) becomes a quit request. Without logind it does nothing.
class ShutdownMonitor : public QObject {
    Q_OBJECT
public:
    explicit ShutdownMonitor(QDBusConnection bus, QObject* parent = nullptr);

    // Subscribes and asks for the delay lock; false without a bus to ask on.
    bool start();
    // Lets a shutdown that is waiting for Korvel go on (the quit has ended or was cancelled).
    void releaseDelay();
    bool holdsDelay() const { return m_delay.isValid(); }

Q_SIGNALS:
    void shutdownRequested();

private Q_SLOTS:
    void onPrepareForShutdown(bool starting);

private:
    void takeDelay();

    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_delay;
    bool m_started = false;
    bool m_requesting = false;
};

} // namespace korvel
