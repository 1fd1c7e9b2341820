/*
 * Builds the tray menu and places it behind a tray icon, at once or when a tray host turns up. The
 * constructor wires the menu's actions to the login item, the window host and the quit callback,
 * so the menu is complete before any icon exists. show() decides when the icon is made; until then
 * m_tray stays null, which is what hasTray() reports.
 */
#include "app/window/MenuBarContent.h"

#include "app/window/LoginItemManager.h"
#include "app/window/WindowHost.h"
#include "core/Log.h"
#include "core/TrayHostWatch.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

namespace korvel {

namespace {
// The menu's texts sit under this class's plain name in the string tables.
QString text(const char* source)
{
    return QCoreApplication::translate("MenuBarContent", source);
}
} // namespace

MenuBarContent::MenuBarContent(
    LoginItemManager& loginItem, WindowHost& windows, std::function<void()> quit, QObject* parent)
    : QObject(parent)
    , m_loginItem(loginItem)
    , m_windows(windows)
    , m_requestQuit(std::move(quit))
    , m_menu(std::make_unique<QMenu>())
{
    m_open = m_menu->addAction(text(QT_TRANSLATE_NOOP("MenuBarContent", "Open Korvel")));
    connect(m_open, &QAction::triggered, this, &MenuBarContent::openWindow);
    m_menu->addSeparator();

    m_launchAtLogin = m_menu->addAction(text(QT_TRANSLATE_NOOP("MenuBarContent", "Launch at Login")));
    m_launchAtLogin->setCheckable(true);
    m_launchAtLogin->setChecked(m_loginItem.isEnabled());
    m_launchAtLogin->setEnabled(m_loginItem.canChange());
    // toggled also fires when code calls setChecked(), so it is connected only after the initial
    // state is set. Connected earlier, building the menu with the login item on would already call
    // setEnabled().
    connect(m_launchAtLogin, &QAction::toggled, &m_loginItem, &LoginItemManager::setEnabled);
    // A failed change puts the toggle back to the real state.
    connect(&m_loginItem, &LoginItemManager::isEnabledChanged, m_launchAtLogin,
        [this] { m_launchAtLogin->setChecked(m_loginItem.isEnabled()); });

    m_lastDivider = m_menu->addSeparator();
    m_quitAction = m_menu->addAction(text(QT_TRANSLATE_NOOP("MenuBarContent", "Quit")));
    connect(m_quitAction, &QAction::triggered, this, [this] {
        if (m_requestQuit)
            m_requestQuit();
    });
}

MenuBarContent::~MenuBarContent() = default;

void MenuBarContent::addSubmenu(QMenu* submenu)
{
    // Inserting before the divider gives the order Open, Launch at Login, submenus, Quit; further
    // submenus line up in the order they are added.
    m_menu->insertMenu(m_lastDivider, submenu);
}

void MenuBarContent::show(const QIcon& icon, TrayHostWatch* hosts)
{
    if (!hosts) {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            installTrayIcon(icon);
        return;
    }
    // Started before the panel (autostart), Korvel waits for it rather than going without a tray.
    connect(
        hosts, &TrayHostWatch::hostAppeared, this,
        [this, icon] {
            // The flag is still false when a host is reported from within start(), so the message
            // appears only after a real wait.
            if (m_waitingForTray)
                log::tagged("AppWindow", QStringLiteral("system tray appeared — showing the tray icon"));
            m_waitingForTray = false;
            installTrayIcon(icon);
        },
        Qt::SingleShotConnection);
    // The connection has to exist before start(): a host reported during the call has then already
    // set m_tray, and the waiting state below is skipped.
    hosts->start();
    if (!m_tray) {
        m_waitingForTray = true;
        log::tagged("AppWindow", QStringLiteral("no system tray yet — waiting for one"));
    }
}

void MenuBarContent::installTrayIcon(const QIcon& icon)
{
    if (m_tray)
        return;
    m_tray = std::make_unique<QSystemTrayIcon>(icon);
    m_tray->setToolTip(QStringLiteral("Korvel"));
    // The tray icon does not own the menu. m_tray is declared after m_menu and so is destroyed
    // first, while the menu still exists.
    m_tray->setContextMenu(m_menu.get());
    // A click on the icon opens the menu, as the right button does: the tray holds no other action.
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger && !m_menu->isVisible())
            m_menu->popup(QCursor::pos());
    });
    m_tray->show();
}

void MenuBarContent::openWindow()
{
    // A hidden main window still counts as existing and is brought back as it is; a new one is
    // opened only when there is none.
    if (m_windows.hasMainWindow())
        m_windows.bringMainWindowToFront();
    else
        m_windows.openMainWindow();
    m_windows.activateApplication();
}

} // namespace korvel
