#pragma once

#include <QObject>
#include <QString>

namespace korvel {

// System sleep, wake and shutdown notices, delivered on the GUI thread. A sleep or shutdown that
// Korvel must prepare for is held back with a SleepInhibitor delay lock taken beforehand.
class SystemPowerMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Subscribes to the notices; false when the system cannot deliver them.
    virtual bool start() = 0;
    // After a failed start(): where the notices were to come from and what went wrong, for the log.
    virtual QString failureDescription() const { return QStringLiteral("the system's power notices"); }

Q_SIGNALS:
    void willSleep();
    void didWake();
    void willShutDown();
    // A shutdown announced by willShutDown() was called off.
    void shutdownCancelled();
};

} // namespace korvel
