/*
 * Takes the password reset sheet through its email, code and success steps and compares what it
 * shows with what the test server received. The first test uses controllers built without
 * services, so it covers only state that follows from the typed texts. The fixture tests share a
 * pattern: fill a step, submit, wait with settledIdle, then read the step, the messages and the
 * request log. The wait has to come first, because the answer arrives after the submit call has
 * returned.
 */
#include "account/screens/ScreensFixture.h"

#include "account/screens/ForgotPasswordController.h"

using namespace korvel;
using namespace korvel::test;

namespace {

using Step = ForgotPasswordController::Step;

// The fixture base is constructed before the sheet, so services exists when its address is taken.
// GoogleTest builds a new fixture per test, so no step or text carries over.
struct ForgotPasswordControllerTest : ScreensFixture {
    ForgotPasswordController sheet { &services };

    void fillReset(const QString& code, const char* password, const char* confirmation)
    {
        sheet.setCode(code);
        sheet.setNewPassword(QString::fromUtf8(password));
        sheet.setConfirmNewPassword(QString::fromUtf8(confirmation));
    }
};

} // namespace

TEST(ForgotPasswordController, TheButtonsAndTheHintFollowTheTexts)
{
    struct Case {
        const char* what;
        const char* code;
        const char* password;
        const char* confirmation;
        bool resetDisabled;
        bool hint;
    };
    // Reset needs a code, a password and an equal confirmation. The hint is narrower: "pw" against
    // an empty confirmation disables the button but shows no hint. In the last row the texts
    // decode to 4 and 5 UTF-16 units, so a plain QString comparison would call them different.
    const Case cases[] = {
        { "nothing typed", "", "", "", true, false },
        { "no confirmation", "123456", "pw", "", true, false },
        { "equal", "123456", "pw", "pw", false, false },
        { "any code goes to the server", "abc", "pw", "pw", false, false },
        { "no code", "", "pw", "pw", true, false },
        { "last character differs", "123456", "secret", "secreT", true, true },
        { "a trailing space", "123456", "pw", "pw ", true, true },
        // "é" precomposed against "e" with a combining accent.
        { "canonically equal", "123456", "caf\xC3\xA9", "cafe\xCC\x81", false, false },
    };
    for (const auto& c : cases) {
        ForgotPasswordController sheet;
        sheet.setCode(QString::fromUtf8(c.code));
        sheet.setNewPassword(QString::fromUtf8(c.password));
        sheet.setConfirmNewPassword(QString::fromUtf8(c.confirmation));
        EXPECT_EQ(sheet.isResetDisabled(), c.resetDisabled) << c.what;
        EXPECT_EQ(sheet.passwordsMismatch(), c.hint) << c.what;
    }

    ForgotPasswordController sheet;
    EXPECT_TRUE(sheet.isSendCodeDisabled());
    // Only an empty text disables sending. The address is not trimmed before that check.
    sheet.setEmail(QStringLiteral(" "));
    EXPECT_FALSE(sheet.isSendCodeDisabled()) << "a single space is an address to send";
}

TEST_F(ForgotPasswordControllerTest, ACodeFromTheServerSetsANewPassword)
{
    const QString email = QStringLiteral("ann@example.com");
    // The login at the end uses a different password, so it can succeed only if the reset replaced
    // this one.
    registerAccount(email, QStringLiteral("old-secret-1"));
    EXPECT_EQ(sheet.step(), Step::email);
    EXPECT_EQ(sheet.title(), QStringLiteral("Forgot Password"));
    EXPECT_EQ(sheet.subtitle(), QStringLiteral("Enter your email to receive a reset code."));

    sheet.setEmail(email);
    sheet.submitEmail();
    // Read before the event loop runs again, so the request is still under way here.
    EXPECT_TRUE(sheet.isLoading());
    EXPECT_TRUE(sheet.isResendDisabled());
    ASSERT_TRUE(settledIdle(sheet));
    ASSERT_EQ(sheet.step(), Step::code) << sheet.errorMessage().toStdString();
    EXPECT_EQ(sheet.subtitle(), QStringLiteral("Enter the 6-digit code sent to your email."));
    const QString code = resetCodeFor(email);
    // An empty code would make submitNewPassword return without sending, so the test stops here if
    // none was issued.
    ASSERT_EQ(code.size(), 6);

    fillReset(code, "new-secret-2", "new-secret-2");
    sheet.submitNewPassword();
    ASSERT_TRUE(settledIdle(sheet));
    ASSERT_EQ(sheet.step(), Step::success) << sheet.errorMessage().toStdString();
    EXPECT_EQ(sheet.title(), QStringLiteral("Password Reset"));
    EXPECT_EQ(sheet.subtitle(), QStringLiteral("Your password has been reset successfully."));
    // The code went as a string; nobody was signed in by it.
    const auto requests = server->requestLog().requests();
    // The reset is the last log entry only until the login below adds its own, so the body is read
    // first.
    const QJsonObject sent = sentBody(requests.size() - 1);
    // As a JSON number, a code such as 012345 would lose its leading zero.
    EXPECT_TRUE(sent.value(QStringLiteral("code")).isString());
    EXPECT_FALSE(auth.isAuthenticated());
    EXPECT_TRUE(finish(client.login(email, QStringLiteral("new-secret-2"))).has_value());
}

TEST_F(ForgotPasswordControllerTest, AFailureKeepsTheStepAndResendClearsTheLine)
{
    script("/forgot-password/", 400, R"({"email": ["Enter a valid email address."]})");
    sheet.setEmail(QStringLiteral("not an address"));
    sheet.sendCode();
    ASSERT_TRUE(settledIdle(sheet));
    EXPECT_EQ(sheet.step(), Step::email);
    EXPECT_EQ(sheet.errorMessage(), QStringLiteral("Enter a valid email address."));

    sheet.setEmail(QStringLiteral("ann@example.com"));
    // No second reply is scripted, and this send succeeds: the scripted 400 served one request
    // only.
    sheet.sendCode();
    ASSERT_TRUE(settledIdle(sheet));
    ASSERT_EQ(sheet.step(), Step::code);

    script("/reset-password/", 400, R"({"non_field_errors": ["Invalid or expired code."]})");
    fillReset(QStringLiteral("000000"), "pw-pw-pw-1", "pw-pw-pw-1");
    sheet.resetPassword();
    ASSERT_TRUE(settledIdle(sheet));
    EXPECT_EQ(sheet.step(), Step::code);
    EXPECT_EQ(sheet.errorMessage(), QStringLiteral("Invalid or expired code."));
    EXPECT_EQ(sheet.code(), QStringLiteral("000000"));

    // "Resend" sends the first step's address again and keeps what was typed.
    sheet.sendCode();
    // Success moves the sheet on from the email step, but a resend from the code step leaves it
    // where it is.
    ASSERT_TRUE(settledIdle(sheet));
    EXPECT_EQ(sheet.step(), Step::code);
    EXPECT_FALSE(sheet.hasErrorMessage());
    EXPECT_EQ(sheet.code(), QStringLiteral("000000"));
    EXPECT_EQ(sheet.newPassword(), QStringLiteral("pw-pw-pw-1"));
    EXPECT_EQ(sheet.confirmNewPassword(), QStringLiteral("pw-pw-pw-1"));
    const auto requests = server->requestLog().requests();
    EXPECT_EQ(
        sentBody(requests.size() - 1).value(QStringLiteral("email")).toString(), QStringLiteral("ann@example.com"));
}

TEST_F(ForgotPasswordControllerTest, ReturnChecksTheFormAndSendsNothingTwice)
{
    sheet.setEmail(QStringLiteral("ann@example.com"));
    // Holding the answer keeps the first request running while the next two submits are made.
    // Without it they could arrive after the step had changed and prove nothing about duplicates.
    server->knobs().hold("/api/accounts/forgot-password/");
    sheet.submitEmail();
    ASSERT_TRUE(server.waitForRequests(1));
    sheet.submitEmail();
    sheet.submitEmail();
    server->knobs().release("/api/accounts/forgot-password/");
    ASSERT_TRUE(settledIdle(sheet));
    ASSERT_EQ(sheet.step(), Step::code);
    // Counted after the sheet is idle again, so a second request sent by either extra submit would
    // make this 2.
    EXPECT_EQ(requestsTo("/forgot-password/"), 1u);

    // No code: nothing at all. No confirmation: the message, nothing sent.
    fillReset(QString(), "pw", "");
    sheet.submitNewPassword();
    EXPECT_FALSE(sheet.hasErrorMessage());
    fillReset(QStringLiteral("123456"), "pw", "");
    // Submitting is stricter than the hint: an empty confirmation shows no mismatch while typing,
    // yet here it counts as one.
    sheet.submitNewPassword();
    EXPECT_EQ(sheet.errorMessage(), QStringLiteral("Passwords do not match."));
    EXPECT_FALSE(sheet.isLoading());
    EXPECT_EQ(requestsTo("/reset-password/"), 0u);
}

// Nothing is sent from a step that is not on screen, and the address does not change past the
// e-mail step: the code step's "Resend" and the reset use the address the code went to, and after
// the reset neither "Reset Password" nor the e-mail step's sending runs again.
TEST_F(ForgotPasswordControllerTest, NothingIsSentFromAStepNotOnScreen)
{
    const QString email = QStringLiteral("ann@example.com");
    registerAccount(email, QStringLiteral("old-secret-1"));
    sheet.setEmail(email);
    sheet.submitEmail();
    ASSERT_TRUE(settledIdle(sheet));
    ASSERT_EQ(sheet.step(), Step::code);
    // Ignored in the code step. If it were accepted, the reset would pair the code with an address
    // it was not issued for.
    sheet.setEmail(QStringLiteral("someone.else@example.com"));
    EXPECT_EQ(sheet.email(), email);
    sheet.submitEmail();
    EXPECT_FALSE(sheet.isLoading());
    EXPECT_EQ(requestsTo("/forgot-password/"), 1u);

    fillReset(resetCodeFor(email), "new-secret-2", "new-secret-2");
    sheet.submitNewPassword();
    ASSERT_TRUE(settledIdle(sheet));
    ASSERT_EQ(sheet.step(), Step::success) << sheet.errorMessage().toStdString();
    EXPECT_EQ(sentBody(server->requestLog().size() - 1).value(QStringLiteral("email")).toString(), email);

    // Both the checking entry points and the direct ones are tried, since each must refuse on its
    // own. The form still passes the text checks from the first reset, so it is the step that
    // stops them.
    sheet.submitNewPassword();
    sheet.resetPassword();
    sheet.submitEmail();
    sheet.sendCode();
    // A request would show as loading at once, as it does after the first submit, so no wait is
    // needed.
    EXPECT_FALSE(sheet.isLoading());
    EXPECT_EQ(sheet.step(), Step::success);
    EXPECT_EQ(requestsTo("/reset-password/"), 1u);
    EXPECT_EQ(requestsTo("/forgot-password/"), 1u);
}
