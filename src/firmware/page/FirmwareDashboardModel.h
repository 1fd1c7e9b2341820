#pragma once

#include "firmware/FirmwareHeaderKey.h"
#include "firmware/FirmwareInfo.h"
#include "firmware/page/FirmwarePageServices.h"
#include "firmware/page/FirmwareUpdateState.h"
#include "firmware/run/DeviceRecoveryRun.h"
#include "firmware/run/FirmwareUpdateRun.h"
#include "firmware/run/PinnedVolume.h"
#include "firmware/run/UpdateFiles.h"
#include "pagekit/PageHost.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace korvel {

class FirmwareAPIClient;
class FirmwareUpdateManager;
class HIDDeviceManager;
class PrivateWorkFolder;
class StorageAccessCoordinator;
class USBDeviceManager;
class VolumeEjector;

// The Device page: the firmware version the device reports, the update check, and the firmware
// update and the recovery as the page shows them. The runs themselves (FirmwareUpdateRun,
// DeviceRecoveryRun) do every step; the page starts one, shows its progress and its outcome, and
// holds the one "operation running" flag while it goes. Made with the page and gone with it, and a
// run with it. GUI thread.
class FirmwareDashboardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // What the page works with: the device objects, the firmware server, the work folder and the
    // device volume's services.
    Q_PROPERTY(korvel::FirmwarePageServices* services READ servicesObject WRITE setServices NOTIFY dependenciesChanged)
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

    Q_PROPERTY(UpdateDialog updateDialog READ updateDialog NOTIFY stateChanged)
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
    Q_PROPERTY(RecoveryResult recoveryResult READ recoveryResult NOTIFY stateChanged)
    Q_PROPERTY(QString recoveryResultMessage READ recoveryResultMessage NOTIFY stateChanged)
    Q_PROPERTY(bool isDualModeRecovery READ isDualModeRecovery NOTIFY stateChanged)
    Q_PROPERTY(QVariant postFormatRetryMessage READ postFormatRetryMessageValue NOTIFY stateChanged)

public:
    // The update dialog shown.
    enum class UpdateDialog {
        None,
        UpToDate,
        UpdateAvailable,
        UpdateSuccess,
        UpdateFailed,
        ValidationFailed,
        Error,
        DualModeSuccess,
        DualModeFailed,
    };
    Q_ENUM(UpdateDialog)
    // The recovery's result dialog shown.
    enum class RecoveryResult { None, Success, Failure };
    Q_ENUM(RecoveryResult)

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

    explicit FirmwareDashboardModel(QObject* parent = nullptr);
    ~FirmwareDashboardModel() override;

    FirmwarePageServices* servicesObject() const { return m_servicesObject; }
    void setServices(FirmwarePageServices* services);
    PageHost* dashboard() const { return m_dashboard; }
    // The dashboard owns the one "firmware operation running" flag; the page writes it there.
    void setDashboard(PageHost* dashboard);

    // What the services hand in, one by one (tests).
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
    UpdateDialog updateDialog() const;
    QString updateDialogMessage() const;
    QString updateDialogVersion() const;
    QString updateErrorHint() const;
    QString recoveryErrorHint() const;
    bool isPageCovered() const;
    bool showsHIDDropStop() const { return m_showsHIDDropStop; }
    // A failure of a check, an update or a recovery is shown and waits for the user's button.
    bool showsFailure() const;

    bool showRecoveryConfirm() const { return m_showRecoveryConfirm; }
    std::optional<double> recoveryProgress() const { return m_recoveryProgress; }
    QVariant recoveryProgressValue() const;
    double recoveryFraction() const;
    QString recoveryPercentText() const;
    QString recoveryPhase() const { return m_recoveryPhase; }
    QString recoveryTitle() const;
    RecoveryResult recoveryResult() const;
    QString recoveryResultMessage() const { return m_recoveryResult ? m_recoveryResult->message : QString(); }
    bool isDualModeRecovery() const { return m_isDualModeRecovery; }
    std::optional<QString> postFormatRetryMessage() const { return m_postFormatRetryMessage; }
    QVariant postFormatRetryMessageValue() const;
    // The update or recovery that runs or ran last; none before the first.
    FirmwareUpdateRun* updateRun() const { return m_updateRun.get(); }
    DeviceRecoveryRun* recoveryRun() const { return m_recoveryRun.get(); }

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
    // Confirms the recovery prompt and starts the recovery, unless an operation runs already.
    void startRecovery();

    void handleHIDConnectedChange(bool connected);
    void handleUSBConnectedChange(bool connected);

Q_SIGNALS:
    void dependenciesChanged();
    void deviceChanged();
    void offerChanged();
    void stateChanged();
    void progressChanged();
    void deviceOrStateChanged();
    void coverChanged();

private:
    class UpdateSink;
    class RecoverySink;

    QCoro::Task<> runFirmwareUpdate(FirmwareInfo info);
    QCoro::Task<> runRecovery();
    // The end of an update run on the card: no bar, the outcome shown.
    void showUpdateOutcome(const FirmwareUpdateRun::Outcome& outcome);
    void showRecoveryOutcome(const DeviceRecoveryRun::Outcome& outcome);
    FirmwareUpdateRun::Services updateServices() const;
    DeviceRecoveryRun::Services recoveryServices() const;

    void setOperationInProgress(bool running);
    void setFirmwareUpdateProgress(std::optional<double> progress);
    void setFirmwareUpdatePhase(const QString& phase);
    void setFirmwareUpdateState(std::optional<FirmwareUpdateState> state);
    void setShowsHIDDropStop(bool shows);
    void setRecoveryProgress(std::optional<double> progress);
    void setRecoveryPhase(const QString& phase);
    void setRecoveryResult(bool success, const QString& message = {});
    void logContentState();
    void connectDevices();
    // Tells the dashboard whether a failure is shown.
    void publishFailureShown();

    QPointer<FirmwarePageServices> m_servicesObject;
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
    struct ShownRecoveryResult {
        bool success = false;
        QString message; // the failure's text
    };
    std::optional<ShownRecoveryResult> m_recoveryResult;
    bool m_isDualModeRecovery = false;
    std::optional<QString> m_postFormatRetryMessage;
    bool m_isCheckingUpdate = false;
    std::optional<FirmwareUpdateState> m_firmwareUpdateState;
    std::optional<double> m_firmwareUpdateProgress;
    QString m_firmwareUpdatePhase;
    bool m_showsHIDDropStop = false;
    std::unique_ptr<UpdateSink> m_updateSink;
    std::unique_ptr<RecoverySink> m_recoverySink;
    // Declared last: a run goes before the sinks it shows through.
    std::unique_ptr<FirmwareUpdateRun> m_updateRun;
    std::unique_ptr<DeviceRecoveryRun> m_recoveryRun;
};

} // namespace korvel
