#include "app/KorvelApplication.h"

#include "account/AppleWebSignInManager.h"
#include "account/AuthAPIClient.h"
#include "account/AuthManager.h"
#include "account/DeviceInfoUploader.h"
#include "account/FeedbackAPIClient.h"
#include "account/GoogleAuthManager.h"
#include "account/KeychainSecretStore.h"
#include "account/SessionTokenStore.h"
#include "account/screens/AccountServices.h"
#include "app/AppLaunchDelegate.h"
#include "app/DeviceBackends.h"
#include "app/ShutdownMonitor.h"
#include "app/SystemServices.h"
#include "app/session/SessionKeeper.h"
#include "app/window/AppAlerts.h"
#include "app/window/DesktopMainWindow.h"
#include "app/window/LoginItemManager.h"
#include "app/window/MainWindowShell.h"
#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "dashboard/DashboardServices.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/VolumeWriteOracle.h"
#include "device/storage/HIDDeviceStorageLink.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/storage/USBDeviceStorageLink.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareAPIClient.h"
#include "firmware/FirmwareUpdateManager.h"
#include "firmware/FirmwareValidation.h"
#include "firmware/page/FirmwarePageServices.h"
#include "media/library/MediaPageServices.h"
#include "media/write/ImportHistoryStore.h"
#include "net/FileDownloader.h"
#include "net/NetworkReachability.h"
#include "net/ServerConnection.h"
#include "pagekit/DesktopURLOpener.h"
#include "platform/linux/LinuxTrayHostWatch.h"
#include "platform/linux/LogindClient.h"
#include "platform/linux/QtPositioningLocationBackend.h"
#include "platform/linux/SyncfsVolumeFlusher.h"
#include "platform/linux/TerminationSignals.h"
#include "platform/linux/XDGAutostartLoginItem.h"
#include "update/AppReplacement.h"
#include "update/AppUpdateInstaller.h"
#include "update/AppUpdateManager.h"
#include "update/UpdateDownloader.h"
#include "update/pages/UpdatePageServices.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSessionManager>
#include <QStandardPaths>

#include <memory>
#include <optional>

namespace korvel {

namespace {

#if QT_CONFIG(sessionmanager)
QCoro::Task<> keepAnswer(QCoro::Task<bool> question, std::shared_ptr<std::optional<bool>> answer)
{
    answer->emplace(co_await std::move(question));
}
#endif

QCoro::Task<> restoreStoredSession(QPointer<AuthManager> auth)
{
    co_await auth->restore();
    if (auth)
        log::tagged("Launch",
            auth->isAuthenticated() ? QStringLiteral("stored session restored: signed in")
                                    : QStringLiteral("stored session restored: signed out"));
}

} // namespace

KorvelApplication::KorvelApplication(
    AppOptions options, SingleInstance::Environment instanceEnvironment, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_alerts(new AppAlerts(this))
    , m_delegate(new AppLaunchDelegate(
          [this]() -> StorageAccessCoordinator& { return storageCoordinator(); }, *m_alerts, this))
    , m_singleInstance(new SingleInstance(std::move(instanceEnvironment), this))
    , m_config(AppConfig::load())
{
    // A later copy that meets this one while it quits waits for its end instead of leaving nothing.
    connect(m_delegate, &AppLaunchDelegate::quittingChanged, m_singleInstance, &SingleInstance::setQuitting);
}

KorvelApplication::~KorvelApplication()
{
    // A request still under way would leave the coroutine waiting on it suspended for good once
    // the network manager drops its reply.
    endPendingRequests();
    // The window reads the state objects: it goes first; the managers speak to the device
    // through the backends: they go before those.
    delete m_shell;
    m_shell = nullptr;
    // The signed-in user's objects speak to the device through the managers.
    delete m_sessions;
    m_sessions = nullptr;
    // A keyring call still waiting (the restore of a keyring that does not answer) ends now, while
    // the session and the token store it returns to still exist.
    if (m_keychain)
        m_keychain->close();
    // The coordinator may outlive this object (one per process): it lets go of the links first.
    if (m_hidStorageLink)
        storageCoordinator().detach();
    delete m_hidStorageLink;
    delete m_usbStorageLink;
    delete m_hid;
    m_hid = nullptr;
    delete m_usb;
    m_usb = nullptr;
    delete m_loginItem;
    m_loginItem = nullptr;
    m_backends.reset();
    delete m_accountServices;
    m_accountServices = nullptr;
    // The session's requests may still be under way; it goes before the stores it uses.
    delete m_auth;
    m_auth = nullptr;
}

int KorvelApplication::endPendingRequests()
{
    if (!m_network)
        return 0;
    int ended = 0;
    // A waiter that ends may send one more request (a fallback address, the next step): those end
    // too, up to a bound.
    for (int round = 0; round < 8; ++round) {
        int endedNow = 0;
        const auto replies = m_network->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
        for (const QPointer<QNetworkReply> reply : replies) {
            if (reply && reply->isRunning()) {
                reply->abort();
                ++endedNow;
            }
        }
        if (endedNow == 0)
            break;
        ended += endedNow;
    }
    if (ended > 0)
        log::tagged("App", QStringLiteral("ended %1 pending request(s) at close").arg(ended));
    return ended;
}

int KorvelApplication::pendingRequests() const
{
    return m_network ? int(m_network->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly).size()) : 0;
}

int KorvelApplication::requestsUnderWay() const
{
    int running = 0;
    if (m_network) {
        for (const QNetworkReply* reply : m_network->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
            running += reply->isRunning() ? 1 : 0;
    }
    // Firmware, language-pack and recovery downloads run on the downloader's own thread.
    return running + (m_downloader ? m_downloader->transfersUnderWay() : 0);
}

QCoro::Task<bool> KorvelApplication::enforceSingleInstance()
{
    const auto outcome = co_await m_singleInstance->enforce(m_options.waitForPid, m_options.launchedAtLogin);
    co_return outcome == SingleInstance::Outcome::proceed;
}

bool KorvelApplication::finishLaunching()
{
    m_delegate->detectLaunchAtLogin(m_options.launchedAtLogin);
    applyDesktopIdentity();
    removeLeftoversOfEndedRuns();

    connect(m_delegate, &AppLaunchDelegate::terminate, this, [] { QCoreApplication::exit(0); });

    m_signals = new TerminationSignals(this);
    connect(m_signals, &TerminationSignals::terminationRequested, this,
        [this](int signal) { m_delegate->requestQuitBySignal(TerminationSignals::name(signal)); });
    m_signals->install();

#if QT_CONFIG(sessionmanager)
    // The desktop session's log-out: the session manager goes on once this handler returns, and
    // the display goes with the session, so the quit is carried out here, events delivered until
    // it has been decided. No event loop of its own: the quit's exit() would end that one before
    // the answer. (saveStateRequest also comes for mere checkpoints of the session: it quits
    // nothing.)
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(
            gui, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager& manager) {
                auto answer = std::make_shared<std::optional<bool>>();
                keepAnswer(sessionEnding(), answer);
                while (!answer->has_value())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                if (!**answer)
                    manager.cancel();
            },
            Qt::DirectConnection);
    }
#endif

    m_shutdown = new ShutdownMonitor(SystemServices::shared().logind(), SystemServices::shared().logind(), this);
    connect(m_shutdown, &ShutdownMonitor::shutdownRequested, this,
        [this] { m_delegate->requestQuit(QStringLiteral("shutdown")); });
    // A refused or cancelled quit must not hold the shutdown up any longer.
    connect(m_delegate, &AppLaunchDelegate::quitCancelled, m_shutdown, &ShutdownMonitor::releaseDelay);
    m_shutdown->start();

    // The session the previous run stored is read while the window opens on a plain background:
    // the keyring may be slow to answer, and a quit meanwhile must find the window's event loop.
    restoreStoredSession(&authManager());

    // The window content reads these in this order; the tray menu then reads the login item.
    MainWindowShell::Environment env;
    env.auth = &authManager();
    env.usbManager = &usbManager();
    env.hidManager = &hidManager();
    env.updateManager = &updateManager();
    env.firmwareUpdateManager = &firmwareUpdateManager();
    env.attachStorage = [this] {
        if (!m_hidStorageLink) {
            m_hidStorageLink = new HIDDeviceStorageLink(hidManager());
            m_usbStorageLink = new USBDeviceStorageLink(usbManager());
        }
        storageCoordinator().attach(*m_hidStorageLink, *m_usbStorageLink);
    };
    env.setWindowVisible = [this](bool visible) { storageCoordinator().setWindowVisible(visible); };
    env.alerts = m_alerts;
    env.quit = [this] { m_delegate->requestQuit(QStringLiteral("Quit")); };
    env.launchedAtLogin = m_delegate->launchedAtLogin();
    env.simulatedDevice = m_options.simulatedDevice ? deviceBackends().simulatedDevice() : nullptr;
    env.trayIcon = trayLabelImage();
    env.trayHosts = m_trayHosts ? m_trayHosts : new LinuxTrayHostWatch(QDBusConnection::sessionBus(), this);
    env.loginItem = &loginItem();
    m_deviceUploader = std::make_unique<DeviceInfoUploader>(serverConnection());
    m_feedbackClient = std::make_unique<FeedbackAPIClient>(serverConnection(), sessionTokens());
    m_updatePages = new UpdatePageServices(UpdatePageServices::Objects {
                                               .updates = &updateManager(),
                                               .auth = &authManager(),
                                               .server = &serverConnection(),
                                               .browser = &browser(),
                                               .feedbackClient = m_feedbackClient.get(),
                                               .hidManager = &hidManager(),
                                               .informationSite = m_config.informationSiteAddress,
                                               .relaunch = [this] { return relaunch(); },
                                               .quit = [this] { m_delegate->requestQuit(QStringLiteral("Quit")); },
                                           },
        this);
    auto* firmwarePage = new FirmwarePageServices(
        FirmwarePageServices::Objects {
            .usbManager = &usbManager(),
            .hidManager = &hidManager(),
            .firmwareUpdateManager = &firmwareUpdateManager(),
            .storageAccess = &storageCoordinator(),
            .firmwareClient = &firmwareAPIClient(),
            .firmwareHeaderKey = FirmwareHeaderKey::fromConfig(m_config),
            .workFolder = &SystemServices::shared().workFolder(),
            .mountProbe = deviceBackends().mountProbe(),
            .volumeBlocks = deviceBackends().volumeBlocks(),
            .flushVolume = &SyncfsVolumeFlusher::flushNow,
            .volumeEjector = deviceBackends().volumeEjector().get(),
        },
        this);
    m_mainWindow = std::make_unique<DesktopMainWindow>([this] { return m_shell && m_shell->hasTray(); });
    m_dashboard = new DashboardServices(
        DashboardServices::Objects {
            .authManager = &authManager(),
            .usbManager = &usbManager(),
            .hidManager = &hidManager(),
            .updateManager = &updateManager(),
            .firmwareUpdateManager = &firmwareUpdateManager(),
            .storageAccess = &storageCoordinator(),
            .mainWindow = m_mainWindow.get(),
            .appIcon = QUrl(QStringLiteral("qrc:/Korvel/images/AppIconColor.svg")),
            .accountServices = &accountServices(),
            .updatePages = m_updatePages,
            .mediaPage = new MediaPageServices(
                MediaPageServices::Objects {
                    .workFolder = &SystemServices::shared().workFolder(),
                    .urlOpener = &DesktopURLOpener::shared(),
                    // The simulated device's folder lies on the computer's disk, which takes any
                    // write: its photos fail beyond its capacity as on a full volume.
                    .volumeSpaceLeft
                    = deviceBackends().simulatedDevice() ? deviceBackends().volumeBlocks() : VolumeSpaceLeft {},
                },
                this),
            .firmwarePage = firmwarePage,
        },
        this);
    // The signed-in user's objects: made now for the session the previous run stored, then at each
    // sign-in, and gone at sign-out.
    m_sessions = new SessionKeeper(authManager(),
        Session::Services {
            .hid = &hidManager(),
            .usb = &usbManager(),
            .storage = &storageCoordinator(),
            .location = new QtPositioningLocationBackend(this),
            .tokens = &sessionTokens(),
            .deviceUploader = m_deviceUploader.get(),
            .feedbackClient = m_feedbackClient.get(),
        },
        this);
    env.dashboard = m_dashboard;
    env.sessions = m_sessions;
    env.accountServices = &accountServices();

    m_shell = new MainWindowShell(std::move(env), this);
    if (!m_shell->load())
        return false;
    connect(m_singleInstance, &SingleInstance::showMainWindowRequested, m_shell,
        [this] { m_shell->showMainWindow(QStringLiteral("second-instance")); });
    // A quit question must never wait on a window nobody can see.
    m_alerts->setBringWindowForward([this] { m_shell->showMainWindow(QStringLiteral("alert")); });
    return true;
}

Session* KorvelApplication::session() const
{
    return m_sessions ? m_sessions->session() : nullptr;
}

QString KorvelApplication::installedExecutable() const
{
    return m_installedExecutable.isEmpty() ? AppLaunchDelegate::runningExecutable() : m_installedExecutable;
}

bool KorvelApplication::relaunch()
{
    return m_delegate->relaunch(installedExecutable(), QCoreApplication::arguments().mid(1));
}

void KorvelApplication::removeLeftoversOfEndedRuns()
{
    // Only this copy of Korvel runs now (the single-instance check is behind us), so nothing
    // staged beside the installation belongs to an install under way. Both are a few unlinks.
    SystemServices::shared().workFolder().removeEndedRuns();
    for (const QString& name : AppReplacement::removeStagedCopies({ installedExecutable() }))
        log::tagged("AppUpdate", QStringLiteral("removed staged copy ") + log::outside(name));
    // The same holds for the import history's copies staged for a batch that never recorded them.
    ImportHistoryFolder(ImportHistoryStore::defaultFolder()).removeLeftovers();
}

QCoro::Task<bool> KorvelApplication::sessionEnding()
{
    return m_delegate->quitAndWait(QStringLiteral("log-out"));
}

QIcon KorvelApplication::trayLabelImage()
{
    const QString resource = QStringLiteral(":/Korvel/images/AppIcon.svg");
    if (QFile::exists(resource)) {
        QIcon icon;
        icon.addFile(resource, QSize(18, 18));
        icon.addFile(resource, QSize(36, 36)); // the same drawing for a doubled pixel ratio
        icon.setIsMask(true); // a template: the panel colours it
        return icon;
    }
    QIcon display = QIcon::fromTheme(QStringLiteral("video-display"));
    return display.isNull() ? QIcon() : display;
}

QIcon KorvelApplication::applicationIcon()
{
    return QIcon(QStringLiteral(":/Korvel/images/AppIconColor.svg"));
}

void KorvelApplication::applyDesktopIdentity()
{
    QGuiApplication::setDesktopFileName(QLatin1StringView(desktopFileName));
    QGuiApplication::setWindowIcon(applicationIcon());
}

QString KorvelApplication::defaultSimulatedVolume()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/com.kvt.qrt4410/simulated-device");
}

} // namespace korvel
