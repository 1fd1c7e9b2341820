#include "account/screens/ScreensFixture.h"

#include "account/screens/AccountDialogController.h"
#include "account/screens/ForgotPasswordController.h"
#include "account/screens/LoginController.h"
#include "net/ServerEnvironment.h"
#include "support/QuickHarness.h"
#include "support/Screenshots.h"

#include <QDir>
#include <QQuickItem>
#include <QSignalSpy>

using namespace korvel;
using namespace korvel::test;
using namespace std::chrono_literals;

namespace {

// The three account views over their state objects: each loads without a warning, and a person's
// clicks and Return reach the state objects. With KORVEL_SCREENSHOT_DIR set (scripts/screenshots)
// each state is also saved as a picture for a person to look at.
struct AccountViewsTest : ScreensFixture {
    std::unique_ptr<QuickHarness> h;
    Screenshots shots { QStringLiteral("account") };

    template <typename Controller> Controller* show(const char* type, QSize size = { 900, 720 })
    {
        h = std::make_unique<QuickHarness>(size);
        // What lies under the views in the window.
        h->window.setColor(QColor(0x1c, 0x1c, 0x1f));
        const QByteArray source = QByteArray("import Korvel.Account\n") + type + " {}\n";
        EXPECT_TRUE(h->show(source, { { QStringLiteral("services"), QVariant::fromValue(&services) } }))
            << h->qml.warnings.join(u'\n').toStdString();
        return h->root ? h->root->property("controller").value<Controller*>() : nullptr;
    }

    QQuickItem* item(const char* name) const { return findItem(h->root.get(), QString::fromLatin1(name)); }

    void type(const char* field, const QString& text)
    {
        QQuickItem* input = item(field);
        ASSERT_TRUE(input) << field;
        input->forceActiveFocus();
        for (const QChar c : text)
            QTest::keyClick(&h->window, c.toLatin1());
    }

    // Lets animations end, then saves the window when pictures are asked for.
    void picture(const char* name)
    {
        QTest::qWait(350);
        shots.save(h->window, QString::fromLatin1(name));
    }

    void expectNoWarnings() const
    {
        EXPECT_TRUE(h->qml.warnings.isEmpty()) << h->qml.warnings.join(u'\n').toStdString();
    }
};

} // namespace

TEST_F(AccountViewsTest, TheSignInScreen)
{
    setServerEnvironment(false);
    auto* login = show<LoginController>("LoginView");
    ASSERT_TRUE(login);
    EXPECT_EQ(item("loginTitle")->property("text").toString(), QStringLiteral("Sign up for free"));
    EXPECT_FALSE(item("actionButton")->isEnabled());
    type("emailInput", QStringLiteral("new@example.com"));
    type("passwordInput", QStringLiteral("secret-1"));
    type("confirmPasswordInput", QStringLiteral("secret-2"));
    EXPECT_EQ(login->email(), QStringLiteral("new@example.com"));
    EXPECT_TRUE(item("mismatchHint")->isVisible());
    picture("sign-up");

    // Return in the confirmation checks the passwords and sends nothing.
    QTest::keyClick(&h->window, Qt::Key_Return);
    EXPECT_EQ(login->errorMessage(), QStringLiteral("Passwords do not match."));
    EXPECT_EQ(server->requestLog().size(), 0u);

    ASSERT_TRUE(h->clickItem(QStringLiteral("toggleModeButton")));
    EXPECT_FALSE(login->isSignUpMode());
    script("/login/", 400, R"({"non_field_errors": ["<b>Unable</b> to log in with provided credentials."]})");
    type("emailInput", QStringLiteral("ann@example.com"));
    type("passwordInput", QStringLiteral("wrong"));
    ASSERT_TRUE(h->clickItem(QStringLiteral("actionButton")));
    ASSERT_TRUE(settledIdle(*login));
    EXPECT_EQ(item("errorLine")->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_TRUE(item("errorLine")->isVisible());
    picture("sign-in-error");

    login->signInWithGoogle();
    EXPECT_TRUE(item("connectingView")->isVisible());
    EXPECT_FALSE(item("googleButton")->isVisible());
    picture("connecting");
    ASSERT_TRUE(h->clickItem(QStringLiteral("cancelSocialButton")));
    ASSERT_TRUE(settledIdle(*login));
    EXPECT_TRUE(item("googleButton")->isVisible());

    // Seven taps on the icon: the staging banner.
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(h->clickItem(QStringLiteral("appIcon")));
    VirtualClock::drainEvents();
    EXPECT_TRUE(isStaging());
    EXPECT_TRUE(item("stagingBanner")->isVisible());
    picture("staging");
    setServerEnvironment(false);

    ASSERT_TRUE(h->clickItem(QStringLiteral("forgotPasswordLink")));
    EXPECT_TRUE(login->showForgotPassword());
    QTest::qWait(300);
    ASSERT_TRUE(h->clickItem(QStringLiteral("backToSignInLink")));
    EXPECT_FALSE(login->showForgotPassword());
    expectNoWarnings();
}

TEST_F(AccountViewsTest, ThePasswordResetSheet)
{
    const QString email = QStringLiteral("ann@example.com");
    registerAccount(email, QStringLiteral("old-secret-1"));
    auto* reset = show<ForgotPasswordController>("ForgotPasswordView", { 480, 720 });
    ASSERT_TRUE(reset);
    picture("reset-email");
    type("resetEmailInput", email);
    QTest::keyClick(&h->window, Qt::Key_Return);
    ASSERT_TRUE(settledIdle(*reset));
    ASSERT_TRUE(reset->isCodeStep()) << reset->errorMessage().toStdString();
    type("resetCodeInput", resetCodeFor(email));
    type("resetNewPasswordInput", QStringLiteral("new-secret-2"));
    type("resetConfirmPasswordInput", QStringLiteral("new-secret-"));
    EXPECT_TRUE(item("resetMismatchHint")->isVisible());
    picture("reset-code");
    type("resetConfirmPasswordInput", QStringLiteral("2"));
    QTest::keyClick(&h->window, Qt::Key_Return);
    ASSERT_TRUE(settledIdle(*reset));
    ASSERT_TRUE(reset->isSuccessStep()) << reset->errorMessage().toStdString();
    picture("reset-success");
    expectNoWarnings();
}

TEST_F(AccountViewsTest, TheAccountDialog)
{
    signInAs(QStringLiteral("a.person.with.a.rather.long.address@example-company.com"), QStringLiteral("old-secret-1"));
    auto* account = show<AccountDialogController>("AccountDialog");
    ASSERT_TRUE(account);
    EXPECT_FALSE(item("linkedAccountRow")->isVisible());
    picture("account-overview");

    ASSERT_TRUE(h->clickItem(QStringLiteral("changePasswordRow")));
    QTest::qWait(300);
    script("/change-password/", 400, "{}");
    type("currentPasswordInput", QStringLiteral("wrong"));
    type("newPasswordInput", QStringLiteral("new-secret-2"));
    type("confirmNewPasswordInput", QStringLiteral("new-secret-2"));
    QTest::keyClick(&h->window, Qt::Key_Return);
    ASSERT_TRUE(settledIdle(*account));
    EXPECT_TRUE(account->isCurrentPasswordIncorrect());
    type("confirmNewPasswordInput", QStringLiteral("x"));
    picture("account-form-messages");

    account->setConfirmNewPassword(QStringLiteral("new-secret-2"));
    script("/change-password/", 500, R"({"detail": "The server is <i>busy</i>."})");
    ASSERT_TRUE(h->clickItem(QStringLiteral("accountOkButton")));
    ASSERT_TRUE(settledIdle(*account));
    ASSERT_TRUE(account->hasRequestError());
    EXPECT_EQ(item("failureMessage")->property("text").toString(), QStringLiteral("The server is <i>busy</i>."));
    picture("account-failure");
    ASSERT_TRUE(h->clickItem(QStringLiteral("failureOkButton")));
    EXPECT_FALSE(account->hasRequestError());

    account->setCurrentPassword(QStringLiteral("old-secret-1"));
    ASSERT_TRUE(h->clickItem(QStringLiteral("accountOkButton")));
    ASSERT_TRUE(settledIdle(*account));
    ASSERT_TRUE(account->showSuccess());
    picture("account-success");

    finish(auth.saveSession(
        AuthResponse { QStringLiteral("t"), AuthUser { 7, QStringLiteral("gus@example.com"), {}, {}, {} } },
        AuthManager::LoginMethod::google));
    auto* linked = show<AccountDialogController>("AccountDialog");
    ASSERT_TRUE(linked);
    EXPECT_TRUE(item("linkedAccountRow")->isVisible());
    EXPECT_FALSE(item("changePasswordRow")->isVisible());
    picture("account-linked");
    expectNoWarnings();
}

namespace {

// Types text into whatever has the keyboard focus.
void typeKeys(QQuickWindow& window, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(&window, c.toLatin1());
}

QString focusedName(QQuickWindow& window)
{
    QQuickItem* item = window.activeFocusItem();
    return item ? item->objectName() : QString();
}

// The names of the items that n presses of key (with modifiers) bring the focus to, in turn.
QStringList walk(QQuickWindow& window, int n, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QStringList names;
    for (int i = 0; i < n; ++i) {
        // X11 reports Shift+Tab as Backtab.
        QTest::keyClick(&window, modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
        names << focusedName(window);
    }
    return names;
}

} // namespace

// A person with only a keyboard: the e-mail field has the focus, Tab goes to the password, Return
// signs in. Tab then goes on through the screen's buttons and links, the password's link last.
TEST_F(AccountViewsTest, TheSignInFormByKeyboardAlone)
{
    const QString email = QStringLiteral("ann@example.com");
    registerAccount(email, QStringLiteral("secret-1"));
    setServerEnvironment(false);
    auto* login = show<LoginController>("LoginView");
    ASSERT_TRUE(login);
    ASSERT_TRUE(login->isSignUpMode());
    EXPECT_EQ(focusedName(h->window), QStringLiteral("emailInput"));

    // Sign-up mode: the confirmation and its eye follow the password; the link is hidden.
    EXPECT_EQ(walk(h->window, 5),
        (QStringList { "passwordInput", "passwordEyeButton", "confirmPasswordInput", "confirmPasswordEyeButton",
            "googleButtonArea" }));
    EXPECT_EQ(walk(h->window, 3), (QStringList { "appleButtonArea", "toggleModeArea", "emailInput" }));
    // Shift+Tab walks back: from the e-mail to the mode switch.
    EXPECT_EQ(walk(h->window, 1, Qt::ShiftModifier), QStringList { "toggleModeArea" });
    EXPECT_TRUE(h->window.activeFocusItem()->property("visualFocus").toBool());
    QTest::keyClick(&h->window, Qt::Key_Space);
    ASSERT_FALSE(login->isSignUpMode());

    // Sign-in mode: the link comes after the mode switch, then the e-mail again.
    EXPECT_EQ(walk(h->window, 2), (QStringList { "forgotPasswordLinkArea", "emailInput" }));
    typeKeys(h->window, email);
    QTest::keyClick(&h->window, Qt::Key_Tab);
    EXPECT_EQ(focusedName(h->window), QStringLiteral("passwordInput"));
    typeKeys(h->window, QStringLiteral("secret-1"));
    EXPECT_EQ(login->email(), email);
    EXPECT_EQ(login->password(), QStringLiteral("secret-1"));
    if (shots.wanted())
        picture("keys-sign-in-password");
    EXPECT_EQ(walk(h->window, 2), (QStringList { "passwordEyeButton", "actionButtonArea" }));
    EXPECT_EQ(walk(h->window, 2, Qt::ShiftModifier), (QStringList { "passwordEyeButton", "passwordInput" }));
    QTest::keyClick(&h->window, Qt::Key_Return);
    ASSERT_TRUE(settledIdle(*login));
    EXPECT_TRUE(auth.isAuthenticated()) << login->errorMessage().toStdString();
    EXPECT_EQ(requestsTo("/login/"), 1u);
    expectNoWarnings();
}

// Escape leaves the password reset sheet over the sign-in screen and the focus goes back to where
// it was; Tab inside the sheet stays inside it.
TEST_F(AccountViewsTest, TheResetSheetKeepsTheKeyboardAndGivesItBack)
{
    auto* login = show<LoginController>("LoginView");
    ASSERT_TRUE(login);
    ASSERT_EQ(focusedName(h->window), QStringLiteral("emailInput"));
    login->setShowForgotPassword(true);
    ASSERT_TRUE(waitUntil([&] { return focusedName(h->window) == u"resetEmailInput"; }))
        << focusedName(h->window).toStdString();
    // "Send Code" is off until there is an address: Tab goes round the field and the link.
    EXPECT_EQ(walk(h->window, 3), (QStringList { "backToSignInLinkArea", "resetEmailInput", "backToSignInLinkArea" }));
    QTest::keyClick(&h->window, Qt::Key_Tab);
    typeKeys(h->window, QStringLiteral("ann@example.com"));
    EXPECT_EQ(walk(h->window, 3), (QStringList { "sendCodeButtonArea", "backToSignInLinkArea", "resetEmailInput" }));
    QTest::keyClick(&h->window, Qt::Key_Escape);
    EXPECT_FALSE(login->showForgotPassword());
    ASSERT_TRUE(waitUntil([&] { return focusedName(h->window) == u"emailInput"; }))
        << focusedName(h->window).toStdString();
    expectNoWarnings();
}

// The account dialog by keyboard: Tab reaches every control in order and stays in the dialog, Space
// opens the form, Return in the form sends it, Escape closes the dialog; the outcome card answers
// Return with its own "OK".
TEST_F(AccountViewsTest, TheAccountDialogByKeyboard)
{
    signInAs(QStringLiteral("ann@example.com"), QStringLiteral("old-secret-1"));
    auto* account = show<AccountDialogController>("AccountDialog");
    ASSERT_TRUE(account);
    QSignalSpy dismissed(h->root.get(), SIGNAL(dismiss()));
    EXPECT_EQ(walk(h->window, 3), (QStringList { "accountCloseArea", "changePasswordArea", "accountCloseArea" }));
    QTest::keyClick(&h->window, Qt::Key_Tab);
    QTest::keyClick(&h->window, Qt::Key_Space);
    ASSERT_TRUE(account->isChangePasswordExpanded());
    ASSERT_TRUE(waitUntil([&] { return item("currentPasswordInput")->isVisible(); }));

    // "OK" is off while the form is empty, so Tab passes it by.
    const QStringList form { "currentPasswordInput", "currentPasswordEyeButton", "newPasswordInput",
        "newPasswordEyeButton", "confirmNewPasswordInput", "confirmNewPasswordEyeButton", "accountForgotPasswordArea",
        "accountCancelArea" };
    EXPECT_EQ(walk(h->window, 10), form + QStringList({ "accountCloseArea", "changePasswordArea" }));
    for (const char* field : { "currentPasswordInput", "newPasswordInput", "confirmNewPasswordInput" }) {
        QTest::keyClick(&h->window, Qt::Key_Tab);
        if (focusedName(h->window) != QLatin1String(field))
            QTest::keyClick(&h->window, Qt::Key_Tab);
        ASSERT_EQ(focusedName(h->window), QLatin1String(field));
        typeKeys(h->window,
            QLatin1String(field == std::string_view("currentPasswordInput") ? "old-secret-1" : "new-secret-2"));
    }
    EXPECT_EQ(walk(h->window, 4),
        (QStringList {
            "confirmNewPasswordEyeButton", "accountForgotPasswordArea", "accountCancelArea", "accountOkArea" }));
    if (shots.wanted())
        picture("keys-account-ok");
    EXPECT_EQ(dismissed.count(), 0);

    // Return sends the form from wherever the focus is in the dialog.
    QTest::keyClick(&h->window, Qt::Key_Return);
    ASSERT_TRUE(settledIdle(*account));
    ASSERT_TRUE(account->showSuccess()) << account->requestErrorMessage().toStdString();
    // The outcome card takes the keyboard from the form.
    ASSERT_TRUE(waitUntil([&] { return item("successCard")->hasActiveFocus(); }));
    QTest::keyClick(&h->window, Qt::Key_Return);
    EXPECT_EQ(dismissed.count(), 1);

    // Escape closes the dialog.
    auto* again = show<AccountDialogController>("AccountDialog");
    ASSERT_TRUE(again);
    QSignalSpy closed(h->root.get(), SIGNAL(dismiss()));
    QTest::keyClick(&h->window, Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    expectNoWarnings();
}
