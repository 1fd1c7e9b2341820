#pragma once

#include "Fakes.h"

#include "account/AuthManager.h"
#include "app/window/AppAlerts.h"
#include "app/window/ContentViewModel.h"
#include "app/window/LoginItemManager.h"
#include "app/window/MainWindowShell.h"
#include "core/Log.h"
#include "firmware/FirmwareUpdateManager.h"
#include "support/FakeTrayHostWatch.h"
#include "support/IsolatedSettings.h"
#include "support/OfflineUpdateManager.h"
#include "support/RecordingFirmwareLookup.h"
#include "support/TestAccount.h"
#include "ui/AppErrorPresenter.h"
#include "update/AppUpdateManager.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace korvel::test {

// The user the window tests sign in.
inline AuthUser ann()
{
    return AuthUser { .id = 1, .email = QStringLiteral("ann@example.com") };
}

// The window's content model over fakes: the account, the HID link, the update manager and the
// error presenter, with settings of the test's own.
struct ContentModelFakes {
    log::Silence quiet;
    TestAccount account;
    AuthManager& auth = account.manager;
    IsolatedSettings settings;
    FakeHIDLink hid;
    OfflineUpdateManager offlineUpdates;
    AppUpdateManager& updates = offlineUpdates.manager;
    AppErrorPresenter errors;
    ContentViewModel model { auth, &hid, &updates, errors };
};

// What the main window's shell is made with, as fakes: the account, the device links, both update
// managers, the login item over a fake autostart service with its settings in a file of the test's
// own, the alerts, and a desktop whose tray the test brings (trayHosts.setPresent(true) before load,
// or appear() after it): Qt's tray icon warns on the offscreen platform.
struct ShellFakes {
    log::Silence quiet;
    QTemporaryDir dir;
    QSettings settings { dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat };
    TestAccount account;
    AuthManager& auth = account.manager;
    FakeHIDLink hid;
    FakeVolumeLink usb;
    OfflineUpdateManager offlineUpdates;
    AppUpdateManager& updates = offlineUpdates.manager;
    RecordingFirmwareLookup firmwareLookup;
    FirmwareUpdateManager firmwareUpdates { firmwareLookup.lookup() };
    FakeLoginItemService loginService;
    std::unique_ptr<LoginItemManager> loginItem;
    AppAlerts alerts;
    FakeTrayHostWatch trayHosts { false };

    // The shell's environment over these fakes, with a fresh login item; the caller adds the rest.
    MainWindowShell::Environment shellEnvironment()
    {
        loginItem = std::make_unique<LoginItemManager>(loginService, settings);
        return MainWindowShell::Environment {
            .auth = &auth,
            .usbManager = &usb,
            .hidManager = &hid,
            .updateManager = &updates,
            .firmwareUpdateManager = &firmwareUpdates,
            .loginItem = loginItem.get(),
            .alerts = &alerts,
            .trayHosts = &trayHosts,
        };
    }
};

} // namespace korvel::test
