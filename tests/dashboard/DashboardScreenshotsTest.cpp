/*
 * Drives the dashboard through its pages, dialogs and sheets and saves a picture at each stop,
 * once with a device of version 3.0.0 and once with 1.4. Each test plugs in the device, calls
 * showView() to start the session and load the QML, then alternates calls on the model with
 * save(). The pictures are not compared with anything; only the QML warnings are checked at each
 * save.
 */
#include "dashboard/DashboardFixture.h"
#include "support/QuickHarness.h"
#include "support/Screenshots.h"

#include <QQuickItem>
using namespace korvel;
using namespace korvel::test;
using Item = SidebarItem;

namespace {

// Pictures of the dashboard over the simulated device, for a person to look at. Runs only when
// KORVEL_SCREENSHOT_DIR names the folder to write them to (scripts/screenshots does so, under Xvfb).
class DashboardScreenshots : public DashboardFixture {
protected:
    void SetUp() override
    {
        if (!shots.wanted())
            GTEST_SKIP() << "KORVEL_SCREENSHOT_DIR is not set";
        AuthUser user;
        user.email = QStringLiteral("ada.lovelace@example.com");
        account.signIn(user);
    }

    void showView()
    {
        beginSession();
        harness = std::make_unique<QuickHarness>(QSize(1200, 720));
        ASSERT_TRUE(harness->show(
            "import Korvel.Dashboard\nMainDashboardView {}\n", dashboardViewProperties(env.get(), *session)))
            << harness->qml.warnings.join(u'\n').toStdString();
        view = qobject_cast<MainDashboardModel*>(harness->root->property("model").value<QObject*>());
        ASSERT_NE(view, nullptr);
    }

    // Lets the animations end, then saves the window.
    void save(const QString& name)
    {
        // The fixture's clock is settled first; the QML animations run in real time, so the event
        // loop then has to turn for 450 ms.
        clock.settle();
        QTest::qWait(450);
        shots.save(harness->window, name);
        EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
    }

    void TearDown() override
    {
        // Runs after a skipped SetUp() too, when harness is null and reset() does nothing. The
        // view goes before the base class, since its properties were built from env and the
        // session.
        harness.reset();
        DashboardFixture::TearDown();
    }

    Screenshots shots { QStringLiteral("dashboard") };
    std::unique_ptr<QuickHarness> harness;
    MainDashboardModel* view = nullptr;
};

} // namespace

TEST_F(DashboardScreenshots, DualModeDeviceEachPage)
{
    plugInDevice(QStringLiteral("3.0.0"));
    ASSERT_TRUE(waitUntil([&] { return usb->volumeTotal() > 0; }));
    showView();
    for (auto item : allSidebarItems()) {
        view->clickRow(item);
        // Photos is chosen and Videos hovered, so one picture shows both row states. The
        // hoverExited() below runs for each item, hovered or not.
        if (item == Item::photos)
            view->hoverEntered(Item::videos);
        save(QStringLiteral("dual-") + sidebarCaseName(item));
        view->hoverExited(Item::videos);
    }
    view->clickRow(Item::photos);
    view->syncAnimationDone();
    save(QStringLiteral("dual-sync-done-card"));
    view->dismissSyncDoneCard();

    view->openAccountDialog();
    save(QStringLiteral("account-dialog"));
    view->forgotPasswordFromAccountDialog();
    save(QStringLiteral("forgot-password-sheet"));
    view->setShowForgotPassword(false);
    view->showLibraryTip();
    save(QStringLiteral("photo-library-tip-sheet"));
    view->setShowSystemLibraryTip(false);
    view->requestSignOut();
    save(QStringLiteral("logout-confirm"));
    view->cancelSignOut();

    view->setFirmwareOperationInProgress(true);
    view->clickRow(Item::firmware);
    save(QStringLiteral("dual-firmware-operation-busy"));
}

TEST_F(DashboardScreenshots, OlderDevice)
{
    plugInDevice(QStringLiteral("1.4"));
    showView();
    save(QStringLiteral("older-worldTime"));
    view->clickRow(Item::photos);
    // Stops short of the next scan, to catch the page after the switch was asked for and before
    // the volume is found.
    advance(50ms);
    save(QStringLiteral("older-switching-to-storage"));
    advancePastNextScan();
    ASSERT_TRUE(waitUntil([&] { return usb->volumeTotal() > 0; }));
    save(QStringLiteral("older-storage-only-photos"));
    // With the device in storage mode this row brings up the warning, which is closed before the
    // next card is shown.
    view->clickRow(Item::worldTime);
    save(QStringLiteral("older-storage-mode-warning"));
    view->dismissStorageModeWarning();
    view->syncAnimationDone();
    save(QStringLiteral("older-sync-done-card"));

    device->unplug();
    advance(5s);
    save(QStringLiteral("no-device"));
}
