#pragma once

#include "account/ReportedCity.h"
#include "core/Cancellation.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

namespace korvel {

class DeviceInfoUploader;
class HIDDeviceManager;
class SessionTokenStore;
class USBDeviceManager;

// Reports the device and the computer to the maker's server when a report is due: after the
// application's version changed, when the last report is more than 29 days old, and whenever the
// session says the cities or the firmware changed. Reports run in the background; their outcome
// goes to the diagnostics only. Lives on the GUI thread.
class DeviceSyncManager : public QObject {
    Q_OBJECT

public:
    // Returns the name of the computer's current city, or none; runs on the GUI thread.
    using CityProvider = std::function<QCoro::Task<std::optional<QString>>()>;

    static constexpr const char* lastAppVersionKey = "deviceSync_lastAppVersion";
    static constexpr const char* lastSyncDateKey = "deviceSync_lastSyncDate";
    static constexpr const char* lastFirmwareVersionKey = "deviceSync_lastFirmwareVersion";
    static constexpr const char* lastStorageTotalKey = "deviceSync_lastStorageTotalBytes";
    static constexpr const char* lastStorageUsedKey = "deviceSync_lastStorageUsedBytes";
    static constexpr std::chrono::milliseconds scheduleDelay { 500 };
    static constexpr const char* deviceName = "QRT4410";

    explicit DeviceSyncManager(QObject* parent = nullptr);
    ~DeviceSyncManager() override;

    // Where reports go and the session token they carry; without either no report is made.
    SessionTokenStore* tokens = nullptr;
    DeviceInfoUploader* uploader = nullptr;

    QPointer<HIDDeviceManager> hidManager;
    QPointer<USBDeviceManager> usbManager;
    QList<ReportedCity> cities;
    CityProvider computerCityProvider;

    // Cancels the report waiting or running, if any, and starts a new one 0.5 s from now.
    void scheduleSync();
    // A report when the application's version differs from the one last reported.
    void syncIfAppVersionChanged();
    // A report when the last successful one lies more than 29 calendar days back.
    void syncIfOverdue();

    // The application's short version as reported; empty when it has none.
    static QString appVersion();
    // The value stored under key when it reads as a whole number (the settings file keeps no
    // types); none otherwise.
    static std::optional<qint64> storedInteger(const QVariant& value);
    // The stored moment of the last report; none when absent or unreadable.
    static std::optional<QDateTime> storedDate(const QVariant& value);

private:
    static QCoro::Task<> report(QPointer<DeviceSyncManager> self, CancelToken token);
    QJsonObject configurations();

    TaskSlot m_syncTask;
};

} // namespace korvel
