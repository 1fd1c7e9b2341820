#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/ReplySlot.h"
#include "firmware/FirmwareHeaderKey.h"
#include "firmware/FirmwareInfo.h"
#include "firmware/page/FirmwareUpdateState.h"
#include "firmware/page/HIDDropMonitor.h"
#include "firmware/page/PinnedVolume.h"
#include "firmware/page/PreparedFirmwareUpdate.h"
#include "firmware/page/UpdateFiles.h"
#include "pagekit/DashboardEnvironment.h"
#include "pagekit/PageHost.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>

namespace korvel {

class FirmwareAPIClient;
class FirmwareUpdateManager;
class HIDDeviceManager;
class PrivateWorkFolder;
class StorageAccessCoordinator;
class USBDeviceManager;
class VolumeEjector;
struct FormatError;
struct PreparedLanguagePack;

// The Device page: the firmware version the device reports, the update check, the firmware update
// with its progress and outcome, the recovery's entry and the stop of a running operation when the
// HID link drops. Made with the page and gone with it. Everything here runs on the GUI thread; the
// update's blocking steps run on the thread pool.
class FirmwareDashboardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        korvel::DashboardEnvironment* environment READ environment WRITE setEnvironment NOTIFY dependenciesChanged)
    Q_PROPERTY(korvel::PageHost* dashboard READ dashboard WRITE setDashboard NOTIFY dependenciesChanged)

    Q_PROPERTY(bool showsDeviceContent READ showsDeviceContent NOTIFY deviceChanged)
    Q_PROPERTY(QString firmwareVersionText READ firmwareVersionText NOTIFY deviceChanged)
    Q_PROPERTY(QString appVersionText READ appVersionText NOTIFY dependenciesChanged)
    Q_PROPERTY(bool offersUpdate READ offersUpdate NOTIFY offerChanged)
    Q_PROPERTY(bool isCheckingUpdate READ isCheckingUpdate NOTIFY stateChanged)
    Q_PROPERTY(bool isOperationInProgress READ isOperationInProgress NOTIFY stateChanged)

    Q_PROPERTY(QVariant firmwareUpdateProgress READ firmwareUpdateProgressValue NOTIFY progressChanged)
    Q_PROPERTY(QString firmwareUpdatePhase READ firmwareUpdatePhase NOTIFY progressChanged)
    Q_PROPERTY(double progressFraction READ progressFraction NOTIFY progressChanged)
    Q_PROPERTY(QString progressPercentText READ progressPercentText NOTIFY progressChanged)
    Q_PROPERTY(QString progressTitle READ progressTitle NOTIFY progressChanged)

    // The update dialog shown: "", "upToDate", "updateAvailable", "updateSuccess", "updateFailed",
    // "validationFailed", "error", "dualModeSuccess" or "dualModeFailed".
    Q_PROPERTY(QString updateDialog READ updateDialog NOTIFY stateChanged)
    Q_PROPERTY(QString updateDialogMessage READ updateDialogMessage NOTIFY stateChanged)
    Q_PROPERTY(QString updateDialogVersion READ updateDialogVersion NOTIFY stateChanged)
    // The hint lines of the update's and the recovery's error dialogs; empty: no hint.
    Q_PROPERTY(QString updateErrorHint READ updateErrorHint NOTIFY deviceOrStateChanged)
    Q_PROPERTY(QString recoveryErrorHint READ recoveryErrorHint NOTIFY deviceOrStateChanged)
    // True while any overlay shows: the page beneath takes neither clicks nor keys.
    Q_PROPERTY(bool isPageCovered READ isPageCovered NOTIFY coverChanged)
    Q_PROPERTY(bool showsHIDDropStop READ showsHIDDropStop NOTIFY stateChanged)

    Q_PROPERTY(bool showRecoveryConfirm READ showRecoveryConfirm NOTIFY stateChanged)
    Q_PROPERTY(QVariant recoveryProgress READ recoveryProgressValue NOTIFY stateChanged)
    Q_PROPERTY(double recoveryFraction READ recoveryFraction NOTIFY stateChanged)
    Q_PROPERTY(QString recoveryPercentText READ recoveryPercentText NOTIFY stateChanged)
    Q_PROPERTY(QString recoveryPhase READ recoveryPhase NOTIFY stateChanged)
    // The recovery card's title: the phase, or "Recovery in progress..." while there is none.
    Q_PROPERTY(QString recoveryTitle READ recoveryTitle NOTIFY stateChanged)
    // "", "success" or "failure".
    Q_PROPERTY(QString recoveryResult READ recoveryResultKind NOTIFY stateChanged)
    Q_PROPERTY(QString recoveryResultMessage READ recoveryResultMessage NOTIFY stateChanged)
    Q_PROPERTY(bool isDualModeRecovery READ isDualModeRecovery NOTIFY stateChanged)
    Q_PROPERTY(QVariant postFormatRetryMessage READ postFormatRetryMessageValue NOTIFY stateChanged)

public:
    struct Services {
        FirmwareAPIClient* client = nullptr;
        FirmwareHeaderKey headerKey;
        PrivateWorkFolder* workFolder = nullptr;
        // What writing to the device volume needs: the dual-mode storage hand-over, what is mounted
        // where, the volume's free blocks, its flush and its eject.
        StorageAccessCoordinator* coordinator = nullptr;
        PinnedVolume::MountProbe mountProbe;
        UpdateFiles::StatVolume statVolume;
        UpdateFiles::VolumeFlush flushVolume;
        VolumeEjector* ejector = nullptr;
    };
    // The application's version and build number; either may be empty.
    struct BundleInfo {
        QString shortVersion;
        QString build;
    };
    using Log = std::function<void(const QString&)>;

    // The recovery card creeps towards this and never reaches it.
    static constexpr double recoveryCreepLimit = 0.88;

    explicit FirmwareDashboardModel(QObject* parent = nullptr);
    ~FirmwareDashboardModel() override;

    DashboardEnvironment* environment() const { return m_environment; }
    void setEnvironment(DashboardEnvironment* environment);
    PageHost* dashboard() const { return m_dashboard; }
    // The dashboard owns the one "firmware operation running" flag; the page writes it there.
    void setDashboard(PageHost* dashboard);

    // What the environment hands in, one by one (tests).
    void setDevices(HIDDeviceManager* hid, USBDeviceManager* usb);
    void setFirmwareUpdateManager(FirmwareUpdateManager* manager);
    void setServices(Services services) { m_services = services; }
    void setBundleInfo(BundleInfo info);

    bool showsDeviceContent() const;
    QString firmwareVersionText() const;
    QString appVersionText() const;
    bool offersUpdate() const;
    bool isCheckingUpdate() const { return m_isCheckingUpdate; }
    bool isOperationInProgress() const { return operation().isRunning(); }
    // The dashboard's flag, or the page's own while it has no dashboard (tests).
    FirmwareOperation& operation() const { return m_dashboard ? m_dashboard->firmwareOperation() : *m_ownOperation; }
    QString contentStateDescription() const;

    std::optional<double> firmwareUpdateProgress() const { return m_firmwareUpdateProgress; }
    QVariant firmwareUpdateProgressValue() const;
    QString firmwareUpdatePhase() const { return m_firmwareUpdatePhase; }
    double progressFraction() const;
    QString progressPercentText() const;
    QString progressTitle() const;

    const std::optional<FirmwareUpdateState>& firmwareUpdateState() const { return m_firmwareUpdateState; }
    QString updateDialog() const;
    QString updateDialogMessage() const;
    QString updateDialogVersion() const;
    QString updateErrorHint() const;
    QString recoveryErrorHint() const;
    bool isPageCovered() const;
    bool showsHIDDropStop() const { return m_showsHIDDropStop; }

    bool showRecoveryConfirm() const { return m_showRecoveryConfirm; }
    std::optional<double> recoveryProgress() const { return m_recoveryProgress; }
    QVariant recoveryProgressValue() const;
    double recoveryFraction() const;
    QString recoveryPercentText() const;
    QString recoveryPhase() const { return m_recoveryPhase; }
    QString recoveryTitle() const;
    QString recoveryResultKind() const;
    QString recoveryResultMessage() const { return m_recoveryResult ? m_recoveryResult->message : QString(); }
    bool isDualModeRecovery() const { return m_isDualModeRecovery; }
    std::optional<QString> postFormatRetryMessage() const { return m_postFormatRetryMessage; }
    QVariant postFormatRetryMessageValue() const;
    const std::shared_ptr<HIDDropMonitor>& hidDropMonitor() const { return m_hidDropMonitor; }

    // The card's buttons and the dialogs' actions.
    Q_INVOKABLE void checkForFirmwareUpdate();
    Q_INVOKABLE void updateNow();
    Q_INVOKABLE void dismissUpdateDialog();
    Q_INVOKABLE void acceptUpdateAvailable();
    Q_INVOKABLE void closeUpdateFailure();
    Q_INVOKABLE void openRecovery();
    Q_INVOKABLE void cancelRecovery();
    Q_INVOKABLE void confirmRecovery();
    Q_INVOKABLE void closeRecoveryResult();
    Q_INVOKABLE void resolvePostFormatRetry(bool retry);

    // Starts an update of the device to info, unless an operation runs already.
    void startFirmwareUpdate(const FirmwareInfo& info);
    QCoro::Task<> checkForUpdate();
    QCoro::Task<> runFirmwareUpdate(FirmwareInfo info, CancelToken token);

    // The device's half of an update whose files are prepared (progress 0.7): the dual-mode path
    // and the older device's OTA path. Both end in the page's state and never fail.
    QCoro::Task<> runDualModeUpdate(PreparedFirmwareUpdate update, std::shared_ptr<HIDDropMonitor> monitor, Log log);
    QCoro::Task<> runLegacyOtaUpdate(PreparedFirmwareUpdate update, std::shared_ptr<HIDDropMonitor> monitor, Log log);
    // The monitor that the next HID drop trips (the update run arms its own; tests arm one).
    void watchHIDDrops(std::shared_ptr<HIDDropMonitor> monitor) { m_hidDropMonitor = std::move(monitor); }

    // The HID link dropped: stops the running operation.
    void handleHIDDropDuringOperation();
    void handleHIDConnectedChange(bool connected);
    void handleUSBConnectedChange(bool connected);

    // The copy's (done, total) reports, from any thread, as the card's phase "base (done/total)"
    // and progress 0.72 + 0.23 × done / total; a report that arrives after endProgressReports() or
    // after the update ended (no progress) changes nothing.
    std::function<void(int, int)> copyProgressReporter(const QString& base);
    // Parks the recovery until the user answers the post-format prompt: true retries the copy.
    ReplySlot<bool>::Ticket promptPostFormatRetry(const QString& message);
    // Keeps the recovery card moving while a long step reports nothing; ends when token is
    // cancelled or the card is gone.
    QCoro::Task<> creepRecoveryProgress(CancelToken token);
    void reportRecoveryDownloadProgress(double fraction);
    void setRecoveryProgress(std::optional<double> progress);

    // A dual-mode device, or one on firmware 3 or later, takes the dual-mode path; a device whose
    // version is not known counts as older.
    static PreparedFirmwareUpdate::Path devicePathFor(bool isDualMode, const std::optional<QString>& hidVersion);
    // The U1 text.
    static QString updateDisconnectedMessage();
    // --- device recovery (FirmwareDashboardRecovery.cpp)
    // Confirms the recovery prompt and starts the recovery, unless an operation runs already.
    void startRecovery();
    QCoro::Task<> runRecovery(CancelToken token);
    // The recovery's failure texts R1 to R4; the code suffix is never translated.
    static QString recoveryDisconnectedMessage();
    static QString recoveryFormatFailedMessage();
    static QString recoveryStorageNotBackMessage();
    static QString recoveryStorageLostMessage();
    // R3 for an erase whose volume did not come back, R2 for every other erase failure.
    static QString formatFailureMessage(const FormatError& error);
    // The copy phase's (done, total) reports, from any thread, as "text (done/total)" and progress
    // 0.9 + 0.09 × done / total; reports that arrive after the recovery ended change nothing.
    std::function<void(int, int)> recoveryCopyReporter(const QString& text);
    static constexpr int recoveryMountPauses = 30;
    static constexpr int recoveryFormatAttempts = 3;
    static constexpr int recoveryRemountPolls = 30;

    // "[FWUpdate] +12.3s text": the seconds since start on the application clock.
    static void logFWUpdate(const QString& text, Nanos start);

Q_SIGNALS:
    void dependenciesChanged();
    void deviceChanged();
    void offerChanged();
    void stateChanged();
    void progressChanged();
    void deviceOrStateChanged();
    void coverChanged();

private:
    friend class DualModeUpdateRun;
    friend class LegacyOTAUpdateRun;
    struct RunFiles;

    // What a run reads of the page when it starts; it keeps them for its whole length.
    struct RunDevices {
        QPointer<HIDDeviceManager> hid;
        QPointer<USBDeviceManager> usb;
        QPointer<FirmwareUpdateManager> manager;
        Services services;
    };
    RunDevices runDevices() const { return { m_hid, m_usb, m_manager, m_services }; }
    // The end of an update run on the card: no late progress report, no bar, the outcome shown.
    void showUpdateOutcome(FirmwareUpdateState state);

    bool stopIfHIDDroppedDuringUpdate(const HIDDropMonitor& monitor, const Log& log);
    QCoro::Task<> updateSteps(FirmwareInfo info, CancelToken token, std::shared_ptr<HIDDropMonitor> monitor,
        std::shared_ptr<RunFiles> files, Nanos start);
    void endRun(const std::shared_ptr<RunFiles>& files, const std::shared_ptr<HIDDropMonitor>& monitor);
    void failRun(const Log& log, const QString& line, FirmwareUpdateState state);
    // Progress of the running phase that reaches the GUI thread as base + fraction × span; reports
    // that arrive after their phase ended change nothing.
    std::function<void(double)> progressReporter(double base, double span);
    void endProgressReports() { ++m_reportEpoch; }

    void setOperationInProgress(bool running);
    // --- device recovery (FirmwareDashboardRecovery.cpp)
    struct RecoveryFiles;
    bool stopIfHIDDroppedDuringRecovery(const HIDDropMonitor& monitor);
    QCoro::Task<> recoverySteps(
        CancelToken token, std::shared_ptr<HIDDropMonitor> monitor, std::shared_ptr<RecoveryFiles> files);
    // The unpacked recovery data's folder, or the text of why it could not be had.
    QCoro::Task<std::expected<QString, QString>> fetchRecoveryData(QString runFolder, CancelToken token);
    std::function<void(double)> recoveryProgressReporter(double base, double span);
    QCoro::Task<std::expected<void, FormatError>> formatStorageWithRetries(std::shared_ptr<HIDDropMonitor> monitor);
    QCoro::Task<std::optional<QString>> ensureStorageStillPresent(
        std::optional<QString> mountPoint, bool dualMode, bool settle);
    // A copy onto the erased volume failed: the progress ends, and once the volume has had time to
    // settle, the text of why the recovery cannot go on when it has gone meanwhile.
    QCoro::Task<std::optional<QString>> storageLostAfterFailedCopy(std::optional<QString> mountPoint, bool dualMode);
    // What follows a failed copy of the recovery payload (its message): the run stops (the page has
    // gone, or stopped() said so), the user has the copy tried again, or the recovery fails with
    // the text given.
    struct AfterFailedCopy {
        enum class Next { stop, retry, fail };
        Next next = Next::stop;
        QString failure;
    };
    QCoro::Task<AfterFailedCopy> judgeFailedCopy(
        std::optional<QString> mountPoint, bool dualMode, QString message, std::function<bool()> stopped);
    // The recovery went through: the card shows it complete for a moment, then the result. False
    // when the page has gone meanwhile.
    QCoro::Task<bool> showRecoverySuccess();
    QCoro::Task<std::optional<QString>> copyRecoveryPayload(QString recoveryData, QString mountPoint,
        PreparedLanguagePack pack, bool dualMode, std::function<bool()> shouldStop);
    QCoro::Task<> runLegacyRecovery(QString recoveryData, PreparedLanguagePack pack);
    QCoro::Task<> runDualModeRecovery(
        QString recoveryData, PreparedLanguagePack pack, std::shared_ptr<HIDDropMonitor> monitor);
    // Cmd0B: (acknowledged, timed out).
    QCoro::Task<std::pair<bool, bool>> sendRecoveryEnd();
    bool isStoragePresent(const QString& mountPoint) const;
    void setRecoveryPhase(const QString& phase);
    void setRecoveryResult(bool success, const QString& message = {});
    void endRecoveryProgress();

    void setFirmwareUpdateProgress(std::optional<double> progress);
    void setFirmwareUpdatePhase(const QString& phase);
    void setFirmwareUpdateState(std::optional<FirmwareUpdateState> state);
    void setShowsHIDDropStop(bool shows);
    void answerPostFormatRetry(bool retry);
    void logContentState();
    void connectDevices();

    QPointer<DashboardEnvironment> m_environment;
    QPointer<PageHost> m_dashboard;
    QPointer<HIDDeviceManager> m_hid;
    QPointer<USBDeviceManager> m_usb;
    QPointer<FirmwareUpdateManager> m_manager;
    Services m_services;
    FirmwareOperation* m_ownOperation = new FirmwareOperation(this);
    BundleInfo m_bundle;
    QString m_loggedContentState;

    bool m_showRecoveryConfirm = false;
    std::optional<double> m_recoveryProgress;
    QString m_recoveryPhase;
    struct RecoveryResult {
        bool success = false;
        QString message; // the failure's text
    };
    std::optional<RecoveryResult> m_recoveryResult;
    bool m_isDualModeRecovery = false;
    std::optional<QString> m_postFormatRetryMessage;
    ReplySlot<bool> m_postFormatRetry;
    bool m_isCheckingUpdate = false;
    std::optional<FirmwareUpdateState> m_firmwareUpdateState;
    std::optional<double> m_firmwareUpdateProgress;
    QString m_firmwareUpdatePhase;
    std::shared_ptr<CancellationSource> m_operationTask;
    std::shared_ptr<HIDDropMonitor> m_hidDropMonitor;
    bool m_showsHIDDropStop = false;
    quint64 m_reportEpoch = 0;
    quint64 m_recoveryEpoch = 0;
    std::optional<PinnedVolume> m_recoveryVolume; // the erased volume the recovery writes to
};

} // namespace korvel
