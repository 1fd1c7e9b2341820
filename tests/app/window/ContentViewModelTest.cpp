/*
 * Checks which layers the window's content model shows: sign-in screen, failed pairing, error and
 * forced update. The fixture joins the model with fakes; a test changes a fake or the account and
 * reads the model straight after, without waiting. The layers do not exclude one another, so
 * several can show at once, and a closed pairing dialog stays closed until pairing fails anew.
 */
#include "WindowFixtures.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::FakeHIDLink;
using PairingState = FakeHIDLink::PairingState;

namespace {
// Adds sign-in and update switches to the fakes. The base with the model in it is built first, so
// a signed-in start reaches the model as a change after its construction.
struct ViewModelFixture : test::ContentModelFakes {
    explicit ViewModelFixture(bool signedIn = true)
    {
        if (signedIn)
            account.signIn(test::ann());
    }

    // An empty version requires none.
    void requireVersion(const QString& v)
    {
        updates.applyRequiredVersion(v.isEmpty() ? std::nullopt : std::optional<QString>(v));
    }
    void setDeviceOperation(bool running) { updates.setDeviceOperationInProgress(running); }
};
} // namespace

TEST(ContentViewModel, WhichLayersShow)
{
    struct Case {
        const char* what;
        bool signedIn;
        PairingState pairing;
        bool dismissed;
        // Null presents nothing, while an empty text is presented and must still show the layer.
        const char* error; // null: none
        // Here an empty text means that no version is required.
        const char* required;
        bool deviceOperation;
        // expected
        bool pairingLayer;
        bool errorLayer;
        const char* forceUpdate; // null: none
    };
    const Case cases[] = {
        { "nothing", true, PairingState::paired, false, nullptr, "", false, false, false, nullptr },
        { "pairing failed", true, PairingState::failed, false, nullptr, "", false, true, false, nullptr },
        { "pairing failed, closed", true, PairingState::failed, true, nullptr, "", false, false, false, nullptr },
        { "pairing in progress", true, PairingState::pairing, false, nullptr, "", false, false, false, nullptr },
        { "error", true, PairingState::idle, false, "Storage is full.", "", false, false, true, nullptr },
        { "empty error text still shows", true, PairingState::idle, false, "", "", false, false, true, nullptr },
        { "error above failed pairing", true, PairingState::failed, false, "Storage is full.", "", false, true, true,
            nullptr },
        { "forced update", true, PairingState::idle, false, nullptr, "2.0", false, false, false, "2.0" },
        { "forced update held back by a device operation", true, PairingState::idle, false, nullptr, "2.0", true, false,
            false, nullptr },
        { "forced update over the sign-in screen", false, PairingState::idle, false, nullptr, "2.0", false, false,
            false, "2.0" },
        { "everything at once", false, PairingState::failed, false, "x", "2.0", false, true, true, "2.0" },
    };
    for (const auto& c : cases) {
        ViewModelFixture f;
        // The fixture has already signed in, so a signed-out row is reached by logging out.
        if (!c.signedIn)
            f.auth.logout();
        f.hid.setPairingState(c.pairing);
        // Closing comes after the failure, as a failure that follows a closing would show the
        // dialog again.
        if (c.dismissed)
            f.model.closePairingFailed();
        if (c.error)
            f.errors.present(QString::fromUtf8(c.error));
        f.requireVersion(QString::fromUtf8(c.required));
        // Set after the version, so in the held-back row an update that could already show has to
        // disappear again; the next test covers the other order.
        f.setDeviceOperation(c.deviceOperation);

        EXPECT_EQ(f.model.isAuthenticated(), c.signedIn) << c.what;
        EXPECT_EQ(f.model.showsPairingFailed(), c.pairingLayer) << c.what;
        EXPECT_EQ(f.model.showsError(), c.errorLayer) << c.what;
        EXPECT_EQ(f.model.forceUpdateVersion(),
            c.forceUpdate ? std::optional<QString>(QString::fromUtf8(c.forceUpdate)) : std::nullopt)
            << c.what;
    }
}

TEST(ContentViewModel, TheForcedUpdateAppearsWhenTheDeviceOperationEnds)
{
    ViewModelFixture f;
    f.setDeviceOperation(true);
    f.requireVersion(QStringLiteral("2.1"));
    EXPECT_FALSE(f.model.showsForceUpdate());
    f.setDeviceOperation(false);
    EXPECT_TRUE(f.model.showsForceUpdate());
    EXPECT_EQ(f.model.forceUpdateVersionText(), QStringLiteral("2.1"));
}

TEST(ContentViewModel, AClosedPairingDialogComesBackAtTheNextFailure)
{
    ViewModelFixture f;
    f.hid.setPairingState(PairingState::failed);
    f.model.closePairingFailed();
    EXPECT_FALSE(f.model.showsPairingFailed());
    // Still failed: stays closed.
    Q_EMIT f.hid.pairingStateChanged();
    // The fake keeps quiet when given the state it already has, so the signal above is raised by
    // hand; a repeated signal alone is no new failure.
    EXPECT_FALSE(f.model.showsPairingFailed());
    // A retry from elsewhere that fails again shows it again.
    f.hid.setPairingState(PairingState::pairing);
    // Passing through pairing is what makes this a new failure: setting failed twice in a row
    // would not signal at all.
    f.hid.setPairingState(PairingState::failed);
    EXPECT_TRUE(f.model.showsPairingFailed());
}

TEST(ContentViewModel, RetryPairsOnlyWithADeviceAndAFailedPairing)
{
    struct Case {
        const char* what;
        bool hasDevice;
        PairingState state;
        int startPairingCalls;
    };
    const Case cases[] = {
        { "device, failed", true, PairingState::failed, 1 },
        { "no device", false, PairingState::failed, 0 },
        { "device, already pairing", true, PairingState::pairing, 0 },
        { "device, paired", true, PairingState::paired, 0 },
    };
    for (const auto& c : cases) {
        ViewModelFixture f;
        f.hid.setHasDevice(c.hasDevice);
        f.hid.setPairingState(c.state);
        f.model.retryPairing();
        EXPECT_EQ(f.hid.startPairingCalls, c.startPairingCalls) << c.what;
    }
    // The dialog goes away because pairing starts again, not because retry closes it.
    ViewModelFixture f;
    f.hid.setHasDevice(true);
    f.hid.setPairingState(PairingState::failed);
    f.model.retryPairing();
    // The fake's startPairing() moves the state from failed to pairing, which hides the dialog;
    // the dismissed flag staying false shows that it was not closed.
    EXPECT_FALSE(f.model.showsPairingFailed());
    EXPECT_FALSE(f.model.isPairingFailedDismissed());
    // Without a device the dialog stays.
    ViewModelFixture g;
    // The fake starts without a device, so retry does nothing and the state remains failed.
    g.hid.setPairingState(PairingState::failed);
    g.model.retryPairing();
    EXPECT_TRUE(g.model.showsPairingFailed());
}

TEST(ContentViewModel, ClosingTheErrorClearsThePresenter)
{
    ViewModelFixture f;
    f.errors.present(QStringLiteral("Could not switch the theme."));
    f.hid.setPairingState(PairingState::failed);
    f.model.closeError();
    EXPECT_FALSE(f.errors.hasMessage());
    EXPECT_FALSE(f.model.showsError());
    EXPECT_TRUE(f.model.showsPairingFailed()); // the pairing dialog below stays
    // The same message again counts as a new error, so an earlier closing must not hold it back by
    // its text.
    f.errors.present(QStringLiteral("Could not switch the theme."));
    EXPECT_TRUE(f.model.showsError());
}

TEST(ContentViewModel, TheSessionAloneChoosesTheBase)
{
    // A start without a stored session opens at the sign-in screen.
    ViewModelFixture f(false);
    int changes = 0;
    QObject::connect(&f.model, &ContentViewModel::isAuthenticatedChanged, [&] { ++changes; });
    EXPECT_FALSE(f.model.isAuthenticated());
    f.account.signIn(test::ann());
    EXPECT_TRUE(f.model.isAuthenticated());
    f.auth.logout();
    EXPECT_FALSE(f.model.isAuthenticated());
    // One change for the sign-in and one for the sign-out, with no signal for the state at the
    // start.
    EXPECT_EQ(changes, 2);
}
