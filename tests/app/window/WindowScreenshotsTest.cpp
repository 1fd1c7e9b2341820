/*
 * Signs a test user in, loads the real main window shell over fakes, and drives it into one state
 * after another, writing a picture of each. The states build on the same window, so each step has
 * to close what the step before it opened, unless the picture is meant to show both. The tray menu
 * is a widget of its own and is grabbed separately from the window.
 */
#include "WindowFixtures.h"

#include "app/window/MenuBarContent.h"
#include "app/window/SimulatedDeviceMenu.h"
#include "device/sim/SimulatedDevice.h"
#include "support/Coro.h"
#include "support/Screenshots.h"

#include <QDir>
#include <QMenu>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::FakeHIDLink;
using korvel::test::FakeLoginItemService;
using korvel::test::FakeVolumeLink;

// Pictures of the main window with each of its dialogs up, for a person to look at. Runs only when
// KORVEL_SCREENSHOT_DIR names the folder to write them to (scripts/screenshots does so, under Xvfb).
class WindowScreenshots : public ::testing::Test, protected test::ShellFakes {
protected:
    void SetUp() override
    {
        // Skipping here returns before the shell exists; the test body does not run then, so it
        // can use the shell without a null check.
        if (!shots.wanted())
            GTEST_SKIP() << "KORVEL_SCREENSHOT_DIR is not set";
        account.signIn(test::ann());
        MainWindowShell::Environment env = shellEnvironment();
        env.errors = &errors;
        shell = std::make_unique<MainWindowShell>(env);
        ASSERT_TRUE(shell->load());
        shell->window()->resize(1200, 720);
    }

    // Waits until every layer has finished moving, then saves the window.
    void save(const QString& name)
    {
        // An opacity strictly between 0 and 1 means a layer is mid-fade: 0.4 keeps the wait going,
        // while 0 (hidden) and 1 (fully shown) both count as settled.
        auto settled = [&] {
            for (auto* layer : shell->window()->findChildren<QQuickItem*>()) {
                if (layer->objectName().endsWith(QStringLiteral("Layer")) && layer->opacity() > 0
                    && layer->opacity() < 1)
                    return false;
            }
            return true;
        };
        // The condition is never true, so this waits out the 300 ms. Without it, a fade that has
        // not begun yet, its layer still at 0, would pass as settled.
        test::waitUntil([] { return false; }, 300);
        ASSERT_TRUE(test::waitUntil(settled, 3000));
        shots.save(*shell->window(), name);
    }

    test::Screenshots shots;
    AppErrorPresenter errors;
    // Declared last so that it is destroyed first, while the presenter above and the fakes in the
    // base class, which it was given pointers to, still exist.
    std::unique_ptr<MainWindowShell> shell;
};

TEST_F(WindowScreenshots, EachDialog)
{
    save(QStringLiteral("window"));

    // Left open for the next picture, which shows an error on top of it; both are closed after
    // that.
    hid.setPairingState(FakeHIDLink::PairingState::failed);
    save(QStringLiteral("pairing-failed"));

    errors.present(QStringLiteral("The device storage is full. Delete some photos or videos and try again."));
    save(QStringLiteral("error-over-pairing-failed"));
    shell->contentModel()->closeError();
    shell->contentModel()->closePairingFailed();

    errors.present(QStringLiteral("The file could not be imported because its format is not supported by the "
                                  "device: only pictures and videos can be added to this page, one at a time or "
                                  "several together."));
    save(QStringLiteral("error-long-message"));
    shell->contentModel()->closeError();

    // A page's notice, drawn over the window's content the way the pages place it.
    QQmlComponent component(qmlEngine(shell->window()));
    component.setData("import QtQuick\nimport Korvel.Ui\n"
                      "NoticeDialog { message: \"Your device has been updated to the latest firmware.\" }",
        QUrl(QStringLiteral("qrc:/screenshots/Notice.qml")));
    // If creation fails the pointer is null, and the assertion prints the QML error. The pointer
    // keeps ownership, since setParentItem sets only the visual parent; the reset below therefore
    // takes the notice out of the window before the next picture.
    std::unique_ptr<QQuickItem> notice(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(notice) << component.errorString().toStdString();
    notice->setParentItem(shell->window()->contentItem());
    notice->setSize(shell->window()->size());
    notice->setZ(1000);
    save(QStringLiteral("notice"));
    notice.reset();

    // The alert stays pending while its picture is taken; answering it lets the coroutine finish,
    // which is checked before signing out.
    auto answer = test::start(alerts.present({ QStringLiteral("Media is still being imported."),
        QStringLiteral("Quitting now stops the import. Quit anyway?"),
        { QStringLiteral("Quit"), QStringLiteral("Cancel") } }));
    save(QStringLiteral("alert"));
    alerts.answer(1);
    EXPECT_TRUE(test::waitUntil([&] { return answer.done(); }));

    auth.logout();
    save(QStringLiteral("signed-out"));
}

// The tray's menu as the panel shows it (with the simulated device's submenu of a demo run).
TEST_F(WindowScreenshots, TrayMenu)
{
    SimulatedDevice device(dir.filePath(QStringLiteral("volume")));
    MenuBarContent& tray = *shell->menuBar();
    tray.addSubmenu(new SimulatedDeviceMenu(device, tray.menu()));
    QMenu* menu = tray.menu();
    // Unlike exec, popup returns at once, so the test can go on to wait for the menu and grab it.
    menu->popup(QPoint(40, 40));
    ASSERT_TRUE(test::waitUntil([&] { return menu->isVisible(); }, 3000));
    test::waitUntil([] { return false; }, 300);
    ASSERT_TRUE(menu->grab().save(QDir(shots.folder()).filePath(QStringLiteral("tray-menu.png"))));
    menu->hide();
}
