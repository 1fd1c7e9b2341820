#include "RoadFixture.h"

#include "account/AuthManager.h"
#include "account/FakeBrowser.h"
#include "app/session/Session.h"
#include "device/hid/HIDDeviceManager.h"
#include "maker-server/GoogleOAuthRoutes.h"
#include "ui/UnopenedAddressNotice.h"
#include "worldtime/WorldTimeManager.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>

using namespace korvel;
using namespace korvel::test;

namespace {

// Korvel on a desktop that opens no address (no web browser, no file manager; offscreen, the
// desktop refuses every address): what would have opened is shown in the window instead, for the
// user to copy.
class UnopenedAddressRoad : public RoadFixture {
protected:
    void SetUp() override
    {
        const QString base = server.baseAddress();
        writeConfig("[google]\nclientId=" + QByteArray(LocalMakerServer::googleClientId) + "\nclientSecret="
            + QByteArray(LocalMakerServer::googleClientSecret) + "\nauthorizationEndpoint=" + base.toUtf8()
            + maker::googleAuthorizationPath + "\ntokenEndpoint=" + base.toUtf8() + maker::googleTokenPath
            + "\n\n[site]\ninformation=" + base.toUtf8() + "\n");
    }
    void TearDown() override
    {
        RoadFixture::TearDown();
        notice().close();
    }

    static UnopenedAddressNotice& notice() { return UnopenedAddressNotice::shared(); }

    // Turns without letting device time pass: the sign-in's five minutes run on it, and the real
    // time that the window's fades take must not use them up.
    bool waitWithoutDeviceTime(const std::function<bool()>& pred)
    {
        return waitUntil([&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            VirtualClock::drainEvents();
            return pred();
        });
    }
    // Clicks a button of the notice's dialog at once.
    bool press(const char* name)
    {
        QQuickItem* button = findItem(item("unopenedAddressLayer"), QString::fromLatin1(name));
        if (!button || !button->isVisible())
            return false;
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
        return true;
    }
    QString shownAddress() const
    {
        QQuickItem* field = item("addressField");
        return field && shows("unopenedAddressLayer") ? field->property("text").toString() : QString();
    }
};

} // namespace

// Google sign-in without a browser: the window shows the sign-in address, which Copy puts on the
// clipboard, while the sign-in goes on waiting; the address opened in a browser by hand then signs
// the user in.
TEST_F(UnopenedAddressRoad, GoogleSignInShowsItsAddressAndKeepsWaitingForIt)
{
    launch();
    ASSERT_TRUE(click("googleButton"));
    ASSERT_TRUE(waitWithoutDeviceTime([&] { return !shownAddress().isEmpty(); }));
    const QString address = shownAddress();
    EXPECT_TRUE(address.startsWith(server.baseAddress() + QLatin1StringView(maker::googleAuthorizationPath)))
        << address.toStdString();
    EXPECT_EQ(address, notice().address());
    EXPECT_EQ(findItem(item("unopenedAddressLayer"), QStringLiteral("message"))->property("text").toString(),
        QStringLiteral("Korvel could not open your web browser."));
    EXPECT_TRUE(shows("connectingView")) << "the sign-in waits on";
    shot(QStringLiteral("1-20-sign-in-address-not-opened"));

    ASSERT_TRUE(press("copyButton"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    ASSERT_TRUE(press("okButton"));
    ASSERT_TRUE(waitWithoutDeviceTime([&] { return !notice().isShown(); }));
    EXPECT_TRUE(shows("connectingView"));

    FakeBrowser person(FakeBrowser::Choice::continueAs, "ada@example.com");
    person.open(QUrl(address, QUrl::StrictMode));
    ASSERT_TRUE(waitWithoutDeviceTime([&] { return app->authManager().isAuthenticated(); }));
    EXPECT_EQ(app->authManager().currentUser()->email, QStringLiteral("ada@example.com"));
    EXPECT_FALSE(notice().isShown());
}

// The About page's Terms of Use and Privacy Policy show their addresses when no browser opens.
TEST_F(UnopenedAddressRoad, AboutLinksShowTheirAddresses)
{
    signedInEarlier(QStringLiteral("bo@example.com"), QStringLiteral("a-secret-9"));
    launch();
    ASSERT_TRUE(openPage("about"));
    struct Case {
        const char* row;
        const char* path;
    };
    for (const Case& c :
        { Case { "linkRow0", "/pages/end-user-license-agreement" }, Case { "linkRow1", "/pages/privacy-policy" } }) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(click(c.row));
        ASSERT_TRUE(runUntil([&] { return !shownAddress().isEmpty(); }));
        EXPECT_EQ(shownAddress(), server.baseAddress() + QLatin1StringView(c.path));
        shot(QStringLiteral("9-20-about-link-not-opened"));
        ASSERT_TRUE(clickIn("unopenedAddressLayer", "okButton"));
        ASSERT_TRUE(runUntil([&] { return !shows("unopenedAddressLayer"); }));
    }
}

// "Open Settings" in the World Time page's location banner on a desktop without a settings program:
// the window says so, as for an address that would not open, and the log has a line; there is no
// address to copy.
TEST_F(UnopenedAddressRoad, OpenSettingsWithoutASettingsProgramSaysSo)
{
    signedInEarlier(QStringLiteral("cy@example.com"), QStringLiteral("a-secret-9"));
    launch();
    // The dashboard lays itself out again once the device's link is up: the click waits for it,
    // or it may land where the banner was a moment before (a loaded machine pairs late).
    ASSERT_TRUE(runUntil([&] { return app->hidManager().postPairingDone(); }));
    ASSERT_TRUE(openPage("worldTime"));
    WorldTimeManager& cities = app->session()->worldTimeManager();
    // Whatever the computer's location service says, the banner shows as when it is off.
    cities.setLocationServicesDenied(true);
    ASSERT_TRUE(runUntil([&] { return shows("openSettings"); }));

    {
        // No settings program on the PATH until the window has answered the click: the click's
        // events may reach the page, and the page look the program up, only some turns after the
        // click on a busy machine.
        const QByteArray path = qgetenv("PATH");
        const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
        qputenv("PATH", QFile::encodeName(home.path() + QStringLiteral("/no-programs")));
        ASSERT_TRUE(click("openSettings"));
        ASSERT_TRUE(runUntil([&] { return shows("unopenedAddressLayer"); }));
    }
    EXPECT_EQ(findItem(item("unopenedAddressLayer"), QStringLiteral("message"))->property("text").toString(),
        QStringLiteral("Korvel could not open the location settings."));
    EXPECT_EQ(findItem(item("unopenedAddressLayer"), QStringLiteral("informativeText"))->property("text").toString(),
        QStringLiteral("Turn on Location Services in your desktop's privacy settings."));
    EXPECT_FALSE(findItem(item("unopenedAddressLayer"), QStringLiteral("copyButton"))->isVisible());
    EXPECT_TRUE(capture.contains(QStringLiteral("[Desktop] the desktop did not open the location settings")));
    shot(QStringLiteral("3-10-location-settings-not-opened"));
    ASSERT_TRUE(clickIn("unopenedAddressLayer", "okButton"));
    ASSERT_TRUE(runUntil([&] { return !shows("unopenedAddressLayer"); }));
}
