#pragma once

#include "core/Cancellation.h"
#include "core/ReplySlot.h"
#include "firmware/FirmwareHeaderKey.h"
#include "firmware/run/DeviceRecoveryError.h"
#include "firmware/run/HIDDropMonitor.h"
#include "firmware/run/PinnedVolume.h"
#include "firmware/run/UpdateFiles.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

namespace korvel {

class FirmwareAPIClient;
class HIDDeviceManager;
class PrivateWorkFolder;
class StorageAccessCoordinator;
class USBDeviceManager;
class VolumeEjector;
struct FormatError;
struct PreparedLanguagePack;

// The recovery of a device whose storage is broken: the language pack of the firmware it runs and
// the recovery data are fetched first, then the device is put into recovery, its volume erased
// and refilled, on the dual-mode path (the storage coordinator's firmware operation, Cmd04 and
// Cmd0B answered) or the older device's (Cmd04 sent, the volume awaited, ejected at the end).
// While the run needs the HID link, a drop of it stops the run. A copy onto the erased volume that
// fails asks the sink whether to try again. The progress goes to the sink as it changes; the
// outcome is the run's value. A run that is deleted mid-way stops at its next step. GUI thread;
// blocking work runs on the thread pool.
class DeviceRecoveryRun : public QObject {
    Q_OBJECT

public:
    struct Services {
        QPointer<HIDDeviceManager> hid;
        QPointer<USBDeviceManager> usb;
        FirmwareAPIClient* client = nullptr;
        FirmwareHeaderKey headerKey;
        PrivateWorkFolder* workFolder = nullptr;
        StorageAccessCoordinator* coordinator = nullptr;
        PinnedVolume::MountProbe mountProbe;
        UpdateFiles::VolumeFlush flushVolume;
        VolumeEjector* ejector = nullptr;
    };
    // Where the run shows how far it is, and whom it asks after a failed copy.
    class Sink {
    public:
        virtual ~Sink() = default;
        // The card's value (none: no card) and its line.
        virtual void showProgress(std::optional<double> progress) = 0;
        virtual void showPhase(const QString& phase) = 0;
        // The run took the dual-mode path.
        virtual void showDualModeRecovery() = 0;
        // The question after a failed copy (its text), or none once it is answered; the answer
        // comes back through answerRetry().
        virtual void showRetryPrompt(const std::optional<QString>& message) = 0;
    };
    using Outcome = std::expected<void, DeviceRecoveryError>;

    // The recovery card creeps towards this and never reaches it.
    static constexpr double creepLimit = 0.88;
    static constexpr int mountPauses = 30;
    static constexpr int formatAttempts = 3;
    static constexpr int remountPolls = 30;

    DeviceRecoveryRun(Services services, Sink& sink, QObject* parent = nullptr);
    // A run parked on the question is answered "no".
    ~DeviceRecoveryRun() override;

    QCoro::Task<Outcome> run();

    // The user's answer to the question after a failed copy: true tries the copy again.
    void answerRetry(bool retry);
    bool isAskingRetry() const { return m_retry.isWaiting(); }
    bool isWatchingHIDDrops() const { return m_watchingDrops; }

    std::optional<double> progress() const { return m_progress; }
    void setProgress(std::optional<double> progress);
    void setPhase(const QString& phase);
    // Keeps the card moving while a long step reports nothing; ends when token is cancelled or the
    // run is gone.
    QCoro::Task<> creepProgress(CancelToken token);
    // The copy phase's (done, total) reports, from any thread, as "text (done/total)" and progress
    // 0.9 + 0.09 × done / total; reports that arrive after the recovery ended change nothing.
    std::function<void(int, int)> copyReporter(const QString& text);

    // The recovery's failure texts R1 to R4; the code suffix is never translated.
    static QString disconnectedMessage();
    static QString formatFailedMessage();
    static QString storageNotBackMessage();
    static QString storageLostMessage();
    // R3 for an erase whose volume did not come back, R2 for every other erase failure.
    static QString formatFailureMessage(const FormatError& error);

private:
    struct RecoveryFiles;
    // What follows a failed copy of the recovery payload (its message): the run stops (it has
    // gone, or stopped() said so), the user has the copy tried again, or the recovery fails with
    // the text given.
    struct AfterFailedCopy {
        enum class Next { stop, retry, fail };
        Next next = Next::stop;
        QString failure;
    };

    void handleHIDDrop();
    std::optional<DeviceRecoveryError> stopIfHIDDropped();
    QCoro::Task<Outcome> steps(std::shared_ptr<RecoveryFiles> files);
    // The unpacked recovery data's folder, or the text of why it could not be had.
    QCoro::Task<std::expected<QString, QString>> fetchRecoveryData(QString runFolder);
    std::function<void(double)> progressReporter(double base, double span);
    // Whether a progress report still belongs to the step that made it.
    std::function<bool(const DeviceRecoveryRun&)> isCurrentReport() const;
    QCoro::Task<std::expected<void, FormatError>> formatStorageWithRetries(bool watchDrops);
    QCoro::Task<std::optional<QString>> ensureStorageStillPresent(
        std::optional<QString> mountPoint, bool dualMode, bool settle);
    // A copy onto the erased volume failed: the progress ends, and once the volume has had time to
    // settle, the text of why the recovery cannot go on when it has gone meanwhile.
    QCoro::Task<std::optional<QString>> storageLostAfterFailedCopy(std::optional<QString> mountPoint, bool dualMode);
    QCoro::Task<AfterFailedCopy> judgeFailedCopy(
        std::optional<QString> mountPoint, bool dualMode, QString message, std::function<bool()> stopped);
    // The recovery went through: the card shows it complete for a moment. False when the run has
    // gone meanwhile.
    QCoro::Task<bool> showSuccess();
    QCoro::Task<std::optional<QString>> copyRecoveryPayload(QString recoveryData, QString mountPoint,
        PreparedLanguagePack pack, bool dualMode, std::function<bool()> shouldStop);
    QCoro::Task<Outcome> runLegacyRecovery(QString recoveryData, PreparedLanguagePack pack);
    QCoro::Task<Outcome> runDualModeRecovery(QString recoveryData, PreparedLanguagePack pack);
    // Cmd0B: (acknowledged, timed out).
    QCoro::Task<std::pair<bool, bool>> sendRecoveryEnd();
    ReplySlot<bool>::Ticket askRetry(const QString& message);
    void endProgress() { setProgress(std::nullopt); }
    // "[Recovery] text".
    static void logRecovery(const QString& text);

    Services m_services;
    Sink& m_sink;
    std::shared_ptr<HIDDropMonitor> m_monitor = std::make_shared<HIDDropMonitor>();
    bool m_watchingDrops = false;
    CancellationSource m_cancel;
    ReplySlot<bool> m_retry;
    std::optional<double> m_progress;
    quint64 m_epoch = 0;
    std::optional<PinnedVolume> m_volume; // the erased volume the recovery writes to
};

} // namespace korvel
