#pragma once

#include "app/AppOptions.h"
#include "app/SingleInstance.h"
#include "core/AppConfig.h"

#include <QCoro/QCoroTask>

#include <QIcon>
#include <QObject>
#include <QSettings>

#include <memory>

class QNetworkAccessManager;

namespace korvel {

class AccountServices;
class AppAlerts;
class AppLaunchDelegate;
class AppleWebSignInManager;
class AppUpdateManager;
class AppUpdateInstaller;
class UpdateDownloader;
class URLOpener;
class UpdatePageServices;
class AuthAPIClient;
class AuthManager;
class DeviceInfoUploader;
class FeedbackAPIClient;
class KeychainSecretStore;
class ServerConnection;
class Session;
class SessionKeeper;
class SessionTokenStore;
class DashboardServices;
class DesktopMainWindow;
class DesktopURLOpener;
class DeviceBackends;
class FileDownloader;
class FirmwareAPIClient;
class FirmwareUpdateManager;
class GoogleAuthManager;
class NetworkReachability;
class HIDDeviceManager;
class HIDDeviceStorageLink;
class LoginItemManager;
class MainWindowShell;
class USBDeviceStorageLink;
class XDGAutostartLoginItem;
class ShutdownMonitor;
class StorageAccessCoordinator;
class TerminationSignals;
class TrayHostWatch;
class USBDeviceManager;
class VolumeWriteOracle;

// The application object: owns the long-lived state objects for the whole run, each created on
// first use, and runs the single-instance check before any of them exists, so that a second copy
// ends before it opens the device.
class KorvelApplication : public QObject {
    Q_OBJECT
public:
    explicit KorvelApplication(AppOptions options,
        SingleInstance::Environment instanceEnvironment = SingleInstance::Environment::system(),
        QObject* parent = nullptr);
    ~KorvelApplication() override;

    // False when another copy runs and this one must end now, with exit status 0.
    QCoro::Task<bool> enforceSingleInstance();
    // The rest of the start, once this copy may run: start-at-login detection, the quit paths
    // (SIGTERM/SIGINT/SIGHUP, the session's log-out, system shutdown), the main window and the
    // tray. False when the window could not be created.
    bool finishLaunching();

    const AppOptions& options() const { return m_options; }

    // The built-in addresses and credentials, from the configuration file.
    const AppConfig& config() const { return m_config; }
    // Requests to the maker's server and the session token, shared by every server client.
    ServerConnection& serverConnection();
    SessionTokenStore& sessionTokens();
    AuthManager& authManager();
    // The one Google and the one Apple sign-in of the run, both in the desktop's browser.
    GoogleAuthManager& googleAuth();
    AppleWebSignInManager& appleSignIn();
    // The account objects the sign-in screen, the reset sheet and the account dialog borrow.
    AccountServices& accountServices();
    USBDeviceManager& usbManager();
    HIDDeviceManager& hidManager();
    AppUpdateManager& updateManager();
    // The desktop's web browser.
    URLOpener& browser();
    FirmwareAPIClient& firmwareAPIClient();
    FirmwareUpdateManager& firmwareUpdateManager();
    LoginItemManager& loginItem();
    // The shared coordinator, with this application's alerts for its quit questions.
    StorageAccessCoordinator& storageCoordinator();
    // A coordinator of its own instead of the shared one (tests); set before anything asks for it.
    void useStorageCoordinator(StorageAccessCoordinator& coordinator) { m_coordinator = &coordinator; }
    // A watch of its own for the desktop's tray instead of the session bus's (tests); set before
    // finishLaunching. Not owned.
    void useTrayHostWatch(TrayHostWatch& watch) { m_trayHosts = &watch; }

    // The desktop session is ending (log-out): the quit that SIGTERM starts, carried out before
    // this returns, so that the storage is back with the device before the session goes. False
    // when the quit was refused (a firmware operation, or "Cancel" during an import).
    QCoro::Task<bool> sessionEnding();

    AppAlerts& alerts() { return *m_alerts; }
    AppLaunchDelegate& launchDelegate() { return *m_delegate; }
    DeviceBackends& deviceBackends();
    // The judge of the simulated device's volume (--simulated-device only; else none).
    VolumeWriteOracle* volumeOracle() const { return m_volumeOracle.get(); }
    MainWindowShell* shell() const { return m_shell; }
    // The signed-in user's session, made by finishLaunching for a stored session and at each
    // sign-in; none while signed out.
    Session* session() const;

    // The installed program that an update of Korvel replaces: the running one unless told
    // otherwise before the update manager is first used (tests install over a copy of their own).
    void setInstalledExecutable(QString path) { m_installedExecutable = std::move(path); }
    QString installedExecutable() const;

    // Starts a new copy of Korvel and quits this one (after an update of itself or a change of
    // the interface language). False when the new copy could not be started: this one goes on.
    bool relaunch();

    // Ends every request to the servers still under way, each as a cancelled transfer, so that the
    // coroutines waiting on them (the start-up update and firmware checks among them) run to their
    // end while everything they use still exists. Runs first when the application closes. Returns
    // how many were under way.
    int endPendingRequests();
    // The requests whose waiting coroutines have not yet ended (a request's reply goes only once
    // its waiter is done).
    int pendingRequests() const;
    // The requests still waiting for their answer, the file downloads' transfers among them.
    int requestsUnderWay() const;

    // The tray's label: the application's template image at 18 × 18, else the theme's display
    // icon, else an empty icon.
    static QIcon trayLabelImage();

    // What the desktop shows for Korvel's windows: the application icon, and the name of the
    // desktop entry (korvel.desktop) that panels and task switchers match them with.
    static constexpr const char* desktopFileName = "korvel";
    static QIcon applicationIcon();
    static void applyDesktopIdentity();

    // The folder that stands in for the simulated device's volume.
    static QString defaultSimulatedVolume();

private:
    // What runs killed or cut short left behind: the work folders of ended runs in the cache, and
    // an interrupted self-update's staged copies beside the installation.
    void removeLeftoversOfEndedRuns();

    AppOptions m_options;
    AppAlerts* m_alerts;
    AppLaunchDelegate* m_delegate;
    SingleInstance* m_singleInstance;
    TerminationSignals* m_signals = nullptr;
    ShutdownMonitor* m_shutdown = nullptr;
    StorageAccessCoordinator* m_coordinator = nullptr;
    bool m_coordinatorPrepared = false;
    QString m_installedExecutable;
    MainWindowShell* m_shell = nullptr;
    TrayHostWatch* m_trayHosts = nullptr;
    // What the dashboard hides on an unplug: the main window, where a tray brings it back.
    std::unique_ptr<DesktopMainWindow> m_mainWindow;
    DashboardServices* m_dashboard = nullptr;
    SessionKeeper* m_sessions = nullptr;
    UpdatePageServices* m_updatePages = nullptr;
    HIDDeviceStorageLink* m_hidStorageLink = nullptr;
    USBDeviceStorageLink* m_usbStorageLink = nullptr;

    AppConfig m_config;
    QNetworkAccessManager* m_network = nullptr;
    std::unique_ptr<ServerConnection> m_server;
    std::unique_ptr<KeychainSecretStore> m_keychain;
    std::unique_ptr<SessionTokenStore> m_tokens;
    std::unique_ptr<AuthAPIClient> m_authClient;
    std::unique_ptr<DesktopURLOpener> m_browser;
    std::unique_ptr<GoogleAuthManager> m_googleAuth;
    std::unique_ptr<AppleWebSignInManager> m_appleSignIn;
    std::unique_ptr<NetworkReachability> m_reachability;
    std::unique_ptr<FileDownloader> m_downloader;
    std::unique_ptr<FirmwareAPIClient> m_firmwareClient;
    std::unique_ptr<UpdateDownloader> m_updateDownloader;
    std::unique_ptr<DeviceInfoUploader> m_deviceUploader;
    std::unique_ptr<FeedbackAPIClient> m_feedbackClient;
    std::unique_ptr<AppUpdateInstaller> m_updateInstaller;

    // State objects, created on first use, in the order the window reads them.
    AuthManager* m_auth = nullptr;
    AccountServices* m_accountServices = nullptr;
    std::unique_ptr<DeviceBackends> m_backends;
    // Watches the simulated device's volume (--simulated-device only); goes before the device.
    std::unique_ptr<VolumeWriteOracle> m_volumeOracle;
    USBDeviceManager* m_usb = nullptr;
    HIDDeviceManager* m_hid = nullptr;
    AppUpdateManager* m_update = nullptr;
    FirmwareUpdateManager* m_firmwareUpdate = nullptr;
    QSettings m_settings;
    std::unique_ptr<XDGAutostartLoginItem> m_loginItemService;
    LoginItemManager* m_loginItem = nullptr;
};

} // namespace korvel
