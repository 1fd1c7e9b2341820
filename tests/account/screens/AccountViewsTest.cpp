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

#include <functional>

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
// signs in. Tab goes through the screen's fields, buttons and links in reading order, the
// password's link right after the password; Return on the mode switch switches, and the e-mail
// field has the focus again.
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
    QTest::keyClick(&h->window, Qt::Key_Return);
    ASSERT_FALSE(login->isSignUpMode());
    EXPECT_EQ(focusedName(h->window), QStringLiteral("emailInput"));

    // Sign-in mode: the link follows the password field.
    EXPECT_EQ(walk(h->window, 7),
        (QStringList { "passwordInput", "passwordEyeButton", "forgotPasswordLinkArea", "googleButtonArea",
            "appleButtonArea", "toggleModeArea", "emailInput" }));
    typeKeys(h->window, email);
    QTest::keyClick(&h->window, Qt::Key_Tab);
    EXPECT_EQ(focusedName(h->window), QStringLiteral("passwordInput"));
    typeKeys(h->window, QStringLiteral("secret-1"));
    EXPECT_EQ(login->email(), email);
    EXPECT_EQ(login->password(), QStringLiteral("secret-1"));
    if (shots.wanted())
        picture("keys-sign-in-password");
    EXPECT_EQ(walk(h->window, 3), (QStringList { "passwordEyeButton", "forgotPasswordLinkArea", "actionButtonArea" }));
    EXPECT_EQ(walk(h->window, 3, Qt::ShiftModifier),
        (QStringList { "forgotPasswordLinkArea", "passwordEyeButton", "passwordInput" }));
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
    // The form opens with the focus where the user types next.
    EXPECT_EQ(focusedName(h->window), QStringLiteral("currentPasswordInput"));

    // "OK" is off while the form is empty, so Tab passes it by.
    const QStringList form { "currentPasswordInput", "currentPasswordEyeButton", "newPasswordInput",
        "newPasswordEyeButton", "confirmNewPasswordInput", "confirmNewPasswordEyeButton", "accountForgotPasswordArea",
        "accountCancelArea" };
    EXPECT_EQ(walk(h->window, 10), form.mid(1) + QStringList({ "accountCloseArea", "changePasswordArea", form[0] }));
    for (const char* field : { "currentPasswordInput", "newPasswordInput", "confirmNewPasswordInput" }) {
        if (focusedName(h->window) != QLatin1String(field))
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

    // Return on the focused "OK" sends the form.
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

// Return presses the link or button that has the focus on the account screens, as Space does:
// the mode switch ("Log in", "Sign up"), "forget password?", "Back to Sign In", the account
// dialog's close button and its "Change password" row.
TEST_F(AccountViewsTest, ReturnPressesTheFocusedLinksAndButtons)
{
    signInAs(QStringLiteral("ann@example.com"), QStringLiteral("old-secret-1"));
    struct Case {
        const char* view;
        std::function<void(QObject& controller)> before;
        const char* control;
        std::function<bool(QObject& controller, QSignalSpy& dismissed)> done;
    };
    const auto nothing = [](QObject&) {};
    const Case cases[] = {
        { "LoginView", nothing, "toggleModeArea",
            [](QObject& c, QSignalSpy&) { return !static_cast<LoginController&>(c).isSignUpMode(); } },
        { "LoginView", [](QObject& c) { static_cast<LoginController&>(c).toggleMode(); }, "toggleModeArea",
            [](QObject& c, QSignalSpy&) { return static_cast<LoginController&>(c).isSignUpMode(); } },
        { "LoginView", [](QObject& c) { static_cast<LoginController&>(c).toggleMode(); }, "forgotPasswordLinkArea",
            [](QObject& c, QSignalSpy&) { return static_cast<LoginController&>(c).showForgotPassword(); } },
        { "ForgotPasswordView", nothing, "backToSignInLinkArea",
            [](QObject&, QSignalSpy& dismissed) { return dismissed.count() == 1; } },
        { "AccountDialog", nothing, "accountCloseArea",
            [](QObject&, QSignalSpy& dismissed) { return dismissed.count() == 1; } },
        { "AccountDialog", nothing, "changePasswordArea",
            [](QObject& c, QSignalSpy&) {
                return static_cast<AccountDialogController&>(c).isChangePasswordExpanded();
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " / " + c.control);
        QObject* controller = show<QObject>(c.view);
        ASSERT_TRUE(controller);
        QSignalSpy dismissed(h->root.get(), SIGNAL(dismiss()));
        c.before(*controller);
        for (int i = 0; i < 12 && focusedName(h->window) != QLatin1String(c.control); ++i)
            QTest::keyClick(&h->window, Qt::Key_Tab);
        ASSERT_EQ(focusedName(h->window), QLatin1String(c.control));
        EXPECT_FALSE(c.done(*controller, dismissed));
        QTest::keyClick(&h->window, Qt::Key_Return);
        EXPECT_TRUE(c.done(*controller, dismissed));
        expectNoWarnings();
    }
}

// The password reset from the sign-in screen by keyboard alone. After "Send Code" the code field
// has the focus: what is typed goes there, and the hidden e-mail field, whose address the reset
// uses, takes nothing. In the success step Return (or Escape) closes the sheet and sends nothing
// more: a second reset with the used code would count against the address as a wrong one.
TEST_F(AccountViewsTest, ThePasswordResetByKeyboardAlone)
{
    for (const Qt::Key leave : { Qt::Key_Return, Qt::Key_Escape }) {
        SCOPED_TRACE("leaving by " + std::to_string(leave));
        const QString email = QStringLiteral("reset-%1@example.com").arg(int(leave));
        registerAccount(email, QStringLiteral("old-secret-1"));
        const std::size_t resetsBefore = requestsTo("/reset-password/");
        auto* login = show<LoginController>("LoginView");
        ASSERT_TRUE(login);
        login->toggleMode();
        ASSERT_EQ(focusedName(h->window), QStringLiteral("emailInput"));
        EXPECT_EQ(walk(h->window, 3), (QStringList { "passwordInput", "passwordEyeButton", "forgotPasswordLinkArea" }));
        QTest::keyClick(&h->window, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return focusedName(h->window) == u"resetEmailInput"; }))
            << focusedName(h->window).toStdString();
        auto* reset = item("forgotPasswordView")->property("controller").value<ForgotPasswordController*>();
        ASSERT_TRUE(reset);

        typeKeys(h->window, email);
        QTest::keyClick(&h->window, Qt::Key_Return);
        ASSERT_TRUE(settledIdle(*reset));
        ASSERT_TRUE(reset->isCodeStep()) << reset->errorMessage().toStdString();
        EXPECT_EQ(focusedName(h->window), QStringLiteral("resetCodeInput"));
        const QString code = resetCodeFor(email);
        typeKeys(h->window, code);
        EXPECT_EQ(reset->code(), code);
        EXPECT_EQ(reset->email(), email);
        QTest::keyClick(&h->window, Qt::Key_Tab);
        typeKeys(h->window, QStringLiteral("new-secret-2"));
        EXPECT_EQ(walk(h->window, 2), (QStringList { "resetNewPasswordEyeButton", "resetConfirmPasswordInput" }));
        typeKeys(h->window, QStringLiteral("new-secret-2"));
        QTest::keyClick(&h->window, Qt::Key_Return);
        ASSERT_TRUE(settledIdle(*reset));
        ASSERT_TRUE(reset->isSuccessStep()) << reset->errorMessage().toStdString();
        EXPECT_EQ(requestsTo("/reset-password/"), resetsBefore + 1);

        // The one control of the step has the focus; the key closes the sheet.
        EXPECT_EQ(focusedName(h->window), QStringLiteral("successBackButtonArea"));
        QTest::keyClick(&h->window, leave);
        EXPECT_FALSE(login->showForgotPassword());
        EXPECT_TRUE(settledIdle(*reset));
        EXPECT_EQ(requestsTo("/reset-password/"), resetsBefore + 1);
        // "Back to Sign In" leads to the form's first field; Escape back to where the user was.
        const char* focus = leave == Qt::Key_Return ? "emailInput" : "forgotPasswordLinkArea";
        ASSERT_TRUE(waitUntil([&] { return focusedName(h->window) == QLatin1String(focus); }))
            << focusedName(h->window).toStdString();
        EXPECT_TRUE(finish(client.login(email, QStringLiteral("new-secret-2"))).has_value());
        expectNoWarnings();
    }
}

// Return in the code step's first field sends the step as its button would, once the code and
// both passwords are in: the user need not walk to the last field first. While the button is
// disabled the key does nothing, neither a request nor an error line.
TEST_F(AccountViewsTest, ReturnInTheCodeFieldSendsTheStep)
{
    const QString email = QStringLiteral("code-return@example.com");
    registerAccount(email, QStringLiteral("old-secret-1"));
    auto* reset = show<ForgotPasswordController>("ForgotPasswordView", { 480, 720 });
    ASSERT_TRUE(reset);
    type("resetEmailInput", email);
    QTest::keyClick(&h->window, Qt::Key_Return);
    ASSERT_TRUE(settledIdle(*reset));
    ASSERT_TRUE(reset->isCodeStep()) << reset->errorMessage().toStdString();
    const QString code = resetCodeFor(email);
    const std::size_t resetsBefore = requestsTo("/reset-password/");

    struct Case {
        const char* name;
        const char* confirmation;
        bool sends;
    };
    for (const Case& c :
        { Case { "no confirmation", "", false }, Case { "a different confirmation", "new-secret-", false },
            Case { "all filled in", "new-secret-2", true } }) {
        SCOPED_TRACE(c.name);
        type("resetCodeInput", code);
        type("resetNewPasswordInput", QStringLiteral("new-secret-2"));
        type("resetConfirmPasswordInput", QString::fromLatin1(c.confirmation));
        // Back to the code field by keyboard, past the new password's eye and field.
        EXPECT_EQ(walk(h->window, 3, Qt::ShiftModifier),
            (QStringList { "resetNewPasswordEyeButton", "resetNewPasswordInput", "resetCodeInput" }));
        QTest::keyClick(&h->window, Qt::Key_Return);
        if (c.sends) {
            ASSERT_TRUE(waitUntil([&] { return !reset->isCodeStep() && !reset->isLoading(); }));
            EXPECT_TRUE(reset->isSuccessStep()) << reset->errorMessage().toStdString();
            EXPECT_EQ(requestsTo("/reset-password/"), resetsBefore + 1);
        } else {
            EXPECT_TRUE(settledIdle(*reset));
            EXPECT_TRUE(reset->isCodeStep());
            EXPECT_FALSE(reset->hasErrorMessage()) << reset->errorMessage().toStdString();
            EXPECT_EQ(requestsTo("/reset-password/"), resetsBefore);
            // Clears the three fields for the next case.
            for (const char* field : { "resetCodeInput", "resetNewPasswordInput", "resetConfirmPasswordInput" }) {
                item(field)->forceActiveFocus();
                QTest::keyClick(&h->window, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(&h->window, Qt::Key_Backspace);
            }
            ASSERT_TRUE(reset->code().isEmpty());
            ASSERT_TRUE(reset->confirmNewPassword().isEmpty());
        }
    }
    EXPECT_TRUE(finish(client.login(email, QStringLiteral("new-secret-2"))).has_value());
    expectNoWarnings();
}

namespace {

// The focus rings shown under root that an item above them cuts: each ring must lie wholly inside
// every ancestor that clips its children.
QStringList cutRings(QQuickItem* root)
{
    QStringList cut;
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible())
            return;
        if (QByteArray(item->metaObject()->className()).startsWith("FocusRing")) {
            const QRectF ring = item->mapRectToScene(item->boundingRect());
            for (QQuickItem* above = item->parentItem(); above; above = above->parentItem()) {
                if (above->clip() && !above->mapRectToScene(above->boundingRect()).contains(ring))
                    cut << QStringLiteral("the ring of %1 cut by %2")
                               .arg(QString::fromLatin1(item->parentItem()->metaObject()->className()),
                                   QString::fromLatin1(above->metaObject()->className()));
            }
        }
        for (QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(root);
    return cut;
}

} // namespace

// No focus ring on the account screens is cut off, wherever Tab brings the focus: the sign-up
// form's Confirm Password among them, also after the confirmation has folded away and back.
TEST_F(AccountViewsTest, NoFocusRingIsCut)
{
    auto* login = show<LoginController>("LoginView");
    ASSERT_TRUE(login);
    const auto tabRound = [&](int stops) {
        for (int i = 0; i < stops; ++i) {
            QTest::keyClick(&h->window, Qt::Key_Tab);
            SCOPED_TRACE(focusedName(h->window).toStdString());
            EXPECT_TRUE(waitUntil([&] { return cutRings(h->root.get()).isEmpty(); }))
                << cutRings(h->root.get()).join(u", ").toStdString();
        }
    };
    tabRound(8);
    login->toggleMode();
    login->toggleMode();
    ASSERT_TRUE(waitUntil([&] { return item("confirmPasswordInput")->isVisible(); }));
    tabRound(8);

    signInAs(QStringLiteral("ann@example.com"), QStringLiteral("old-secret-1"));
    auto* account = show<AccountDialogController>("AccountDialog");
    ASSERT_TRUE(account);
    account->toggleChangePassword();
    tabRound(11);
    expectNoWarnings();
}

// The change-password form closed with the mouse while the user typed in it: its fields give up
// the focus, and what is typed next goes into no hidden field.
TEST_F(AccountViewsTest, AClosedFormTakesNoKeys)
{
    signInAs(QStringLiteral("ann@example.com"), QStringLiteral("old-secret-1"));
    auto* account = show<AccountDialogController>("AccountDialog");
    ASSERT_TRUE(account);
    ASSERT_TRUE(h->clickItem(QStringLiteral("changePasswordRow")));
    ASSERT_TRUE(account->isChangePasswordExpanded());
    EXPECT_EQ(focusedName(h->window), QStringLiteral("currentPasswordInput"));
    typeKeys(h->window, QStringLiteral("abc"));
    EXPECT_EQ(account->currentPassword(), QStringLiteral("abc"));
    ASSERT_TRUE(h->clickItem(QStringLiteral("changePasswordRow")));
    ASSERT_FALSE(account->isChangePasswordExpanded());
    typeKeys(h->window, QStringLiteral("xyz"));
    EXPECT_EQ(account->currentPassword(), QString());
    EXPECT_NE(focusedName(h->window), QStringLiteral("currentPasswordInput"));
    // The dialog keeps the keyboard: Tab goes on over its controls.
    EXPECT_EQ(walk(h->window, 2), (QStringList { "accountCloseArea", "changePasswordArea" }));
    expectNoWarnings();
}
