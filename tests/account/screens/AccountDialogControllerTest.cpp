/*
 * Checks the state object behind the account dialog without loading a view. The first test feeds
 * it three password texts and reads back what it derives from them, with no services at all. The
 * others run over a signed-in fixture: they submit a password change to the test server, wait
 * until the controller is idle, and read the outcome from the controller and the shared auth
 * object. Answers are either scripted beforehand or left to the server's own route, and a route
 * can be held to keep a request in flight.
 */
#include "account/screens/ScreensFixture.h"

#include "account/screens/AccountDialogController.h"

using namespace korvel;
using namespace korvel::test;

namespace {

struct AccountDialogControllerTest : ScreensFixture {
    const QString email = QStringLiteral("ann@example.com");
    const QString password = QStringLiteral("old-secret-1");
    // Built with the fixture, so before SetUp signs in: the dialog has to pick up a session that
    // begins after its own construction.
    AccountDialogController dialog { &services };

    void SetUp() override { signInAs(email, password); }

    // Goes through the public setters, as typing would. The three texts must be non-blank, the new
    // one different from the current and equal to the confirmation, or a submit is disabled.
    void fill(const QString& current, const char* newPassword, const char* confirmation)
    {
        dialog.setCurrentPassword(current);
        dialog.setNewPassword(QString::fromUtf8(newPassword));
        dialog.setConfirmNewPassword(QString::fromUtf8(confirmation));
    }
};

} // namespace

// Confirming is disabled when a field is blank, when the new password equals the current one, or
// when the confirmation differs. Blank means empty or only spaces and tabs, yet texts are compared
// untrimmed, so " old" counts as different from "old".
TEST(AccountDialogController, TheDerivedValuesAndTheirOrder)
{
    struct Case {
        const char* what;
        const char* current;
        const char* newPassword;
        const char* confirmation;
        bool same;
        bool mismatch;
        bool disabled;
        const char* message; // beside "New password"
    };
    // A mismatch is reported only once the confirmation is non-blank: with "old", "new" and " "
    // there is no mismatch and no message, but confirming stays disabled. With "old", "old" and
    // "other" both flags are true and the message is the one about the current password.
    const Case cases[] = {
        { "three empty fields", "", "", "", false, false, true, "" },
        { "spaces and tabs are blank", " \t", "  ", "\t", false, false, true, "" },
        { "a line break is not blank", "old", "\n", "\n", false, false, false, "" },
        { "valid", "old", "new", "new", false, false, false, "" },
        { "new equals current", "old", "old", "old", true, false, true,
            "New password must be different from the current password." },
        { "same wins over a mismatch", "old", "old", "other", true, true, true,
            "New password must be different from the current password." },
        { "a leading space makes another password", "old", " old", " old", false, false, false, "" },
        { "confirmation differs", "old", "new", "neW", false, true, true, "The new passwords do not match." },
        { "a blank confirmation is no mismatch", "old", "new", " ", false, false, true, "" },
        { "a blank current password", " ", "new", "new", false, false, true, "" },
    };
    for (const auto& c : cases) {
        AccountDialogController dialog;
        dialog.setCurrentPassword(QString::fromUtf8(c.current));
        dialog.setNewPassword(QString::fromUtf8(c.newPassword));
        dialog.setConfirmNewPassword(QString::fromUtf8(c.confirmation));
        EXPECT_EQ(dialog.isNewPasswordSameAsCurrent(), c.same) << c.what;
        EXPECT_EQ(dialog.isConfirmationMismatch(), c.mismatch) << c.what;
        EXPECT_EQ(dialog.isConfirmDisabled(), c.disabled) << c.what;
        EXPECT_EQ(dialog.newPasswordMessage(), QString::fromUtf8(c.message)) << c.what;
        EXPECT_TRUE(dialog.currentPasswordMessage().isEmpty()) << c.what;
    }
}

// Runs one submit for each kind of answer. A 400 marks the current password as incorrect, a 500
// raises the card with the server's detail, and a 401 signs the user out without a card.
TEST_F(AccountDialogControllerTest, TheOutcomesOfAChange)
{
    struct Case {
        const char* what;
        int status; // 0: the route's own answer
        const char* body;
        bool incorrect;
        const char* card; // null: no failure card
        bool success;
        bool signedIn;
    };
    // The order matters, because the rows share one account and one session. The success needs the
    // old password still in force, which the scripted failures before it leave untouched, and the
    // 401 comes last because it ends the session.
    const Case cases[] = {
        { "a refused current password", 400, R"({"detail": "Wrong password."})", true, nullptr, false, true },
        { "a server failure", 500, R"({"detail": "Database unavailable."})", false, "Database unavailable.", false,
            true },
        { "a success", 0, "", false, nullptr, true, true },
        { "an ended session", 401, R"({"detail": "Invalid token."})", false, nullptr, false, false },
    };
    for (const auto& c : cases) {
        // A new controller for each row, so no flag or text carries over; the session behind it
        // does.
        AccountDialogController each { &services };
        each.toggleChangePassword();
        if (c.status)
            script("/change-password/", c.status, c.body);
        each.setCurrentPassword(password);
        each.setNewPassword(QStringLiteral("new-secret-2"));
        each.setConfirmNewPassword(QStringLiteral("new-secret-2"));
        each.submitPasswordChange();
        // Read before anything waits: the submit must mark itself as loading before it returns,
        // and that alone disables confirming, since the three texts are valid.
        EXPECT_TRUE(each.isLoading()) << c.what;
        EXPECT_TRUE(each.isConfirmDisabled()) << c.what;
        ASSERT_TRUE(settledIdle(each)) << c.what;
        EXPECT_EQ(each.isCurrentPasswordIncorrect(), c.incorrect) << c.what;
        EXPECT_EQ(each.currentPasswordMessage().isEmpty(), !c.incorrect) << c.what;
        EXPECT_EQ(each.hasRequestError(), c.card != nullptr) << c.what;
        EXPECT_EQ(each.requestErrorMessage(), QString::fromUtf8(c.card ? c.card : "")) << c.what;
        EXPECT_EQ(each.showSuccess(), c.success) << c.what;
        EXPECT_EQ(auth.isAuthenticated(), c.signedIn) << c.what;
        // The texts stay as they were typed.
        EXPECT_EQ(each.currentPassword(), password) << c.what;
    }

    // No token left: the session signs out and the card says why.
    fill(QStringLiteral("a"), "b", "b");
    // "a", "b" and "b" pass the form's own checks, so the submit gets as far as asking for a
    // token, which the 401 row has left it without.
    dialog.submitPasswordChange();
    ASSERT_TRUE(settledIdle(dialog));
    EXPECT_EQ(dialog.requestErrorMessage(), QStringLiteral("Failed to obtain authentication token."));
}

TEST_F(AccountDialogControllerTest, TheMessageGoesWithTheNextEditAndTheCardWithItsOk)
{
    // The body carries no detail, so the message expected below is the controller's own text.
    script("/change-password/", 400, "{}");
    dialog.toggleChangePassword();
    fill(QStringLiteral("wrong"), "new-secret-2", "new-secret-2");
    dialog.submitFromKeyboard();
    ASSERT_TRUE(settledIdle(dialog));
    ASSERT_EQ(dialog.currentPasswordMessage(), QStringLiteral("Incorrect current password."));
    // One more character is enough to drop the message; no new request is needed.
    dialog.setCurrentPassword(QStringLiteral("wrong!"));
    EXPECT_FALSE(dialog.isCurrentPasswordIncorrect());

    script("/change-password/", 500, R"({"detail": "Try later."})");
    dialog.submitPasswordChange();
    ASSERT_TRUE(settledIdle(dialog));
    ASSERT_TRUE(dialog.hasRequestError());
    dialog.clearRequestError();
    EXPECT_FALSE(dialog.hasRequestError());
    EXPECT_FALSE(dialog.isConfirmDisabled()) << "the user can try again at once";
    EXPECT_EQ(dialog.newPassword(), QStringLiteral("new-secret-2"));
}

TEST_F(AccountDialogControllerTest, TwoQuickClicksOrReturnsSendOneRequest)
{
    dialog.toggleChangePassword();
    fill(password, "new-secret-2", "new-secret-2");
    // Holding the answer keeps the first request in flight while the other two submits arrive.
    server->knobs().hold("/api/accounts/change-password/");
    // A baseline, so that whatever SetUp logged does not count towards the wait below.
    const std::size_t before = server->requestLog().size();
    dialog.submitPasswordChange();
    dialog.submitPasswordChange();
    dialog.submitFromKeyboard();
    ASSERT_TRUE(server.waitForRequests(before + 1));
    server->knobs().release("/api/accounts/change-password/");
    ASSERT_TRUE(settledIdle(dialog));
    EXPECT_TRUE(dialog.showSuccess());
    EXPECT_EQ(requestsTo("/change-password/"), 1u);
    // Logging in with the new password shows that the one request really changed it on the server.
    EXPECT_TRUE(finish(client.login(email, QStringLiteral("new-secret-2"))).has_value());
}

// Closing clears the three texts and the show-password switch, but the failure card stays until it
// is answered, and a running request is not abandoned.
TEST_F(AccountDialogControllerTest, ClosingTheFormEmptiesItButLeavesACardAndARequest)
{
    script("/change-password/", 500, R"({"detail": "Try later."})");
    dialog.toggleChangePassword();
    fill(password, "new-secret-2", "new-secret-2");
    dialog.setShowNewPassword(true);
    dialog.submitPasswordChange();
    ASSERT_TRUE(settledIdle(dialog));
    ASSERT_TRUE(dialog.hasRequestError());

    dialog.toggleChangePassword();
    EXPECT_FALSE(dialog.isChangePasswordExpanded());
    EXPECT_TRUE(dialog.currentPassword().isEmpty());
    EXPECT_TRUE(dialog.newPassword().isEmpty());
    EXPECT_TRUE(dialog.confirmNewPassword().isEmpty());
    EXPECT_FALSE(dialog.showNewPassword());
    EXPECT_TRUE(dialog.hasRequestError());

    // The second half closes the form while the answer is held, so loading must still be true
    // afterwards; the release then lets the controller become idle.
    server->knobs().hold("/api/accounts/change-password/");
    dialog.toggleChangePassword();
    fill(password, "new-secret-2", "new-secret-2");
    dialog.submitPasswordChange();
    dialog.toggleChangePassword();
    EXPECT_TRUE(dialog.isLoading());
    server->knobs().release("/api/accounts/change-password/");
    ASSERT_TRUE(settledIdle(dialog));
}

TEST_F(AccountDialogControllerTest, TheRowsFollowTheSession)
{
    EXPECT_EQ(dialog.userName(), email);
    EXPECT_FALSE(dialog.showsLinkedAccount());

    struct Case {
        AuthManager::LoginMethod method;
        const char* name;
    };
    // Sessions are saved straight into the shared auth object and nothing is called on the dialog,
    // so its rows must follow by themselves. The Apple pass also shows that the name changes from
    // one linked method to another.
    for (const Case c :
        { Case { AuthManager::LoginMethod::google, "Google" }, Case { AuthManager::LoginMethod::apple, "Apple" } }) {
        finish(auth.saveSession(
            AuthResponse { QStringLiteral("t"), AuthUser { 7, QStringLiteral("x@y.z"), {}, {}, {} } }, c.method));
        EXPECT_TRUE(dialog.showsLinkedAccount()) << c.name;
        EXPECT_EQ(dialog.linkedAccountName(), QString::fromUtf8(c.name));
        EXPECT_EQ(dialog.userName(), QStringLiteral("x@y.z"));
    }
    finish(auth.logout());
    EXPECT_TRUE(dialog.userName().isEmpty());
}
