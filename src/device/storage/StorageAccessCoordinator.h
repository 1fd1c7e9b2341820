#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "device/storage/LeftoverSweep.h"
#include "device/storage/RunLeftovers.h"
#include "device/storage/SleepInhibitor.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace korvel {

class DeviceWriteGate;
class HIDDeviceManager;
class USBDeviceManager;
class QuitAlerts;
class StorageHIDLink;
class StorageLockDevice;
class StorageVolumeLink;
class SystemPowerMonitor;
class VolumeFlusher;

// Decides when Korvel holds the storage volume of a dual-mode device and carries the hand-over
// out. The computer wants the volume exactly while a media page is shown in the visible window
// and it is neither going to sleep nor quitting; it asks for it with Cmd09, gives it back with
// Cmd0A after the last write has settled and the volume is flushed, and keeps the write gate
// closed whenever the device owns the volume. One worker on the GUI thread runs the steps one at
// a time; a session token lets a step that outlived its device session notice and stand aside.
class StorageAccessCoordinator : public QObject {
    Q_OBJECT
    Q_PROPERTY(korvel::StorageAccessCoordinator::State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isDualMode READ isDualMode NOTIFY isDualModeChanged)
    Q_PROPERTY(bool isFirmwareOperationActive READ isFirmwareOperationActive NOTIFY isFirmwareOperationActiveChanged)
    Q_PROPERTY(bool isStorageReady READ isStorageReady NOTIFY isStorageReadyChanged)

public:
    enum class State { inactive, unknown, released, acquiring, granted, releasing, failed };
    Q_ENUM(State)
    enum class StorageAction { acquire, release, reset, none };
    Q_ENUM(StorageAction)
    // The answer to a quit request: stay, quit now, or quit once terminationReady() is emitted.
    enum class TerminationReply { cancel, terminateNow, terminateLater };
    Q_ENUM(TerminationReply)

    // Everything nextAction() looks at.
    struct Decision {
        bool isDualMode = false;
        bool sessionActive = false;
        bool isFirmwareOperationActive = false;
        bool onMediaPage = false;
        bool windowVisible = false;
        bool isSleeping = false;
        bool isTerminating = false;
        State state = State::inactive;
    };
    static StorageAction decide(const Decision& d);

    struct Services {
        DeviceWriteGate& gate;
        SleepInhibitor& inhibitor;
        SystemPowerMonitor& power;
        VolumeFlusher& flusher;
        // Removes what interrupted writes left on the volume at the given root, through the gate,
        // with the files of firmware runs that the device's going cut short (runLeftovers()), and
        // names what it removed; run after each grant, and again while it was cut short by another
        // write. None: nothing is swept.
        std::function<QCoro::Task<LeftoverSweep::Outcome>(QString root, RunLeftovers::Files runFiles)> sweepLeftovers
            = {};
        // The file runLeftovers() keeps its notes in, so that they outlive a crash or a quit; empty:
        // kept in memory only.
        QString runJournal = {};
    };

    static constexpr Nanos defaultPollInterval = Millis(100);
    static constexpr Nanos defaultSettle = Millis(1500);
    static constexpr Nanos importWaitLimit = std::chrono::seconds(600);
    static constexpr Nanos firmwareWorkerWait = std::chrono::seconds(5);
    static constexpr Nanos quitDeadline = std::chrono::seconds(15);
    static constexpr Nanos sleepDeadline = std::chrono::seconds(25);

    explicit StorageAccessCoordinator(Services services, QObject* parent = nullptr);
    ~StorageAccessCoordinator() override;

    // Wires the coordinator to the HID link and the volume tracker (called once by the main
    // window when it is first shown; later calls do nothing). The links must outlive it.
    void attach(StorageHIDLink& hid, StorageVolumeLink& usb);
    void attach(HIDDeviceManager& hid, USBDeviceManager& usb);
    // Lets go of the links before they go (an application that ends while the process goes on):
    // steps under way end at their next check and nothing more reaches the device through them.
    // A later attach wires the coordinator again.
    void detach();
    // The dialogs of a quit request; without them a question counts as answered "Cancel".
    void setQuitAlerts(QuitAlerts* alerts) { m_alerts = alerts; }
    // The gate the coordinator keeps: every media write passes it.
    DeviceWriteGate& writeGate() const { return m_gate; }
    // What firmware runs could not remove from a device's volume; swept at that device's next grant.
    RunLeftovers& runLeftovers() { return *m_runLeftovers; }

    void setOnMediaPage(bool onMediaPage);
    void setWindowVisible(bool visible);
    Q_INVOKABLE void retryAfterFailure();

    State state() const { return m_state; }
    bool isDualMode() const { return m_isDualMode; }
    bool isFirmwareOperationActive() const { return m_isFirmwareOperationActive; }
    bool isStorageReady() const { return !m_isDualMode || m_state == State::granted; }
    bool isWorkerRunning() const { return m_worker; }
    StorageAction nextAction() const;

    // The firmware page brackets a dual-mode update or recovery with these: the coordinator stands
    // aside meanwhile (no Cmd09/Cmd0A of its own) and the computer does not idle-sleep.
    QCoro::Task<> beginFirmwareOperation();
    void endFirmwareOperation(bool storageReleased, bool cmd0BUnanswered);

    // One answer for every way of quitting. terminateLater means the storage is being handed back;
    // terminationReady() follows when that is done or its 15 s deadline has passed.
    QCoro::Task<TerminationReply> handleTerminationRequest();

    static QString stateName(State state);

Q_SIGNALS:
    void stateChanged();
    void isDualModeChanged();
    void isFirmwareOperationActiveChanged();
    void isStorageReadyChanged();
    void terminationReady();

private:
    // A line tagged "[StorageAccess] ".
    static void logAccess(const QString& text);
    void registerForSystemPower();
    void startSession();
    void resetSession();
    void setDualMode(bool dualMode);
    void applyDualModeRule();
    void recomputeGate();
    void startWorkerIfNeeded();
    void setState(State state);
    void setIsDualMode(bool dualMode);
    bool deadlinePassed() const;
    bool tokenChanged(qint64 token) const { return m_sessionToken != token; }

    QCoro::Task<> runWorker();
    QCoro::Task<> perform(StorageAction action);
    QCoro::Task<> acquire();
    QCoro::Task<> reset();
    QCoro::Task<> release();
    QCoro::Task<> flushVolumeBeforeRelease();
    QCoro::Task<> removeLeftovers();
    bool sweepStillWanted(qint64 token) const;
    QCoro::Task<> waitForWorker();
    QCoro::Task<> releaseForQuit(bool abandonImports, Nanos timeout);
    QCoro::Task<> finishQuit(bool abandonImports);
    // Cancels importEnded once the gate's import has ended, unless stop comes first.
    QCoro::Task<> watchImportEnd(CancellationSource importEnded, CancelToken stop);
    QCoro::Task<> prepareForSleep(Nanos timeout);
    QCoro::Task<> handleWillSleep();
    void systemDidWake();
    void takeSleepDelay();

    State m_state = State::inactive;
    bool m_isDualMode = false;
    bool m_isFirmwareOperationActive = false;
    SleepInhibitor::Id m_firmwareOperationSleepAssertion = 0;
    StorageLockDevice* m_device = nullptr;
    DeviceWriteGate& m_gate;
    std::function<QCoro::Task<>()> m_prepareRelease;
    bool m_sessionActive = false;
    qint64 m_sessionToken = 0;
    bool m_onMediaPage = false;
    bool m_windowVisible = false;
    bool m_isSleeping = false;
    bool m_isTerminating = false;
    bool m_abandonImports = false;
    std::optional<Nanos> m_deadline;
    bool m_releaseGateOpen = false;
    // A hand-back has closed the gate and waits for the writes under way: they may still land.
    bool m_draining = false;
    // The HID link is going: the device takes its volume whatever the state says until the next
    // session.
    bool m_linkGoing = false;
    bool m_worker = false;
    // A sweep of the volume's leftovers is under way.
    bool m_sweeping = false;
    bool m_attached = false;
    bool m_powerRegistered = false;
    Nanos m_sidecarSettle = defaultSettle;
    Nanos m_pollInterval = defaultPollInterval;
    QList<QMetaObject::Connection> m_cancellables;
    SleepInhibitor::Id m_sleepDelay = 0;

    SleepInhibitor& m_inhibitor;
    SystemPowerMonitor& m_power;
    VolumeFlusher& m_flusher;
    QuitAlerts* m_alerts = nullptr;
    // Takes the notices of quits refused during the firmware operation off the screen when it ends.
    CancellationSource m_firmwareNotices;
    QPointer<StorageHIDLink> m_hid;
    QPointer<StorageVolumeLink> m_usb;
    std::function<QCoro::Task<LeftoverSweep::Outcome>(QString, RunLeftovers::Files)> m_sweepLeftovers;
    std::unique_ptr<RunLeftovers> m_runLeftovers;
    // Ends every wait when the coordinator goes away (only test instances ever do).
    CancellationSource m_life;
};

} // namespace korvel
