#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace korvel {

class LoginItemManager;
class TrayHostWatch;
class WindowHost;

// Korvel's entry in the panel's tray: "Open Korvel", the "Launch at Login" toggle and "Quit".
class MenuBarContent : public QObject {
    Q_OBJECT

public:
    // quit asks the application to quit through its one quit path.
    MenuBarContent(
        LoginItemManager& loginItem, WindowHost& windows, std::function<void()> quit, QObject* parent = nullptr);
    ~MenuBarContent() override;

    QMenu* menu() const { return m_menu.get(); }
    QAction* openAction() const { return m_open; }
    QAction* launchAtLoginAction() const { return m_launchAtLogin; }
    QAction* quitAction() const { return m_quitAction; }

    // Adds a submenu above the last divider (the simulated device's knobs). The menu is not owned.
    void addSubmenu(QMenu* submenu);

    // Puts the icon into the tray: at once when the desktop has one, else as soon as the watch
    // reports one. Without a watch, only a tray that is there now is used.
    void show(const QIcon& icon, TrayHostWatch* hosts = nullptr);
    QSystemTrayIcon* trayIcon() const { return m_tray.get(); }
    // Whether the icon is in a tray, from which "Open Korvel" brings a hidden window back.
    bool hasTray() const { return m_tray != nullptr; }

private:
    void openWindow();
    void installTrayIcon(const QIcon& icon);

    LoginItemManager& m_loginItem;
    WindowHost& m_windows;
    std::function<void()> m_requestQuit;
    std::unique_ptr<QMenu> m_menu;
    QAction* m_open = nullptr;
    QAction* m_launchAtLogin = nullptr;
    QAction* m_lastDivider = nullptr;
    QAction* m_quitAction = nullptr;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    bool m_waitingForTray = false;
};

} // namespace korvel
