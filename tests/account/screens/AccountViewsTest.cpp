#include "account/screens/ScreensFixture.h"

#include "account/screens/AccountDialogController.h"
#include "account/screens/ForgotPasswordController.h"
#include "account/screens/LoginController.h"
#include "net/ServerEnvironment.h"
#include "support/QuickHarness.h"
#include "support/Screenshots.h"

#include <QDir>
#include <QQuickItem>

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
