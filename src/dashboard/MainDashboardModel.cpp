#include "dashboard/MainDashboardModel.h"

#include "account/AuthManager.h"
#include "core/Log.h"
#include "core/Sleep.h"
#include "dashboard/MainWindowHandle.h"
#include "dashboard/SidebarRowsModel.h"
#include "dashboard/StorageGauge.h"
#include "dashboard/UpdateChecks.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareUpdateManager.h"
#include "update/AppUpdateManager.h"

namespace korvel {

namespace {

void logDashboard(const QString& text)
{
    log::tagged("MainDashboardView", text);
}
void logNav(const QString& text)
{
    log::tagged("Nav", text);
}
} // namespace

MainDashboardModel::MainDashboardModel(QObject* parent)
    : QObject(parent)
    , m_rows(new SidebarRowsModel(this))
{
    connect(&firmwareOperation(), &FirmwareOperation::runningChanged, this, [this](bool running) {
        Q_EMIT busyChanged();
        // The forced-update screen waits while a device operation runs.
        if (m_started)
            m_env->updates().setDeviceOperationInProgress(running);
        refreshRows();
    });
    // A failure the device's going left on the page has been read: the check that waited for it
    // goes on, after the current update (the page may be going away right now).
    connect(m_pageHost, &PageHost::showingFailureChanged, this, [this](bool shown) {
        if (shown || !m_warningAwaitsDismissal)
            return;
        post([this] {
            if (!m_warningAwaitsDismissal || m_pageHost->isShowingFailure())
                return;
            m_warningAwaitsDismissal = false;
            if (!m_env->hid().isConnected() && !m_env->usb().isConnected())
                triggerWarning();
        });
    });
}

MainDashboardModel::MainDashboardModel(DashboardServices* services, QObject* parent)
    : MainDashboardModel(parent)
{
    setServices(services);
    start();
}

MainDashboardModel::~MainDashboardModel()
{
    m_disconnectWarningTask.reset();
}

void MainDashboardModel::setServices(DashboardServices* services)
{
    // The objects are the application's for the whole run: the dashboard takes them once.
    if (m_env || !services)
        return;
    m_env = services;
    Q_EMIT servicesChanged();
}

void MainDashboardModel::componentComplete()
{
    // Without its services (a view shown on its own) the dashboard stays inert.
    start();
}

void MainDashboardModel::start()
{
    if (m_started || !m_env)
        return;
    m_started = true;
    m_themeOffered = SidebarRules::isThemeOffered(m_env->hid().firmwareVersion());
    observeServices();
    refreshRows();
    // Bindings may have read these before the services arrived.
    Q_EMIT userNameChanged();
    Q_EMIT storageChanged();
}

void MainDashboardModel::observeServices()
{
    auto& hid = m_env->hid();
    auto& usb = m_env->usb();
    connect(&hid, &HIDDeviceManager::isConnectedChanged, this, [this] {
        // The link came: the device is not storage-only.
        if (m_env->hid().isConnected())
            m_hidLinkSettleTask.reset();
        hidConnectionChanged(m_env->hid().isConnected());
    });
    connect(&hid, &HIDDeviceManager::pairingStateChanged, this, [this] {
        if (m_hidLinkSettleTask.isRunning() && m_env->hid().pairingState() == HIDLinkState::PairingState::failed)
            settleStorageOnly();
    });
    connect(&hid, &HIDDeviceManager::firmwareVersionChanged, this, [this] { hidFirmwareVersionChanged(); });
    connect(&usb, &USBDeviceManager::isConnectedChanged, this,
        [this] { volumeConnectionChanged(m_env->usb().isConnected()); });
    connect(&usb, &USBDeviceManager::volumeAvailableChanged, this, &MainDashboardModel::storageChanged);
    connect(&usb, &USBDeviceManager::volumeTotalChanged, this, &MainDashboardModel::storageChanged);
    connect(&m_env->auth(), &AuthManager::currentUserChanged, this, &MainDashboardModel::userNameChanged);
    connect(&m_env->updates(), &AppUpdateManager::stateChanged, this, &MainDashboardModel::refreshRows);
    connect(&m_env->firmwareUpdates(), &FirmwareUpdateManager::stateChanged, this, &MainDashboardModel::refreshRows);
}

// --- lifecycle

void MainDashboardModel::appear()
{
    if (!m_started)
        return;
    auto& hid = m_env->hid();
    auto& usb = m_env->usb();
    logDashboard(QStringLiteral("onAppear — hid.isConnected=%1, usb.isConnected=%2")
                     .arg(log::boolText(hid.isConnected()), log::boolText(usb.isConnected())));
    openPhotosWhenStorageOnly();
    if (hid.isConnected())
        setHIDReady(true);

    m_env->storageAccess().setOnMediaPage(isMediaPage(m_selected));
}

void MainDashboardModel::disappear()
{
    m_hidLinkSettleTask.reset();
    if (m_started)
        m_env->storageAccess().setOnMediaPage(false);
}

void MainDashboardModel::openPhotosWhenStorageOnly()
{
    const auto& hid = m_env->hid();
    const auto& usb = m_env->usb();
    if (!usb.isConnected() || hid.isConnected())
        return;
    // The volume under the dual-mode product id comes with a HID link that may still be pairing
    // (at start the window can be up before it is): only a link that gave up leaves the volume
    // alone.
    if (usb.isDualMode() && hid.pairingState() != HIDLinkState::PairingState::failed) {
        logDashboard(QStringLiteral("dual-mode volume without the HID link yet — waiting for the link"));
        hidLinkSettleCheck(this, m_hidLinkSettleTask.restart());
        return;
    }
    setSelected(SidebarItem::photos);
}

void MainDashboardModel::settleStorageOnly()
{
    m_hidLinkSettleTask.reset();
    const auto& hid = m_env->hid();
    const auto& usb = m_env->usb();
    if (!usb.isConnected() || hid.isConnected())
        return;
    logDashboard(QStringLiteral("no HID link came with the volume — storage only"));
    setSelected(SidebarItem::photos);
}

QCoro::Task<> MainDashboardModel::hidLinkSettleCheck(QPointer<MainDashboardModel> self, CancelToken token)
{
    const bool waited = co_await sleepFor(hidLinkSettleLimit, token);
    if (!self || !waited || token.isCancelled())
        co_return;
    self->settleStorageOnly();
}

// --- reactions

void MainDashboardModel::setSelected(SidebarItem item)
{
    // A page chosen (by the user or a reaction) ends the wait for the first page.
    m_hidLinkSettleTask.reset();
    if (item == m_selected)
        return;
    m_selected = item;
    Q_EMIT selectedChanged();
    setMediaEditing(false);
    m_env->storageAccess().setOnMediaPage(isMediaPage(item));
    refreshRows();
}

void MainDashboardModel::hidConnectionChanged(bool connected)
{
    const auto window = m_env->mainWindow().state();
    logDashboard(QStringLiteral("hidManager.isConnected → %1; mainWindow.isVisible=%2, isMiniaturized=%3")
                     .arg(log::boolText(connected), log::boolText(window.visible), log::boolText(window.minimized)));
    post([this, connected] {
        if (connected) {
            setShowStorageModeWarning(false);
            cancelDisconnectCheck();
            setShowSyncDoneCard(false);
            setSwitchingToStorage(false);
            setHIDReady(true);
        } else if (!m_isSwitchingToStorage && !isFirmwareOperationInProgress()) {
            // An older device switching to storage, or a firmware operation, drops the link on
            // purpose: that is not the device going away.
            setHIDReady(false);
            startDisconnectCheck();
        }
    });
    refreshRows();
}

void MainDashboardModel::volumeConnectionChanged(bool connected)
{
    post([this, connected] {
        if (connected) {
            setSwitchingToStorage(false);
            cancelDisconnectCheck();
        } else if (!isFirmwareOperationInProgress()) {
            startDisconnectCheck();
        }
    });
    Q_EMIT storageChanged();
    refreshRows();
}

void MainDashboardModel::hidFirmwareVersionChanged()
{
    const auto version = m_env->hid().firmwareVersion();
    launchUpdateChecks(m_env->updates(), m_env->firmwareUpdates(), version);
    const bool offered = SidebarRules::isThemeOffered(version);
    if (offered != m_themeOffered) {
        m_themeOffered = offered;
        themeOfferedChanged(offered);
    }
    refreshRows();
}

void MainDashboardModel::themeOfferedChanged(bool offered)
{
    if (!offered && m_selected == SidebarItem::theme)
        setSelected(SidebarItem::worldTime);
}

void MainDashboardModel::startDisconnectCheck()
{
    // Restarting cancels the check still pending: only the last link to go counts.
    m_warningAwaitsDismissal = false;
    disconnectCheck(this, m_disconnectWarningTask.restart());
}

void MainDashboardModel::cancelDisconnectCheck()
{
    m_warningAwaitsDismissal = false;
    m_disconnectWarningTask.reset();
}

QCoro::Task<> MainDashboardModel::disconnectCheck(QPointer<MainDashboardModel> self, CancelToken token)
{
    const bool waited = co_await sleepFor(disconnectGrace, token);
    if (!self || !waited || token.isCancelled())
        co_return;
    if (self->m_env->hid().isConnected() || self->m_env->usb().isConnected())
        co_return;
    if (self->m_pageHost->isShowingFailure()) {
        // Hiding the window or leaving the page now would take the failure away unread.
        logDashboard(QStringLiteral("device gone — waiting until the failure shown is dismissed"));
        self->m_warningAwaitsDismissal = true;
        co_return;
    }
    self->triggerWarning();
}

void MainDashboardModel::triggerWarning()
{
    // Without a tray a hidden window could not be reached again: it stays, on World Time, with
    // whatever the device's going left on it.
    const bool hides = m_env->mainWindow().canComeBack();
    logDashboard(hides ? QStringLiteral("triggerWarning — ordering out main window")
                       : QStringLiteral("triggerWarning — no system tray: the main window stays"));
    m_env->hid().clearFirmwareVersion();
    if (m_selected != SidebarItem::worldTime)
        setSelected(SidebarItem::worldTime);
    if (hides)
        m_env->mainWindow().orderOut();
}

void MainDashboardModel::post(std::function<void()> step)
{
    QMetaObject::invokeMethod(this, std::move(step), Qt::QueuedConnection);
}

// --- sidebar

void MainDashboardModel::selectItem(SidebarItem item)
{
    m_hidLinkSettleTask.reset();
    auto& hid = m_env->hid();
    const bool hidConnected = hid.isConnected();
    const bool usbConnected = m_env->usb().isConnected();
    const bool storageOnly = usbConnected && !hidConnected;
    logNav(QStringLiteral("tapped %1 hid=%2 usb=%3 isStorageOnly=%4")
               .arg(sidebarCaseName(item), log::boolText(hidConnected), log::boolText(usbConnected),
                   log::boolText(storageOnly)));

    // World Time, Theme and Device need the HID link, which an older device in storage mode
    // does not offer until the user ends that mode on the device.
    if (storageOnly
        && (item == SidebarItem::worldTime || item == SidebarItem::theme || item == SidebarItem::firmware)) {
        setShowStorageModeWarning(true);
        return;
    }

    setSelected(item);

    switch (item) {
    case SidebarItem::photos:
    case SidebarItem::videos:
    case SidebarItem::background:
        if (isDualModeDevice()) {
            // The storage coordinator hands a dual-mode device's storage over by itself.
            logNav(QStringLiteral("dual mode — no Cmd02 on navigation"));
        } else if (hidConnected) {
            logNav(QStringLiteral("sending switchToDisk (Cmd02)"));
            // Set before the write and kept whatever it returns: only a link coming back ends it.
            setSwitchingToStorage(true);
            hid.switchToStorageMode();
        } else {
            logNav(QStringLiteral("skipped switchToDisk — hid not connected"));
        }
        break;
    case SidebarItem::firmware:
    case SidebarItem::about:
        launchUpdateChecks(m_env->updates(), m_env->firmwareUpdates(), hid.firmwareVersion());
        break;
    case SidebarItem::worldTime:
    case SidebarItem::theme:
    case SidebarItem::feedback:
        break;
    }
}

void MainDashboardModel::clickRow(SidebarItem item)
{
    if (!m_started || !visibleItems().contains(item) || !isRowEnabled(item))
        return;
    selectItem(item);
}

void MainDashboardModel::hoverEntered(SidebarItem item)
{
    m_hovered = item;
    refreshRows();
}

void MainDashboardModel::hoverExited(SidebarItem item)
{
    // The pointer may already have entered the next row; its hover stays.
    if (m_hovered != item)
        return;
    m_hovered.reset();
    refreshRows();
}

void MainDashboardModel::openAccountDialog()
{
    setOverlay(m_showAccountDialog, true);
}

void MainDashboardModel::refreshRows()
{
    if (!m_started)
        return;
    const auto c = conditions();
    const bool firmwareUpdate = m_env->firmwareUpdates().isUpdateAvailable();
    const bool appUpdate = m_env->updates().isUpdateAvailable();
    QList<SidebarRowsModel::Row> rows;
    for (SidebarItem item : visibleItems()) {
        const bool enabled = SidebarRules::isRowEnabled(item, c);
        rows.append(
            { item, enabled, item == m_selected, SidebarRules::isHighlighted(item, m_selected, m_hovered, enabled),
                SidebarRules::hasBadge(item, firmwareUpdate, appUpdate) });
    }
    m_rows->setRows(rows);
}

// --- flags

void MainDashboardModel::setMediaEditing(bool editing)
{
    if (editing == m_isMediaEditing)
        return;
    m_isMediaEditing = editing;
    Q_EMIT busyChanged();
    refreshRows();
}

void MainDashboardModel::setFirmwareOperationInProgress(bool running)
{
    firmwareOperation().setRunning(running);
}

void MainDashboardModel::setSwitchingToStorage(bool switching)
{
    if (switching == m_isSwitchingToStorage)
        return;
    m_isSwitchingToStorage = switching;
    Q_EMIT busyChanged();
    refreshRows();
}

void MainDashboardModel::setHIDReady(bool ready)
{
    if (ready == m_isHIDReady)
        return;
    m_isHIDReady = ready;
    Q_EMIT isHIDReadyChanged();
    refreshRows();
}

void MainDashboardModel::setSyncDoneCardAnchorFrame(const QRectF& frame)
{
    if (frame == m_syncDoneCardAnchorFrame)
        return;
    m_syncDoneCardAnchorFrame = frame;
    Q_EMIT syncDoneCardAnchorFrameChanged();
}

// --- derived values

SidebarRules::Conditions MainDashboardModel::conditions() const
{
    SidebarRules::Conditions c;
    c.isMediaEditing = m_isMediaEditing;
    c.isFirmwareOperationInProgress = isFirmwareOperationInProgress();
    c.isSwitchingToStorage = m_isSwitchingToStorage;
    c.isHIDReady = m_isHIDReady;
    if (m_env) {
        c.hidConnected = m_env->hid().isConnected();
        c.usbConnected = m_env->usb().isConnected();
    }
    return c;
}

bool MainDashboardModel::isDualModeDevice() const
{
    return m_env && SidebarRules::isDualModeDevice(m_env->usb().isDualMode(), m_env->hid().firmwareVersion());
}

QList<SidebarItem> MainDashboardModel::visibleItems() const
{
    return SidebarRules::visibleItems(m_env ? m_env->hid().firmwareVersion() : std::nullopt);
}

PageKind MainDashboardModel::pageKind() const
{
    return sidebarPageKind(m_selected);
}

QString MainDashboardModel::pageTitle() const
{
    return sidebarPageTitle(m_selected);
}

QString MainDashboardModel::userName() const
{
    if (!m_env)
        return {};
    const auto& user = m_env->auth().currentUser();
    return SidebarRules::userName(user ? std::optional(user->email) : std::nullopt);
}

bool MainDashboardModel::showsStorageGauge() const
{
    return m_env && StorageGauge::isShown(m_env->usb().isConnected(), m_env->usb().volumeTotal());
}

double MainDashboardModel::storageFraction() const
{
    return m_env ? StorageGauge::fillFraction(m_env->usb().volumeAvailable(), m_env->usb().volumeTotal()) : 0;
}

QString MainDashboardModel::storageCaption() const
{
    return m_env ? StorageGauge::caption(m_env->usb().volumeAvailable(), m_env->usb().volumeTotal()) : QString();
}

} // namespace korvel
