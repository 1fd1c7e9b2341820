#pragma once

#include "device/storage/SleepInhibitor.h"
#include "device/storage/SystemPowerMonitor.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

#include <map>
#include <mutex>

namespace korvel {

// Korvel's one client of systemd-logind (org.freedesktop.login1.Manager): its inhibitor locks and
// its PrepareForSleep and PrepareForShutdown signals. logind keeps a lock as long as the file
// descriptor it hands out stays open, so releasing one closes it. Without a reachable logind (no
// system bus, as on build machines) it says so once and holds nothing.
//
// logind waits for delay locks at most InhibitDelayMaxSec (5 s by default); for the full 25 s
// hand-back before sleep, install a drop-in such as /etc/systemd/logind.conf.d/korvel.conf with
// "[Login]" and "InhibitDelayMaxSec=25".
class LogindClient final : public SystemPowerMonitor, public SleepInhibitor {
    Q_OBJECT
public:
    explicit LogindClient(QDBusConnection bus, QObject* parent = nullptr);

    Id inhibit(Kind kind, const QString& why) override;
    void release(Id id) override;
    int heldCount() const;

    bool start() override;
    QString failureDescription() const override;

private Q_SLOTS:
    void onPrepareForSleep(bool sleeping);
    void onPrepareForShutdown(bool starting);

private:
    bool subscribe(const QString& signal, const char* slot);

    QDBusConnection m_bus;
    mutable std::mutex m_mutex;
    Id m_nextId = 1;
    bool m_reportedUnavailable = false;
    std::map<Id, QDBusUnixFileDescriptor> m_held;
    bool m_started = false;
    QString m_failure;
};

} // namespace korvel
