#pragma once

#include "device/storage/SystemPowerMonitor.h"

#include <QDBusConnection>

namespace korvel {

// logind's PrepareForSleep(true/false) signal. logind waits for "sleep" delay locks at most
// InhibitDelayMaxSec (5 s by default); for the full 25 s hand-back before sleep, install a
// drop-in such as /etc/systemd/logind.conf.d/korvel.conf with "[Login]" and
// "InhibitDelayMaxSec=25".
class LogindPowerMonitor final : public SystemPowerMonitor {
    Q_OBJECT
public:
    explicit LogindPowerMonitor(QDBusConnection bus, QObject* parent = nullptr);

    bool start() override;
    QString failureDescription() const override;

private Q_SLOTS:
    void onPrepareForSleep(bool sleeping);

private:
    QDBusConnection m_bus;
    bool m_started = false;
    QString m_failure;
};

} // namespace korvel
