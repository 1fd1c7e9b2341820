#pragma once

#include "app/window/MainWindowContent.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>

#include <functional>
#include <memory>

class QQmlEngine;

namespace korvel {

class AccountServices;
class AppAlerts;
class AppErrorPresenter;
class UnopenedAddressNotice;
class AppUpdateManager;
class AuthManager;
class ContentViewModel;
class DashboardServices;
class FirmwareUpdateManager;
class LoginItemManager;
class MenuBarContent;
class QuickWindowHost;
class SessionKeeper;
class SimulatedDevice;
class SimulatedDeviceActions;
class TrayHostWatch;

// Korvel's user interface for the whole run: the one main window with its content, and the tray
// menu. The application object builds it once, with the long-lived state objects it owns:
//
//     MainWindowShell::Environment env{.auth = &authManager(), ...};
//     m_shell = new MainWindowShell(env, this);
//     m_shell->load();
class MainWindowShell : public QObject {
    Q_OBJECT

public:
    struct Environment {
        AuthManager* auth = nullptr;
        VolumeLinkState* usbManager = nullptr; // USBDeviceManager
        HIDLinkState* hidManager = nullptr; // HIDDeviceManager
        AppUpdateManager* updateManager = nullptr;
        FirmwareUpdateManager* firmwareUpdateManager = nullptr;
        LoginItemManager* loginItem = nullptr;
        // StorageAccessCoordinator::attach with the two device links, and its window flag.
        std::function<void()> attachStorage;
        std::function<void(bool visible)> setWindowVisible;
        // The application's alerts, drawn above the window's content.
        AppAlerts* alerts = nullptr;
        // The application's quit path, for the tray's "Quit", Ctrl+Q and, without a tray, the
        // window's close.
        std::function<void()> quit;
        bool launchedAtLogin = false;
        // With --simulated-device: the tray and the window offer the device's knobs.
        SimulatedDevice* simulatedDevice = nullptr;
        QIcon trayIcon;
        // Says when a tray is there to show the icon in; without it only a tray that is there at
        // start is used.
        TrayHostWatch* trayHosts = nullptr;
        AppErrorPresenter* errors = nullptr; // AppErrorPresenter::shared() when not given
        // Addresses the desktop would not open; UnopenedAddressNotice::shared() when not given.
        UnopenedAddressNotice* addressNotice = nullptr;
        // What the signed-in dashboard works with; without it the dashboard stays empty.
        DashboardServices* dashboard = nullptr;
        // The signed-in user's sessions, whose objects the dashboard's pages are handed; without
        // them the dashboard follows the sign-in and its pages get none.
        SessionKeeper* sessions = nullptr;
        // What the sign-in screen works with; without it the screen sends nothing.
        AccountServices* accountServices = nullptr;
    };

    static inline const QUrl windowUrl { QStringLiteral("qrc:/Korvel/Window/MainWindow.qml") };

    explicit MainWindowShell(Environment environment, QObject* parent = nullptr);
    ~MainWindowShell() override;

    // Installs the interface language, creates the window and the tray, shows the window (unless
    // Korvel was started at login) and runs the window's start task on the next turn of the event
    // loop. False when the window could not be created.
    bool load();

    QQuickWindow* window() const { return m_window; }
    MainWindowContent* content() const { return m_content.get(); }
    ContentViewModel* contentModel() const { return m_model; }
    MenuBarContent* menuBar() const { return m_menuBar.get(); }
    WindowHost* windows() const;

    // Brings the window forward for the given reason ("second-instance" for a second copy).
    void showMainWindow(const QString& reason);

    // Whether Korvel's icon is in a tray, from which a hidden window comes back. Without one,
    // closing the window quits, as Ctrl+Q does on every desktop.
    bool hasTray() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWindow* createWindow();
    void quitFromWindow(const QString& why);

    Environment m_env;
    std::unique_ptr<QQmlEngine> m_engine;
    ContentViewModel* m_model = nullptr;
    QPointer<QQuickWindow> m_window;
    std::unique_ptr<QuickWindowHost> m_host;
    std::unique_ptr<MainWindowContent> m_content;
    std::unique_ptr<MenuBarContent> m_menuBar;
    SimulatedDeviceActions* m_simulatedDevice = nullptr;
};

} // namespace korvel
