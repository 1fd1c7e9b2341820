#pragma once

#include "worldtime/WorldCity.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace korvel {

class HIDDeviceManager;
class USBDeviceManager;

// Uploads the device's information (firmware, serial, capacity, cities, location) to the maker's
// server when it is due. Until the account service is built this stands in for it: it keeps what
// the dashboard hands it and counts the syncs it is asked for, and uploads nothing.
class DeviceSyncManager : public QObject {
    Q_OBJECT

public:
    // Returns the name of the computer's current city, or none; runs on the GUI thread.
    using CityProvider = std::function<QCoro::Task<std::optional<QString>>()>;

    explicit DeviceSyncManager(QObject* parent = nullptr);

    QPointer<HIDDeviceManager> hidManager;
    QPointer<USBDeviceManager> usbManager;
    QList<WorldCity> cities;
    CityProvider computerCityProvider;

    // Cancels the sync in flight, if any, and starts a new one; returns at once.
    void scheduleSync();
    // A sync when the application's version differs from the one of the last sync.
    void syncIfAppVersionChanged();
    // A sync when the last one lies 30 days or more back.
    void syncIfOverdue();

    int scheduleSyncCalls() const { return m_scheduleSyncCalls; }
    int appVersionChecks() const { return m_appVersionChecks; }
    int overdueChecks() const { return m_overdueChecks; }

private:
    int m_scheduleSyncCalls = 0;
    int m_appVersionChecks = 0;
    int m_overdueChecks = 0;
};

} // namespace korvel
