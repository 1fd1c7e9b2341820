#pragma once

#include "device/storage/SleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

#include <map>
#include <mutex>

namespace korvel {

// Inhibitor locks of systemd-logind (org.freedesktop.login1.Manager.Inhibit): logind keeps a lock
// as long as the file descriptor it hands out stays open, so releasing one closes it. Without a
// reachable logind (no system bus, as on build machines) it says so once and holds nothing.
class LogindSleepInhibitor final : public SleepInhibitor {
public:
    explicit LogindSleepInhibitor(QDBusConnection bus);

    Id inhibit(Kind kind, const QString& why) override;
    void release(Id id) override;

    int heldCount() const;

private:
    QDBusConnection m_bus;
    mutable std::mutex m_mutex;
    Id m_nextId = 1;
    bool m_reportedUnavailable = false;
    std::map<Id, QDBusUnixFileDescriptor> m_held;
};

} // namespace korvel
