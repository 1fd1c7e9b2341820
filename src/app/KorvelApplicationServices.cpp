/*
 * Builds the application's services lazily: each accessor tests its member, creates the object
 * when the member is still null, and afterwards returns that same object. An accessor reaches what
 * it depends on through the other accessors, so asking for one service builds the chain beneath
 * it. Some accessors also fill side members, such as m_network and m_authClient, which have no
 * accessor here; code that dereferences those must first call the accessor that makes them. The
 * tests take no lock and many objects become children of the application, so first calls belong on
 * its thread.
 */
#include "app/KorvelApplication.h"

#include "account/AppleWebSignInManager.h"
#include "account/AuthAPIClient.h"
#include "account/AuthManager.h"
#include "account/GoogleAuthManager.h"
#include "account/KeychainSecretStore.h"
#include "account/SessionTokenStore.h"
#include "account/screens/AccountServices.h"
#include "app/AppLaunchDelegate.h"
#include "app/DeviceBackends.h"
#include "app/SystemServices.h"
#include "app/window/AppAlerts.h"
#include "app/window/LoginItemManager.h"
#include "core/Log.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/VolumeWriteOracle.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareAPIClient.h"
#include "firmware/FirmwareUpdateManager.h"
#include "firmware/FirmwareValidation.h"
#include "net/FileDownloader.h"
#include "net/NetworkReachability.h"
#include "net/ServerConnection.h"
#include "pagekit/DesktopURLOpener.h"
#include "platform/linux/InotifyFolderTreeWatch.h"
#include "platform/linux/XDGAutostartLoginItem.h"
#include "update/AppUpdateInstaller.h"
#include "update/AppUpdateManager.h"
#include "update/ReleaseSignature.h"
#include "update/UpdateDownloader.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>

#include <memory>
#include <optional>

// The services the application builds on first use, each from the ones it needs.
namespace korvel {

ServerConnection& KorvelApplication::serverConnection()
{
    if (!m_server) {
        // The only place here that creates the network manager. As a child it is deleted at the
        // latest by the QObject base destructor, which runs after the unique_ptr members that
        // refer to it are gone.
        m_network = new QNetworkAccessManager(this);
        m_server = std::make_unique<ServerConnection>(
            *m_network, ServerAddresses { m_config.productionBaseAddress, m_config.stagingBaseAddress });
    }
    return *m_server;
}

SessionTokenStore& KorvelApplication::sessionTokens()
{
    if (!m_tokens) {
        // The secret store comes first because the token store is built on it. Its member is also
        // declared earlier, so it is destroyed later.
        m_keychain = std::make_unique<KeychainSecretStore>(m_config.keychainService);
        m_tokens = std::make_unique<SessionTokenStore>(*m_keychain);
    }
    return *m_tokens;
}

AuthManager& KorvelApplication::authManager()
{
    if (!m_auth) {
        // Made together with the manager, so m_authClient is null until authManager() has run
        // once; accountServices() relies on this.
        m_authClient = std::make_unique<AuthAPIClient>(serverConnection());
        m_auth = new AuthManager(sessionTokens(), *m_authClient, this);
    }
    return *m_auth;
}

GoogleAuthManager& KorvelApplication::googleAuth()
{
    if (!m_googleAuth) {
        // Called for its effect, with the result dropped: when Google sign-in is the first service
        // used, m_network is still null and the dereference below would fail.
        serverConnection(); // the shared network access
        m_googleAuth = std::make_unique<GoogleAuthManager>(
            GoogleAuthManager::Config { m_config.googleClientId, m_config.googleClientSecret,
                m_config.googleAuthorizationEndpoint, m_config.googleTokenEndpoint },
            *m_network, browser());
    }
    return *m_googleAuth;
}

AppleWebSignInManager& KorvelApplication::appleSignIn()
{
    if (!m_appleSignIn) {
        m_appleSignIn = std::make_unique<AppleWebSignInManager>(
            AppleWebSignInManager::Config { m_config.appleAuthorizationEndpoint, m_config.appleClientId },
            serverConnection(), browser());
    }
    return *m_appleSignIn;
}

AccountServices& KorvelApplication::accountServices()
{
    if (!m_accountServices) {
        // Fetched in a statement of its own because this call fills m_authClient. As an argument
        // beside *m_authClient it could be evaluated second, since C++ leaves the order of
        // arguments open.
        AuthManager& auth = authManager();
        m_accountServices = new AccountServices(auth, *m_authClient, googleAuth(), appleSignIn(), this);
    }
    return *m_accountServices;
}

DeviceBackends& KorvelApplication::deviceBackends()
{
    if (!m_backends) {
        m_backends = m_options.simulatedDevice
            ? DeviceBackends::simulated(m_options.simulatedVolume.value_or(defaultSimulatedVolume()),
                m_options.simulatedFirmware, m_options.simulatedCapacity)
            : DeviceBackends::system();
        // The set-up below depends on the backends having a simulated device, and runs once, when
        // they are created.
        if (SimulatedDevice* device = m_backends->simulatedDevice()) {
            for (const auto& [command, count] : m_options.simulatedUnanswered)
                device->dropNextReplies(command, count);
            device->setVolumeReadable(!m_options.simulatedUnreadableVolume);
            // The simulated device reads the version of the update.bin it receives as the real one
            // does: from the header, with the configured key.
            device->otaKnobs().readEmbeddedVersion
                = [key = FirmwareHeaderKey::fromConfig(m_config)](const QByteArray& file) -> std::optional<QString> {
                const auto header = decryptFirmwareHeader(file, key);
                // A file whose header does not decrypt has no version to report, which the empty
                // optional says.
                if (!header)
                    return std::nullopt;
                return embeddedFirmwareVersion(*header);
            };
            // Anything written to the volume while the device owned it is a fault worth a line.
            const QString volume = m_options.simulatedVolume.value_or(defaultSimulatedVolume());
            m_volumeOracle
                = std::make_unique<VolumeWriteOracle>(*device, std::make_unique<InotifyFolderTreeWatch>(volume));
            connect(m_volumeOracle.get(), &VolumeWriteOracle::flaggedChange, this,
                [](const VolumeWriteOracle::Change& change) {
                    log::tagged("Oracle",
                        QStringLiteral("%1 %2 while the device owned its storage")
                            .arg(change.event, log::outside(change.path)));
                });
        }
    }
    return *m_backends;
}

USBDeviceManager& KorvelApplication::usbManager()
{
    // Both arguments go through deviceBackends(), so whichever is evaluated first builds the
    // backends and the other finds them ready.
    if (!m_usb)
        m_usb = new USBDeviceManager(deviceBackends().usbScanBackend(), deviceBackends().volumeEraser(), this);
    return *m_usb;
}

HIDDeviceManager& KorvelApplication::hidManager()
{
    // Uses the same backends as the USB manager, so both are either simulated or real.
    if (!m_hid)
        m_hid = new HIDDeviceManager(&deviceBackends().hidTransport(), this);
    return *m_hid;
}

URLOpener& KorvelApplication::browser()
{
    if (!m_browser)
        m_browser = std::make_unique<DesktopURLOpener>();
    return *m_browser;
}

AppUpdateManager& KorvelApplication::updateManager()
{
    if (!m_update) {
        // Taken before the downloader is built, because this call makes sure that m_network
        // exists.
        ServerConnection& server = serverConnection();
        m_updateDownloader = std::make_unique<UpdateDownloader>(*m_network);
        AppUpdateInstaller::Settings install;
        install.rules.trustedKeys = decodeReleaseKeys(m_config.updateTrustedKeys);
        install.rules.runningVersion = currentAppVersion();
        // Read once, here: a path set after the first call no longer reaches the installer.
        install.executablePath = installedExecutable();
        m_updateInstaller = std::make_unique<AppUpdateInstaller>(
            std::move(install), SystemServices::shared().workFolder(), [this](const QString& executable) {
                // Drops the program name and keeps the options: "korvel --simulated-device" hands
                // on just "--simulated-device". The delegate's result goes back to the installer.
                return m_delegate->relaunch(executable, QCoreApplication::arguments().mid(1));
            });
        m_update = new AppUpdateManager(
            server, *m_updateDownloader, SystemServices::shared().workFolder(), m_updateInstaller.get(), this);
    }
    return *m_update;
}

FirmwareAPIClient& KorvelApplication::firmwareAPIClient()
{
    if (!m_firmwareClient) {
        ServerConnection& server = serverConnection();
        // Built from the bottom up, reachability, downloader, client, as each takes the one
        // before. The members are declared in the same order, so destruction runs the other way
        // round.
        m_reachability = std::make_unique<SystemNetworkReachability>();
        m_downloader = std::make_unique<FileDownloader>(*m_network, *m_reachability);
        m_firmwareClient = std::make_unique<FirmwareAPIClient>(
            server, sessionTokens(), *m_downloader, SystemServices::shared().workFolder());
    }
    return *m_firmwareClient;
}

FirmwareUpdateManager& KorvelApplication::firmwareUpdateManager()
{
    if (!m_firmwareUpdate) {
        // The manager gets a function instead of the client, so the client and its downloader are
        // not built until the first query for a version.
        m_firmwareUpdate = new FirmwareUpdateManager(
            [this](std::optional<QString> version) { return firmwareAPIClient().latestFirmware(std::move(version)); },
            this);
    }
    return *m_firmwareUpdate;
}

LoginItemManager& KorvelApplication::loginItem()
{
    if (!m_loginItem) {
        // Uses the running program's path, so setInstalledExecutable() has no effect on the login
        // item.
        m_loginItemService = std::make_unique<XDGAutostartLoginItem>(AppLaunchDelegate::runningExecutable());
        // A demo on the simulated device leaves the user's login alone.
        m_loginItem = new LoginItemManager(*m_loginItemService, m_settings,
            m_options.simulatedDevice ? LoginItemManager::Changes::refused : LoginItemManager::Changes::allowed, this);
    }
    return *m_loginItem;
}

StorageAccessCoordinator& KorvelApplication::storageCoordinator()
{
    auto& coordinator = m_coordinator ? *m_coordinator : SystemServices::shared().storageCoordinator();
    // A flag is needed because m_coordinator stays null when the shared coordinator is used. It is
    // set once for whichever coordinator came first, so one swapped in later would not receive the
    // alerts.
    if (!m_coordinatorPrepared) {
        coordinator.setQuitAlerts(m_alerts);
        m_coordinatorPrepared = true;
    }
    return coordinator;
}

} // namespace korvel
