#include "RoadFixture.h"

#include "account/AuthManager.h"
#include "account/screens/LoginController.h"
#include "app/session/Session.h"
#include "app/window/MenuBarContent.h"
#include "dashboard/MainDashboardModel.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/protocol/HIDCmd.h"
#include "firmware/FirmwareUpdateManager.h"

#include <QAction>
#include <QSettings>
#include <QSignalSpy>

using namespace korvel;
using namespace korvel::test;

namespace {

class FirstStartRoad : public RoadFixture {
protected:
    LoginController* login() const
    {
        QQuickItem* view = item("loginView");
        return view ? view->property("controller").value<LoginController*>() : nullptr;
    }
    bool showsView(const QString& type)
    {
        return runUntil([&] { return baseView() == type; }, 30000);
    }
    // Fills the screen's fields and presses its action button.
    void submit(const QString& email, const QString& password, bool signUp)
    {
        LoginController* screen = login();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->isSignUpMode(), signUp);
        screen->setEmail(email);
        screen->setPassword(password);
        if (signUp)
            screen->setConfirmPassword(password);
        ASSERT_TRUE(click("actionButton"));
    }
    bool sawRequest(const QString& request) { return requests().contains(request); }
};

} // namespace

// The first start: the sign-up screen while the device pairs; signing up opens the dashboard,
// signing out brings the sign-up screen back, and signing in with the e-mail opens the dashboard
// again. The window closes into the tray and comes back from it; a demonstration leaves the login
// item alone; Quit from the tray ends Korvel.
TEST_F(FirstStartRoad, SignUpSignOutSignInWithThePairedDeviceWindowAndTray)
{
    launch();
    ASSERT_TRUE(showsView(QStringLiteral("LoginView"))) << baseView().toStdString();
    ASSERT_NE(login(), nullptr);
    EXPECT_TRUE(login()->isSignUpMode());
    EXPECT_TRUE(window()->isVisible());

    // The device pairs behind the sign-in screen and is handed to the computer as a disk.
    ASSERT_TRUE(runUntil([&] { return app->hidManager().postPairingDone(); }));
    EXPECT_TRUE(app->hidManager().isConnected());
    EXPECT_TRUE(app->hidManager().dualModeSession());
    const QList<std::uint8_t> pairing = device().receivedCommands();
    ASSERT_FALSE(pairing.isEmpty());
    EXPECT_EQ(pairing.first(), HIDCmd::code::pairing);
    EXPECT_TRUE(pairing.contains(HIDCmd::code::version));
    EXPECT_TRUE(capture.containsPart(QStringLiteral("dual-mode pairing complete")));
    shot(QStringLiteral("1-01-sign-up-screen"));

    submit(QStringLiteral("nora@example.com"), QStringLiteral("first-secret-1"), true);
    ASSERT_TRUE(showsView(QStringLiteral("MainDashboardView"))) << baseView().toStdString();
    EXPECT_TRUE(sawRequest(QStringLiteral("POST /api/accounts/register/"))) << requests().join(u'\n').toStdString();
    EXPECT_TRUE(app->authManager().isAuthenticated());
    ASSERT_NE(app->session(), nullptr) << "signing up starts the user's session";
    QPointer<Session> firstSession = app->session();
    ASSERT_TRUE(runUntil([&] { return shows("userName"); }));
    EXPECT_EQ(item("userName")->property("text").toString(), QStringLiteral("nora"));
    // The dashboard sends the device the computer's time at once.
    ASSERT_TRUE(runUntil([&] { return !device().receivedFrames(HIDCmd::code::worldTime).isEmpty(); }));
    shot(QStringLiteral("1-02-dashboard-after-sign-up"));

    ASSERT_TRUE(click("signOutRow"));
    ASSERT_TRUE(click("logoutConfirmButton"));
    shot(QStringLiteral("1-03-signed-out"));
    ASSERT_TRUE(showsView(QStringLiteral("LoginView")));
    EXPECT_FALSE(app->authManager().isAuthenticated());
    EXPECT_EQ(app->session(), nullptr);
    EXPECT_TRUE(firstSession.isNull()) << "signing out ends the session";
    ASSERT_NE(login(), nullptr);
    EXPECT_TRUE(login()->isSignUpMode());

    ASSERT_TRUE(click("toggleModeButton"));
    ASSERT_TRUE(runUntil([&] { return !login()->isSignUpMode(); }));
    submit(QStringLiteral("nora@example.com"), QStringLiteral("first-secret-1"), false);
    ASSERT_TRUE(showsView(QStringLiteral("MainDashboardView"))) << baseView().toStdString();
    EXPECT_TRUE(sawRequest(QStringLiteral("POST /api/accounts/login/"))) << requests().join(u'\n').toStdString();
    EXPECT_NE(app->session(), nullptr) << "signing in starts a new session";
    // A wrong password first would have been refused by the server: the session is the server's.
    for (const auto& r : server->requestLog().requests()) {
        if (r.path.starts_with("/api/")) {
            EXPECT_EQ(r.header("X-App-Platform"), "linux") << r.path;
        }
    }
    shot(QStringLiteral("1-04-dashboard-after-sign-in"));

    // Closing the window leaves Korvel in the tray; "Open Korvel" brings the window back.
    MenuBarContent* tray = app->shell()->menuBar();
    ASSERT_NE(tray, nullptr);
    window()->close();
    ASSERT_TRUE(runUntil([&] { return !window()->isVisible(); }));
    EXPECT_TRUE(capture.containsPart(QStringLiteral("main window isVisible=false")));
    tray->openAction()->trigger();
    ASSERT_TRUE(runUntil([&] { return window()->isVisible(); }));

    // A demonstration on the simulated device never changes what the user's login starts.
    ASSERT_NE(tray->launchAtLoginAction(), nullptr);
    EXPECT_FALSE(tray->launchAtLoginAction()->isEnabled());
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/config/autostart/korvel.desktop")));

    // Quit from the tray: the storage goes back to the device (Cmd0A) before Korvel ends.
    QSignalSpy terminate(&app->launchDelegate(), &AppLaunchDelegate::terminate);
    tray->quitAction()->trigger();
    ASSERT_TRUE(runUntil([&] { return terminate.count() == 1; }));
}

// Started at login with the device away, Korvel keeps its window hidden; plugging the device in
// brings the window up on the dashboard.
TEST_F(FirstStartRoad, StartedAtLoginTheWindowWaitsForTheDevice)
{
    // A session from an earlier run.
    QSettings().setValue(QStringLiteral("auth_token"), QStringLiteral("earlier-token"));
    AppOptions options;
    options.launchedAtLogin = true;
    launch(options, [](SimulatedDevice& d) { d.unplug(); });
    runFor(3s);
    EXPECT_FALSE(window()->isVisible());
    EXPECT_TRUE(capture.containsPart(QStringLiteral("launchedAtLogin=true")));

    device().plugIn();
    ASSERT_TRUE(runUntil([&] { return window()->isVisible(); }));
    EXPECT_TRUE(capture.containsPart(QStringLiteral("showMainWindow(hid-connected)"))
        || capture.containsPart(QStringLiteral("showMainWindow(usb-connected)")));
    ASSERT_TRUE(runUntil([&] { return app->hidManager().postPairingDone(); }));
    shot(QStringLiteral("1-05-started-at-login-device-plugged-in"));
}

// Korvel closing while the start-up firmware lookup still waits for the server: the lookup ends
// with the application, as a cancelled transfer, and nothing waits on it afterwards.
TEST_F(FirstStartRoad, ClosingEndsTheFirmwareLookupStillUnderWay)
{
    signedInEarlier(QStringLiteral("nora@example.com"), QStringLiteral("first-secret-1"));
    server->knobs().hold("/api/firmware/latest/");
    launch();
    ASSERT_TRUE(runUntil([&] { return baseView() == u"MainDashboardView"; })) << baseView().toStdString();
    ASSERT_TRUE(runUntil([&] { return requests().contains(QStringLiteral("GET /api/firmware/latest/")); }));
    ASSERT_GE(app->pendingRequests(), 1);

    EXPECT_GE(app->endPendingRequests(), 1);
    EXPECT_TRUE(capture.containsPart(QStringLiteral("pending request(s) at close")));
    // Each reply goes once the coroutine waiting on it has ended.
    ASSERT_TRUE(runUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return app->pendingRequests() == 0;
    }));
    EXPECT_EQ(app->firmwareUpdateManager().state(), FirmwareUpdateManager::State::idle);
    server->knobs().release("/api/firmware/latest/");
}

// A server whose answer to the sign-up never ends: Korvel lets go of it while it streams, the
// screen says the answer was of no use, and the same sign-up then goes through.
TEST_F(FirstStartRoad, ASignUpAnswerWithoutEndIsRefusedAndTheScreenSaysSo)
{
    launch();
    ASSERT_TRUE(showsView(QStringLiteral("LoginView"))) << baseView().toStdString();
    server->knobs().script("/api/accounts/register/", endlessAnswer(201, R"({"token":"t0k3n","user":{"email":")"));

    submit(QStringLiteral("nora@example.com"), QStringLiteral("first-secret-1"), true);
    ASSERT_TRUE(runUntil([&] { return login()->hasErrorMessage(); })) << "the sign-up did not end";
    EXPECT_EQ(login()->errorMessage(), QStringLiteral("Invalid server response."));
    EXPECT_FALSE(login()->isLoading());
    EXPECT_EQ(baseView(), QStringLiteral("LoginView"));
    EXPECT_FALSE(app->authManager().isAuthenticated());

    ASSERT_TRUE(click("actionButton"));
    ASSERT_TRUE(showsView(QStringLiteral("MainDashboardView"))) << baseView().toStdString();
    EXPECT_TRUE(app->authManager().isAuthenticated());
}

// At start the window can be up before the device's HID link has paired. A dual-mode device whose
// volume is seen first is not taken for one in storage mode: the dashboard stays on World Time and
// leaves the storage with the device, while the link is late and once it pairs. Only a link that
// gives up leaves the volume alone, and then the dashboard opens Photos.
namespace {

class FirstPageRoad : public RoadFixture {
protected:
    // Starts signed in with the device's pairing unanswered, and runs through two of its six
    // attempts with the dashboard up.
    void startWithPairingUnanswered()
    {
        signedInEarlier(QStringLiteral("lena@example.com"), QStringLiteral("first-secret-1"));
        launch({}, [&](SimulatedDevice& d) {
            d.setDropReplies(HIDCmd::code::pairing, true);
            QObject::connect(&d, &SimulatedDevice::storageGrantedToHostChanged, &d, [&](bool granted) {
                if (granted)
                    ++grants;
            });
        });
        ASSERT_TRUE(runUntil([&] { return dashboard() != nullptr; })) << baseView().toStdString();
        ASSERT_TRUE(capture.contains(
            QStringLiteral("[MainDashboardView] onAppear — hid.isConnected=false, usb.isConnected=true")));
        runFor(2s);
        ASSERT_FALSE(app->hidManager().isConnected());
        EXPECT_EQ(selected(), sidebar::SidebarItem::worldTime);
    }
    sidebar::SidebarItem selected() const { return dashboard()->property("selected").value<sidebar::SidebarItem>(); }

    int grants = 0;
};

} // namespace

TEST_F(FirstPageRoad, ALinkPairingAfterTheDashboardShowsKeepsWorldTime)
{
    startWithPairingUnanswered();
    device().setDropReplies(HIDCmd::code::pairing, false);
    ASSERT_TRUE(runUntil([&] { return app->hidManager().postPairingDone(); }));
    runFor(MainDashboardModel::hidLinkSettleLimit + 2s, 100ms);
    EXPECT_EQ(selected(), sidebar::SidebarItem::worldTime);
    EXPECT_EQ(grants, 0);
}

TEST_F(FirstPageRoad, ALinkThatNeverPairsLeavesTheVolumeAndOpensPhotos)
{
    startWithPairingUnanswered();
    ASSERT_TRUE(runUntil([&] { return app->hidManager().pairingState() == HIDLinkState::PairingState::failed; }));
    EXPECT_TRUE(runUntil([&] { return selected() == sidebar::SidebarItem::photos; }));
    EXPECT_TRUE(
        capture.contains(QStringLiteral("[MainDashboardView] no HID link came with the volume — storage only")));
}
