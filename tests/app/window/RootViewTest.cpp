/*
 * Loads ContentView in a QML harness over a view model built on fakes, and checks which screen or
 * layer the user sees as pairing, errors, the session and a required update change. A test builds
 * a RootView, puts the fakes in their starting state, calls show(), then clicks items by object
 * name or drives the managers directly. Changes travel from the fakes through the model into the
 * scene, where layers are read by visibility, opacity and z, and the base screen by its class
 * name. Layers animate, so their state is waited for, while the base screen is read straight after
 * the change.
 */
#include "WindowFixtures.h"

#include "account/screens/LoginController.h"
#include "support/Coro.h"
#include "support/QuickHarness.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::FakeHIDLink;
using korvel::test::QuickHarness;

namespace {

// The fakes are a base class, so they are built before the harness and destroyed after it: the
// scene goes while the model it is bound to still exists.
struct RootView : test::ContentModelFakes {
    QuickHarness h;

    explicit RootView(bool signedIn = true)
    {
        // Set before show(), so that a LoginView in the scene can hand these services to its
        // controller; the last test compares the pointers.
        model.setAccountServices(&account.services);
        if (signedIn)
            account.signIn(test::ann());
    }

    bool show()
    {
        return h.show(
            "import Korvel.Window\nContentView {}\n", { { QStringLiteral("model"), QVariant::fromValue(&model) } });
    }
    QQuickItem* layer(const char* name) const { return h.find<QQuickItem>(QString::fromLatin1(name)); }
    // A layer is up once its entrance has finished.
    bool settledShown(const char* name) const
    {
        // Mid-fade the opacity is below 1, for example 0.6, so the exact comparison holds out
        // until the entrance has ended.
        return test::waitUntil([&] { return layer(name)->opacity() == 1.0; }, 3000);
    }
    bool settledHidden(const char* name) const
    {
        // A layer that is still fading out counts as visible, so this waits for the end of its
        // exit.
        return test::waitUntil([&] { return !layer(name)->isVisible(); }, 3000);
    }
    QString baseType() const
    {
        // QML class names carry a generated suffix, so callers compare only the beginning. Without
        // a loaded item the result is empty, which fails each of those comparisons.
        auto* base = h.find<QQuickItem>(QStringLiteral("base"));
        auto* item = base ? base->property("item").value<QQuickItem*>() : nullptr;
        return item ? QString::fromLatin1(item->metaObject()->className()) : QString();
    }
};

} // namespace

TEST(RootView, TheErrorLiesAbovePairingAndClosingItLeavesPairing)
{
    RootView v;
    v.hid.setHasDevice(true);
    v.hid.setPairingState(FakeHIDLink::PairingState::failed);
    v.errors.present(QStringLiteral("The device storage is full."));
    ASSERT_TRUE(v.show()) << v.h.qml.warnings.join(u'\n').toStdString();
    ASSERT_TRUE(v.settledShown("pairingFailedLayer"));
    ASSERT_TRUE(v.settledShown("errorLayer"));
    // The z order is pairing, error, forced update. The last layer is not up here, yet it is in
    // the scene and can be compared.
    EXPECT_GT(v.layer("errorLayer")->z(), v.layer("pairingFailedLayer")->z());
    EXPECT_GT(v.layer("forceUpdateLayer")->z(), v.layer("errorLayer")->z());

    // The click lands on the error dialog's button, above the pairing dialog's buttons.
    ASSERT_TRUE(v.h.clickItem(QStringLiteral("okButton")));
    EXPECT_FALSE(v.errors.hasMessage());
    ASSERT_TRUE(v.settledHidden("errorLayer"));
    EXPECT_TRUE(v.layer("pairingFailedLayer")->isVisible());

    ASSERT_TRUE(v.h.clickItem(QStringLiteral("retryButton")));
    // Exactly one call after both clicks: the click on okButton did not also reach the retry
    // button below it.
    EXPECT_EQ(v.hid.startPairingCalls, 1);
    ASSERT_TRUE(v.settledHidden("pairingFailedLayer"));
    EXPECT_TRUE(v.h.qml.warnings.isEmpty()) << v.h.qml.warnings.join(u'\n').toStdString();
}

TEST(RootView, CloseKeepsThePairingDialogAwayWhileStillFailed)
{
    RootView v;
    v.hid.setPairingState(FakeHIDLink::PairingState::failed);
    ASSERT_TRUE(v.show());
    ASSERT_TRUE(v.settledShown("pairingFailedLayer"));
    ASSERT_TRUE(v.h.clickItem(QStringLiteral("closeButton")));
    ASSERT_TRUE(v.settledHidden("pairingFailedLayer"));
    // The fake link still reports failed, so it is the model's dismissed flag that keeps the
    // dialog away. Closing starts no new pairing attempt.
    EXPECT_TRUE(v.model.isPairingFailedDismissed());
    EXPECT_EQ(v.hid.startPairingCalls, 0);
}

TEST(RootView, BaseFollowsTheSessionAndTheForcedUpdateCoversIt)
{
    RootView v;
    ASSERT_TRUE(v.show());
    EXPECT_TRUE(v.baseType().startsWith(QStringLiteral("MainDashboardView"))) << v.baseType().toStdString();

    // The result is dropped and the base is read on the next line, so the session has to end
    // before logout() waits for anything.
    v.auth.logout();
    EXPECT_TRUE(v.baseType().startsWith(QStringLiteral("LoginView"))) << v.baseType().toStdString();

    v.updates.applyRequiredVersion(QStringLiteral("2.0"));
    ASSERT_TRUE(v.settledShown("forceUpdateLayer"));
    // Nothing under the forced-update screen takes a click.
    EXPECT_EQ(v.layer("forceUpdateLayer")->scale(), 1.0);
    EXPECT_TRUE(v.h.qml.warnings.isEmpty()) << v.h.qml.warnings.join(u'\n').toStdString();
}

// At start the window is up before the keyring has answered: it shows the sign-in screen at once,
// usable, with a spinner while the keyring is asked, then the dashboard when the keyring gives back
// a session. A sign-in, or a sign-in and a sign-out, while the keyring is asked wins over its late
// answer.
TEST(RootView, TheSignInScreenShowsAtOnceWhileTheStoredSessionIsRead)
{
    enum class Meanwhile { nothing, signsIn, signsInAndOut };
    // `then` is the start of the expected base class name once the read is answered; `user` is the
    // expected e-mail, with null meaning signed out.
    struct Case {
        const char* what;
        bool tokenStored;
        Meanwhile meanwhile;
        const char* then;
        const char* user;
    };
    for (const Case& c :
        { Case { "a stored session", true, Meanwhile::nothing, "MainDashboardView", "ann@example.com" },
            Case { "none stored", false, Meanwhile::nothing, "LoginView", nullptr },
            Case { "signed in meanwhile", true, Meanwhile::signsIn, "MainDashboardView", "bo@example.com" },
            Case { "signed in and out meanwhile", true, Meanwhile::signsInAndOut, "LoginView", nullptr } }) {
        SCOPED_TRACE(c.what);
        RootView v(false);
        {
            // The user record is written in every case, so "none stored" differs only in the
            // missing token and shows that the record alone restores no session. The scope ends
            // the QSettings object before restore() starts.
            QSettings stored;
            stored.setValue(QLatin1StringView(AuthManager::userKey), test::ann().toJsonBytes());
        }
        if (c.tokenStored)
            v.account.keychain.entries.insert(QStringLiteral("session-token"), QStringLiteral("stored-token"));
        // Has to be set before restore() starts, or the read would be answered at once and there
        // would be no time in between to test.
        v.account.keychain.holdsReads = true;
        auto restoring = test::start(v.auth.restore());
        ASSERT_TRUE(v.account.keychain.isReadHeld());
        EXPECT_TRUE(v.model.isRestoringSession());
        ASSERT_TRUE(v.show());
        EXPECT_TRUE(v.baseType().startsWith(QStringLiteral("LoginView"))) << v.baseType().toStdString();
        auto* indicator = v.h.find<QQuickItem>(QStringLiteral("sessionLookupIndicator"));
        ASSERT_NE(indicator, nullptr);
        EXPECT_TRUE(indicator->isVisible());

        if (c.meanwhile != Meanwhile::nothing) {
            // A different user from the stored one, so the e-mail checked at the end tells which
            // of the two sessions won.
            v.account.signIn(AuthUser { .id = 2, .email = QStringLiteral("bo@example.com") });
            EXPECT_TRUE(v.baseType().startsWith(QStringLiteral("MainDashboardView"))) << v.baseType().toStdString();
        }
        if (c.meanwhile == Meanwhile::signsInAndOut) {
            // The sign-out finishes before the held read is answered, so the late answer meets a
            // signed-out session that must stay so.
            auto ending = test::start(v.auth.logout());
            ASSERT_TRUE(test::waitUntil([&] { return ending.done(); }));
        }
        v.account.keychain.answerHeldRead();
        ASSERT_TRUE(test::waitUntil([&] { return restoring.done(); }));
        EXPECT_FALSE(v.model.isRestoringSession());
        EXPECT_TRUE(v.baseType().startsWith(QLatin1StringView(c.then))) << v.baseType().toStdString();
        EXPECT_EQ(v.auth.isAuthenticated(), c.user != nullptr);
        if (c.user) {
            ASSERT_TRUE(v.auth.currentUser().has_value());
            EXPECT_EQ(v.auth.currentUser()->email, QLatin1StringView(c.user));
        } else {
            // Looked up again because the earlier pointer may be stale: after signing in and out,
            // the first LoginView has been replaced by the dashboard and then by a new LoginView.
            auto* shownIndicator = v.h.find<QQuickItem>(QStringLiteral("sessionLookupIndicator"));
            ASSERT_NE(shownIndicator, nullptr);
            EXPECT_FALSE(shownIndicator->isVisible());
        }
        EXPECT_TRUE(v.h.qml.warnings.isEmpty()) << v.h.qml.warnings.join(u'\n').toStdString();
    }
}

TEST(RootView, EverySignOutBringsANewSignUpScreen)
{
    RootView v;
    ASSERT_TRUE(v.show());
    v.auth.logout();
    ASSERT_TRUE(v.baseType().startsWith(QStringLiteral("LoginView"))) << v.baseType().toStdString();
    auto* login
        = test::findItem(v.h.root.get(), QStringLiteral("loginView"))->property("controller").value<LoginController*>();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->services(), &v.account.services);
    // Leaves marks on this controller: it is out of sign-up mode and has taken six logo taps. A
    // screen reused after the next sign-out would still show them, while a new one starts in
    // sign-up mode with a count of 0.
    login->toggleMode();
    for (int i = 0; i < 6; ++i)
        login->handleLogoTap();

    v.account.signIn(AuthUser { .id = 2, .email = QStringLiteral("bo@example.com") });
    EXPECT_TRUE(v.baseType().startsWith(QStringLiteral("MainDashboardView"))) << v.baseType().toStdString();
    v.auth.logout();
    // The first controller went with its view when the dashboard took over, so the pointer has to
    // be fetched again.
    login
        = test::findItem(v.h.root.get(), QStringLiteral("loginView"))->property("controller").value<LoginController*>();
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->isSignUpMode());
    EXPECT_EQ(login->iconTapCount(), 0);
    EXPECT_TRUE(v.h.qml.warnings.isEmpty()) << v.h.qml.warnings.join(u'\n').toStdString();
}
