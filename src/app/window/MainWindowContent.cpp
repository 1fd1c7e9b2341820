/*
 * Decides when the main window comes forward or hides, and what runs while it is visible. start
 * runs once: it attaches storage, acts on the links as they are, and then connects to their later
 * changes. Visibility reported by the host goes through mainWindowVisibilityChanged, which sets
 * the policy, tells the hook and starts or stops the heartbeat. Hooks may be empty and links may
 * be null, so both are tested before use.
 */
#include "app/window/MainWindowContent.h"

#include "app/window/WindowHost.h"
#include "core/Log.h"

namespace korvel {

namespace {
void logWindow(const QString& text)
{
    log::tagged("AppWindow", text);
}
} // namespace

MainWindowContent::MainWindowContent(
    WindowHost& host, HIDLinkState* hid, VolumeLinkState* usb, bool launchedAtLogin, Hooks hooks, QObject* parent)
    : QObject(parent)
    , m_host(host)
    , m_hid(hid)
    , m_usb(usb)
    , m_launchedAtLogin(launchedAtLogin)
    , m_hooks(std::move(hooks))
    , m_clock(Clock::instance())
{
}

MainWindowContent::~MainWindowContent()
{
    // The pending timer is held by the clock, not by this object, so it has to be cancelled here.
    stopHeartbeat();
}

void MainWindowContent::start()
{
    if (m_started)
        return;
    m_started = true;

    if (m_hooks.attachStorage)
        m_hooks.attachStorage();
    const bool hidConnected = m_hid && m_hid->isConnected();
    const bool usbConnected = m_usb && m_usb->isConnected();
    logWindow(QStringLiteral("MainWindowContent.task: hid=%1 usb=%2")
                  .arg(log::boolText(hidConnected), log::boolText(usbConnected)));
    // A link that is already up wins over a start at login. With no link and an ordinary start,
    // neither branch runs and the window stays as it is.
    if (hidConnected || usbConnected) {
        showMainWindow(QStringLiteral("task-already-connected"));
    } else if (m_launchedAtLogin) {
        logWindow(QStringLiteral("launched at login — hiding main window"));
        m_host.orderOutMainWindow();
    }
    // Comes after the window was shown or hidden above, so the first state the observer reads is
    // the outcome of that choice. After a hidden start at login no heartbeat begins.
    installMainWindowObserver();

    // The reactions to the device links follow changes from here on, not the values found now.
    if (m_hid) {
        connect(m_hid, &HIDLinkState::isConnectedChanged, this, [this] {
            const bool connected = m_hid->isConnected();
            logWindow(QStringLiteral("MainWindowContent: hidManager.isConnected → %1").arg(log::boolText(connected)));
            if (connected)
                showMainWindow(QStringLiteral("hid-connected"));
        });
        connect(m_hid, &HIDLinkState::pairingStateChanged, this, [this] {
            if (m_hid->pairingState() == HIDLinkState::PairingState::failed)
                showMainWindow(QStringLiteral("pairing-failed"));
        });
    }
    if (m_usb) {
        connect(m_usb, &VolumeLinkState::isConnectedChanged, this, [this] {
            const bool connected = m_usb->isConnected();
            logWindow(QStringLiteral("MainWindowContent: usbManager.isConnected → %1").arg(log::boolText(connected)));
            if (connected)
                showMainWindow(QStringLiteral("usb-connected"));
        });
    }
}

void MainWindowContent::showMainWindow(const QString& reason)
{
    QStringList items;
    for (const auto& window : m_host.windows()) {
        const QString id = window.identifier.isEmpty() ? QStringLiteral("nil") : window.identifier;
        items.append(QStringLiteral("\"%1 visible=%2\"").arg(id, log::boolText(window.visible)));
    }
    logWindow(QStringLiteral("showMainWindow(%1) windows=[%2]").arg(reason, items.join(QStringLiteral(", "))));
    if (m_host.hasMainWindow()) {
        logWindow(QStringLiteral("found window, isVisible=%1 — calling makeKeyAndOrderFront")
                      .arg(log::boolText(m_host.isMainWindowVisible())));
        m_host.bringMainWindowToFront();
    } else {
        logWindow(QStringLiteral("no window found — calling openWindow(id: main)"));
        m_host.openMainWindow();
    }
    // Needed on both paths: a window that was just opened and one that was already there both get
    // the application activated.
    m_host.activateApplication();
}

void MainWindowContent::installMainWindowObserver()
{
    if (m_observingVisibility || !m_host.hasMainWindow())
        return;
    m_observingVisibility = true;
    // The signal reports only later changes, so the present state is applied once by hand.
    mainWindowVisibilityChanged(m_host.isMainWindowVisible());
    connect(&m_host, &WindowHost::mainWindowVisibleChanged, this, &MainWindowContent::mainWindowVisibilityChanged);
}

void MainWindowContent::mainWindowVisibilityChanged(bool visible)
{
    updateActivationPolicy(visible);
    if (m_hooks.setWindowVisible)
        m_hooks.setWindowVisible(visible);
    if (visible) {
        // Each report of a visible window checks at once and starts a full period anew. Shown at
        // hour 0, hidden at 3 and shown again at 5, the checks run at 0, 5 and 9.
        if (m_hooks.launchUpdateChecks)
            m_hooks.launchUpdateChecks(firmwareVersion());
        scheduleHeartbeat();
    } else {
        stopHeartbeat();
    }
}

void MainWindowContent::updateActivationPolicy(bool windowVisible)
{
    const ActivationPolicy target = windowVisible ? ActivationPolicy::regular : ActivationPolicy::accessory;
    // The policy starts as regular, so a first report of a visible window logs nothing, while a
    // hidden one logs the change to accessory.
    if (target == m_policy)
        return;
    logWindow(QStringLiteral("main window isVisible=%1 — setting activationPolicy to %2")
                  .arg(log::boolText(windowVisible),
                      target == ActivationPolicy::regular ? QStringLiteral("regular") : QStringLiteral("accessory")));
    m_policy = target;
}

void MainWindowContent::scheduleHeartbeat()
{
    // Drops a timer still pending, so that repeated visible reports never leave two heartbeats
    // running.
    stopHeartbeat();
    m_heartbeat = m_clock.callAfter(updateHeartbeatPeriod, [self = QPointer(this)] {
        if (!self)
            return;
        // This timer has fired and its id is spent. Zero means none is pending, so the
        // stopHeartbeat call inside scheduleHeartbeat does not cancel an old id.
        self->m_heartbeat = 0;
        if (self->m_hooks.launchUpdateChecks)
            self->m_hooks.launchUpdateChecks(self->firmwareVersion());
        // Each callAfter covers a single period; the next one is armed only after this check has
        // been launched.
        self->scheduleHeartbeat();
    });
}

void MainWindowContent::stopHeartbeat()
{
    if (m_heartbeat != 0) {
        m_clock.cancel(m_heartbeat);
        m_heartbeat = 0;
    }
}

std::optional<QString> MainWindowContent::firmwareVersion() const
{
    // Without a HID link the version is absent, and the update checks are still launched with
    // that.
    return m_hid ? m_hid->firmwareVersion() : std::nullopt;
}

} // namespace korvel
