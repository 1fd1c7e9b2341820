#include "app/window/MainWindowShell.h"

#include "app/window/AppAlerts.h"
#include "app/window/AppTranslations.h"
#include "app/window/ContentViewModel.h"
#include "app/window/MenuBarContent.h"
#include "app/window/QuickWindowHost.h"
#include "app/window/SimulatedDeviceActions.h"
#include "app/window/SimulatedDeviceMenu.h"
#include "core/AppLanguage.h"
#include "core/Log.h"
#include "dashboard/UpdateChecks.h"
#include "firmware/FirmwareUpdateManager.h"
#include "ui/AppErrorPresenter.h"
#include "ui/UnopenedAddressNotice.h"
#include "update/AppUpdateManager.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QQmlComponent>
#include <QQmlEngine>

namespace korvel {

MainWindowShell::MainWindowShell(Environment environment, QObject* parent)
    : QObject(parent)
    , m_env(std::move(environment))
{
    Q_ASSERT(m_env.auth && m_env.loginItem && m_env.updateManager && m_env.firmwareUpdateManager);
    if (!m_env.errors)
        m_env.errors = &AppErrorPresenter::shared();
    if (!m_env.addressNotice)
        m_env.addressNotice = &UnopenedAddressNotice::shared();
}

MainWindowShell::~MainWindowShell()
{
    m_menuBar.reset();
    m_content.reset();
    m_host.reset();
    if (m_window) {
        // Its destruction sends it events of its own when it is no longer a Quick window.
        m_window->removeEventFilter(this);
        delete m_window;
    }
}

WindowHost* MainWindowShell::windows() const
{
    return m_host.get();
}

bool MainWindowShell::load()
{
    // Closing the window leaves Korvel running in the tray.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    AppTranslations::install(AppLanguage::current());

    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    m_model = new ContentViewModel(*m_env.auth, m_env.hidManager, m_env.updateManager, *m_env.errors, this);
    m_model->setDashboardServices(m_env.dashboard);
    m_model->setSessions(m_env.sessions);
    m_model->setAccountServices(m_env.accountServices);
    if (m_env.simulatedDevice)
        m_simulatedDevice = new SimulatedDeviceActions(*m_env.simulatedDevice, this);

    if (!createWindow())
        return false;
    m_host = std::make_unique<QuickWindowHost>([this] { return createWindow(); });
    MainWindowContent::Hooks hooks {
        .attachStorage = m_env.attachStorage,
        .setWindowVisible = m_env.setWindowVisible,
        .launchUpdateChecks =
            [updates = QPointer(m_env.updateManager), firmware = QPointer(m_env.firmwareUpdateManager)](
                const std::optional<QString>& version) {
                if (updates && firmware)
                    launchUpdateChecks(*updates, *firmware, version);
            },
    };
    m_content = std::make_unique<MainWindowContent>(
        *m_host, m_env.hidManager, m_env.usbManager, m_env.launchedAtLogin, std::move(hooks));

    m_menuBar = std::make_unique<MenuBarContent>(*m_env.loginItem, *m_host, m_env.quit);
    if (m_env.simulatedDevice)
        m_menuBar->addSubmenu(new SimulatedDeviceMenu(*m_env.simulatedDevice, m_menuBar->menu()));
    m_menuBar->show(m_env.trayIcon, m_env.trayHosts);

    // Started at login the window stays hidden until there is something to show; otherwise it
    // shows now, and the start task runs once it is up, as it would for any shown content.
    if (!m_env.launchedAtLogin)
        m_window->show();
    QMetaObject::invokeMethod(
        this,
        [self = QPointer(this)] {
            if (self && self->m_content)
                self->m_content->start();
        },
        Qt::QueuedConnection);
    return true;
}

QWindow* MainWindowShell::createWindow()
{
    if (m_window)
        return m_window;
    QQmlComponent component(m_engine.get(), windowUrl);
    if (component.isError()) {
        for (const auto& error : component.errors())
            log::tagged("AppWindow", QStringLiteral("main window failed to load: %1").arg(error.toString()));
        return nullptr;
    }
    QObject* object = component.createWithInitialProperties({
        { QStringLiteral("contentModel"), QVariant::fromValue(m_model) },
        { QStringLiteral("alerts"), QVariant::fromValue(m_env.alerts) },
        { QStringLiteral("addressNotice"), QVariant::fromValue(m_env.addressNotice) },
        { QStringLiteral("simulatedDevice"), QVariant::fromValue(m_simulatedDevice) },
    });
    auto* window = qobject_cast<QQuickWindow*>(object);
    if (!window) {
        for (const auto& error : component.errors())
            log::tagged("AppWindow", QStringLiteral("main window failed to load: %1").arg(error.toString()));
        delete object;
        return nullptr;
    }
    // Item views then make the delegates of their buffer areas between frames, a slice at a time,
    // instead of all at once on the GUI thread while the user scrolls (the media grid).
    if (!m_engine->incubationController())
        m_engine->setIncubationController(window->incubationController());
    m_window = window;
    window->installEventFilter(this);
    return window;
}

bool MainWindowShell::hasTray() const
{
    return m_menuBar && m_menuBar->hasTray();
}

bool MainWindowShell::eventFilter(QObject* watched, QEvent* event)
{
    // Only the window's keys and close are looked at; the type is read first, as a window being
    // destroyed is no longer a Quick window to compare with.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        // Ctrl+Q quits from the window on every desktop, whatever has the keyboard inside it.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool quitKey
            = key->matches(QKeySequence::Quit) || (key->key() == Qt::Key_Q && key->modifiers() == Qt::ControlModifier);
        if (!quitKey)
            return false;
        if (!key->isAutoRepeat())
            quitFromWindow(QStringLiteral("Ctrl+Q"));
        return true;
    }
    if (event->type() == QEvent::Close && !hasTray()) {
        // Hidden with no tray to open it from, the window could only come back with a second
        // start: closing it quits instead. The window stays until the quit has been carried out,
        // so that a question or a refusal has a window to show in.
        event->ignore();
        quitFromWindow(QStringLiteral("main window closed with no system tray"));
        return true;
    }
    return false;
}

void MainWindowShell::quitFromWindow(const QString& why)
{
    log::tagged("AppWindow", why + QStringLiteral(" — quitting"));
    if (m_env.quit)
        m_env.quit();
}

void MainWindowShell::showMainWindow(const QString& reason)
{
    if (m_content)
        m_content->showMainWindow(reason);
}

} // namespace korvel
