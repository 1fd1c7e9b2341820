#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "device/protocol/HIDCmd.h"
#include "worldtime/ComputerTimeZone.h"
#include "worldtime/WorldCity.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <optional>

namespace korvel {

class CityDatabase;
class HIDDeviceManager;
class StorageAccessCoordinator;
class WorldTimeManager;

// Puts the saved cities' local times onto the device: one Cmd06 packet for each of the first six
// cities, sent five times in a row when the device connects, once when the list changes while it
// is connected, and once an hour (not while a dual-mode firmware operation runs). Sending waits
// until the device's post-pairing commands and the storage hand-over have settled, at most 10 s.
//
// One send task runs at a time: every new reason to send cancels the running one and starts over.
// Every wait is on Clock::instance().
class DeviceTimeSender : public QObject {
    Q_OBJECT

public:
    static constexpr Nanos settleAfterConnect = std::chrono::seconds(2);
    static constexpr Nanos delayBeforeSend = Millis(200);
    static constexpr Nanos burstGap = Millis(100);
    static constexpr int burstSends = 5;
    static constexpr Nanos connectSequenceLimit = std::chrono::seconds(10);
    static constexpr Nanos connectSequencePoll = Millis(100);
    static constexpr Nanos resendInterval = std::chrono::hours(1);
    static constexpr int maxCities = 6;

    explicit DeviceTimeSender(QObject* parent = nullptr);
    ~DeviceTimeSender() override;

    // Set by the signed-in user's session; all held weakly. Without a coordinator the storage counts as settled.
    QPointer<HIDDeviceManager> hid;
    QPointer<WorldTimeManager> worldTime;
    QPointer<StorageAccessCoordinator> storage;
    // Codes of database cities; CityDatabase::shared() when not set.
    CityDatabase* database = nullptr;
    // The zone of a city whose own zone is unknown.
    TimeZoneSource computerTimeZone;

    void deviceConnected();
    void deviceDisconnected();
    void citiesDidChange();

    // When the device was last reported connected (monotonic), none while disconnected.
    std::optional<Nanos> connectedAt() const { return m_connectedAt; }
    bool isBurstPending() const { return m_isBurstPending; }

    // The packets' contents for the first six cities at the date.
    QList<HIDCmd::CityTimeGroup> makeCmd06Entries(const QList<WorldCity>& cities, const QDateTime& date) const;
    HIDCmd::CityTimeGroup makeCityTimeGroup(const WorldCity& city, const QDateTime& date) const;

private:
    void scheduleSend();
    void startResendTimer();
    void stopResendTimer();
    void resendTick();

    static QCoro::Task<> sendTask(QPointer<DeviceTimeSender> self, CancelToken token);
    static QCoro::Task<bool> waitForConnectSequence(QPointer<DeviceTimeSender> self, CancelToken token);

    TaskSlot m_pendingSendTask;
    Clock::TimerId m_resendTimer = 0;
    std::optional<Nanos> m_connectedAt;
    bool m_isBurstPending = false;
};

} // namespace korvel
