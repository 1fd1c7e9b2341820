/*
 * Drives a password reset in which the current step decides which actions take effect. sendCode
 * and resetPassword check the input, startRequest marks the request as running, a static coroutine
 * awaits the client, and finish applies the outcome. The step changes only in finish and only on a
 * successful answer, so a failure leaves the step and the typed texts in place for another try.
 */
#include "account/screens/ForgotPasswordController.h"

#include "account/AuthAPIClient.h"

namespace korvel {

ForgotPasswordController::ForgotPasswordController(QObject* parent)
    : QObject(parent)
{
}

ForgotPasswordController::ForgotPasswordController(AccountServices* services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
}

void ForgotPasswordController::setServices(AccountServices* services)
{
    if (m_services == services)
        return;
    m_services = services;
    Q_EMIT servicesChanged();
}

// The single signal also refreshes values derived from the field, such as isResetDisabled and
// passwordsMismatch.
template <typename T> void ForgotPasswordController::assign(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT stateChanged();
}

void ForgotPasswordController::setEmail(const QString& email)
{
    // Past the e-mail step the address is the one the code was sent to, for "Resend" and the
    // reset alike: it is no longer on screen and cannot change.
    if (m_step != Step::email)
        return;
    assign(m_email, email);
}

void ForgotPasswordController::setCode(const QString& code)
{
    assign(m_code, code);
}

void ForgotPasswordController::setNewPassword(const QString& password)
{
    assign(m_newPassword, password);
}

void ForgotPasswordController::setConfirmNewPassword(const QString& password)
{
    assign(m_confirmNewPassword, password);
}

void ForgotPasswordController::setShowPassword(bool shown)
{
    assign(m_showPassword, shown);
}

void ForgotPasswordController::setShowConfirmPassword(bool shown)
{
    assign(m_showConfirmPassword, shown);
}

bool ForgotPasswordController::samePassword(const QString& a, const QString& b)
{
    // The plain comparison spares normalizing in the usual case. Form D turns U+00E9 into U+0065
    // U+0301, so both spellings match, while "E" and "e" stay different.
    return a == b || a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

bool ForgotPasswordController::isSendCodeDisabled() const
{
    return m_isLoading || m_email.isEmpty();
}

bool ForgotPasswordController::isResetDisabled() const
{
    // An empty confirmation needs no test of its own, since it cannot match a non-empty password.
    // The code's length is not checked, only that something was typed.
    return m_isLoading || m_code.isEmpty() || m_newPassword.isEmpty()
        || !samePassword(m_newPassword, m_confirmNewPassword);
}

bool ForgotPasswordController::passwordsMismatch() const
{
    // Stays quiet until the confirmation has text; with new password "abcd", typing "ab" already
    // counts as a mismatch.
    return !m_confirmNewPassword.isEmpty() && !samePassword(m_newPassword, m_confirmNewPassword);
}

QString ForgotPasswordController::title() const
{
    return m_step == Step::success ? tr("Password Reset") : tr("Forgot Password");
}

QString ForgotPasswordController::subtitle() const
{
    switch (m_step) {
    case Step::email:
        return QStringLiteral("Enter your email to receive a reset code.");
    case Step::code:
        return QStringLiteral("Enter the 6-digit code sent to your email.");
    case Step::success:
        return QStringLiteral("Your password has been reset successfully.");
    }
    return {};
}

void ForgotPasswordController::submitEmail()
{
    // The step test matters because sendCode also accepts the code step, where it would send
    // another code.
    if (m_isLoading || m_step != Step::email)
        return;
    sendCode();
}

void ForgotPasswordController::submitNewPassword()
{
    // Does not ask isResetDisabled, so Return with differing passwords reaches resetPassword and
    // shows its error line.
    if (m_isLoading)
        return;
    resetPassword();
}

void ForgotPasswordController::submitCode()
{
    // Unlike submitNewPassword, this stops silently on differing passwords, as isResetDisabled
    // covers them.
    if (m_step != Step::code || isResetDisabled())
        return;
    resetPassword();
}

void ForgotPasswordController::sendCode()
{
    // "Send Code" in the e-mail step, "Resend" in the code step; nothing is sent from a step that
    // is not on screen. The address goes as typed: neither trimmed nor checked here, the server
    // decides.
    if (m_step == Step::success || m_email.isEmpty() || !m_services)
        return;
    // Must come before the coroutine, which starts running at the call: if it finished at once, a
    // later startRequest would set loading again and wipe its error.
    startRequest();
    runSendCode(this, m_services, m_email);
}

void ForgotPasswordController::resetPassword()
{
    // Only from the code step: after a reset the code is used, and sending it again would only
    // count against the address as a wrong code.
    if (m_step != Step::code || m_code.isEmpty() || m_newPassword.isEmpty())
        return;
    if (!samePassword(m_newPassword, m_confirmNewPassword)) {
        // No request has started here, so only the error line changes; repeating the attempt with
        // that line still showing emits nothing.
        assign(m_errorMessage, std::optional<QString>(tr("Passwords do not match.")));
        return;
    }
    if (!m_services)
        return;
    startRequest();
    runReset(this, m_services, m_email, m_code, m_newPassword);
}

void ForgotPasswordController::startRequest()
{
    // The old error goes in the same signal that shows the request as running.
    m_isLoading = true;
    m_errorMessage.reset();
    Q_EMIT stateChanged();
}

void ForgotPasswordController::finish(std::optional<Step> next, std::optional<QString> error)
{
    // An empty next keeps the current step. A successful "Resend" passes Step::code while already
    // there, so only the error and loading state change.
    if (next)
        m_step = *next;
    m_errorMessage = std::move(error);
    m_isLoading = false;
    Q_EMIT stateChanged();
}

// The address is taken by value because the coroutine outlives the call. After the await self is
// null if the sheet has gone, and the outcome is dropped.
QCoro::Task<> ForgotPasswordController::runSendCode(
    QPointer<ForgotPasswordController> self, AccountServices* services, QString email)
{
    auto asking = services->client().forgotPassword(email);
    const auto sent = co_await std::move(asking);
    if (!self)
        co_return;
    if (sent)
        self->finish(Step::code, std::nullopt);
    else
        self->finish(std::nullopt, sent.error().description());
}

// Works on copies of the texts, so edits made while waiting do not reach the request.
QCoro::Task<> ForgotPasswordController::runReset(QPointer<ForgotPasswordController> self, AccountServices* services,
    QString email, QString code, QString newPassword)
{
    auto resetting = services->client().resetPassword(email, code, newPassword);
    const auto reset = co_await std::move(resetting);
    if (!self)
        co_return;
    // Success is the only way to the last step; a refusal shows its description and keeps the code
    // and passwords for correction.
    if (reset)
        self->finish(Step::success, std::nullopt);
    else
        self->finish(std::nullopt, reset.error().description());
}

} // namespace korvel
