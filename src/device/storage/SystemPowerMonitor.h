#pragma once

#include <QObject>
#include <QString>

namespace korvel {

// System sleep and wake notices, delivered on the GUI thread. A sleep that Korvel must prepare
// for is held back with a SleepInhibitor::Kind::SleepDelay lock taken beforehand.
class SystemPowerMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Subscribes to the notices; false when the system cannot deliver them.
    virtual bool start() = 0;
    // After a failed start(): where the notices were to come from and what went wrong, for the log.
    virtual QString failureDescription() const { return QStringLiteral("the system's power notices"); }

    // The system's monitor (logind on the system bus), created on first use.
    static SystemPowerMonitor& system();

Q_SIGNALS:
    void willSleep();
    void didWake();
};

} // namespace korvel
