#include "app/window/MenuBarContent.h"

#include "app/window/LoginItemManager.h"
#include "app/window/WindowHost.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace korvel {

MenuBarContent::MenuBarContent(
    LoginItemManager& loginItem, WindowHost& windows, std::function<void()> quit, QObject* parent)
    : QObject(parent)
    , m_loginItem(loginItem)
    , m_windows(windows)
    , m_requestQuit(std::move(quit))
    , m_menu(std::make_unique<QMenu>())
{
    m_open = m_menu->addAction(tr("Open Korvel"));
    connect(m_open, &QAction::triggered, this, &MenuBarContent::openWindow);
    m_menu->addSeparator();

    m_launchAtLogin = m_menu->addAction(tr("Launch at Login"));
    m_launchAtLogin->setCheckable(true);
    m_launchAtLogin->setChecked(m_loginItem.isEnabled());
    connect(m_launchAtLogin, &QAction::toggled, &m_loginItem, &LoginItemManager::setEnabled);
    // A failed change puts the toggle back to the real state.
    connect(&m_loginItem, &LoginItemManager::isEnabledChanged, m_launchAtLogin,
        [this] { m_launchAtLogin->setChecked(m_loginItem.isEnabled()); });

    m_lastDivider = m_menu->addSeparator();
    m_quitAction = m_menu->addAction(tr("Quit"));
    connect(m_quitAction, &QAction::triggered, this, [this] {
        if (m_requestQuit)
            m_requestQuit();
    });
}

MenuBarContent::~MenuBarContent() = default;

void MenuBarContent::addSubmenu(QMenu* submenu)
{
    m_menu->insertMenu(m_lastDivider, submenu);
}

void MenuBarContent::show(const QIcon& icon)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = std::make_unique<QSystemTrayIcon>(icon);
    m_tray->setToolTip(QStringLiteral("Korvel"));
    m_tray->setContextMenu(m_menu.get());
    m_tray->show();
}

void MenuBarContent::openWindow()
{
    if (m_windows.hasMainWindow())
        m_windows.bringMainWindowToFront();
    else
        m_windows.openMainWindow();
    m_windows.activateApplication();
}

} // namespace korvel
