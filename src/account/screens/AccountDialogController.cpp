/*
 * Holds the account dialog's form as plain fields and turns a submitted password change into one
 * request at a time. Setters signal through one shared stateChanged, so messages and the disabled
 * state are recomputed from the fields instead of being stored. A submit passes isConfirmDisabled,
 * sets m_isLoading and starts the runChange coroutine, whose result finishChange turns into flags
 * or a message. The session values are read from AuthManager on demand, with its signals forwarded
 * as sessionChanged.
 */
#include "account/screens/AccountDialogController.h"

#include <algorithm>

namespace korvel {

AccountDialogController::AccountDialogController(QObject* parent)
    : QObject(parent)
{
}

AccountDialogController::AccountDialogController(AccountServices* services, QObject* parent)
    : QObject(parent)
{
    // Goes through the setter because storing the pointer alone would leave the AuthManager
    // signals unconnected.
    setServices(services);
}

void AccountDialogController::setServices(AccountServices* services)
{
    if (m_services == services)
        return;
    // Without this the previous AuthManager would keep triggering sessionChanged. On the first
    // call both handles are empty and disconnecting them does nothing.
    disconnect(m_userWatch);
    disconnect(m_methodWatch);
    m_services = services;
    if (m_services) {
        m_userWatch = connect(
            &m_services->auth(), &AuthManager::currentUserChanged, this, &AccountDialogController::sessionChanged);
        m_methodWatch = connect(
            &m_services->auth(), &AuthManager::loginMethodChanged, this, &AccountDialogController::sessionChanged);
    }
    Q_EMIT servicesChanged();
    // The user name and linked account come from the services, so a swap changes them without any
    // signal from AuthManager.
    Q_EMIT sessionChanged();
}

// Signals only a real change, so a value written back by a QML binding does not start another
// round.
template <typename T> void AccountDialogController::assign(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT stateChanged();
}

QString AccountDialogController::userName() const
{
    if (!m_services || !m_services->auth().currentUser())
        return {};
    return m_services->auth().currentUser()->email;
}

bool AccountDialogController::showsLinkedAccount() const
{
    // Anything but an e-mail login counts as linked; without services the answer is false.
    return m_services && m_services->auth().loginMethod() != AuthManager::LoginMethod::email;
}

QString AccountDialogController::linkedAccountName() const
{
    if (!m_services)
        return {};
    switch (m_services->auth().loginMethod()) {
    case AuthManager::LoginMethod::google:
        return QStringLiteral("Google");
    case AuthManager::LoginMethod::apple:
        return QStringLiteral("Apple");
    case AuthManager::LoginMethod::email:
        break;
    }
    return {};
}

void AccountDialogController::setCurrentPassword(const QString& password)
{
    // Does not use assign, since two fields change under one signal. Writing the same text back is
    // not an edit and keeps the refusal message.
    if (m_currentPassword == password)
        return;
    m_currentPassword = password;
    // The server's refusal was about the text it saw; any edit takes the message away.
    m_isCurrentPasswordIncorrect = false;
    Q_EMIT stateChanged();
}

void AccountDialogController::setNewPassword(const QString& password)
{
    assign(m_newPassword, password);
}

void AccountDialogController::setConfirmNewPassword(const QString& password)
{
    assign(m_confirmNewPassword, password);
}

void AccountDialogController::setShowCurrentPassword(bool shown)
{
    assign(m_showCurrentPassword, shown);
}

void AccountDialogController::setShowNewPassword(bool shown)
{
    assign(m_showNewPassword, shown);
}

void AccountDialogController::setShowConfirmNewPassword(bool shown)
{
    assign(m_showConfirmNewPassword, shown);
}

bool AccountDialogController::isBlank(const QString& text)
{
    // An empty text is blank too, as all_of holds for an empty range. The tab is named separately
    // because Unicode classes it as a control character, not a space separator.
    return std::ranges::all_of(text, [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; });
}

bool AccountDialogController::isNewPasswordSameAsCurrent() const
{
    // The blank test keeps two untouched, empty fields from counting as the same password.
    return !isBlank(m_newPassword) && m_newPassword == m_currentPassword;
}

bool AccountDialogController::isConfirmationMismatch() const
{
    return !isBlank(m_confirmNewPassword) && m_confirmNewPassword != m_newPassword;
}

bool AccountDialogController::isConfirmDisabled() const
{
    // The one gate for the button, the Return key and the submit itself. The blank tests come on
    // top of the two comparisons, which both stay false for blank input.
    return m_isLoading || isBlank(m_currentPassword) || isBlank(m_newPassword) || isBlank(m_confirmNewPassword)
        || isNewPasswordSameAsCurrent() || isConfirmationMismatch();
}

QString AccountDialogController::currentPasswordMessage() const
{
    return m_isCurrentPasswordIncorrect ? tr("Incorrect current password.") : QString();
}

QString AccountDialogController::newPasswordMessage() const
{
    // The first match wins: with current "a1", new "a1" and confirmation "b2" both conditions
    // hold, and only the reuse message is shown.
    if (isNewPasswordSameAsCurrent())
        return tr("New password must be different from the current password.");
    if (isConfirmationMismatch())
        return tr("The new passwords do not match.");
    return {};
}

void AccountDialogController::toggleChangePassword()
{
    // Closing is signalled before the texts are emptied, so listeners get a second stateChanged
    // from resetPasswordForm.
    if (m_isChangePasswordExpanded) {
        m_isChangePasswordExpanded = false;
        Q_EMIT stateChanged();
        resetPasswordForm();
        return;
    }
    assign(m_isChangePasswordExpanded, true);
}

void AccountDialogController::resetPasswordForm()
{
    // Cleared directly, not through assign, so that listeners never see a half-emptied form.
    m_currentPassword.clear();
    m_newPassword.clear();
    m_confirmNewPassword.clear();
    m_showCurrentPassword = false;
    m_showNewPassword = false;
    m_showConfirmNewPassword = false;
    m_isCurrentPasswordIncorrect = false;
    Q_EMIT stateChanged();
}

void AccountDialogController::submitFromKeyboard()
{
    if (isConfirmDisabled())
        return;
    submitPasswordChange();
}

void AccountDialogController::submitPasswordChange()
{
    // Tested and marked before the request is sent, so a second click finds it running.
    if (isConfirmDisabled() || !m_services)
        return;
    assign(m_isLoading, true);
    // The texts are copied into the coroutine, so emptying the form meanwhile does not alter the
    // running request.
    runChange(this, &m_services->auth(), m_currentPassword, m_newPassword);
}

void AccountDialogController::clearRequestError()
{
    // The type is spelled out because assign deduces T from both arguments, which a bare nullopt
    // would not allow.
    assign(m_requestErrorMessage, std::optional<QString>());
}

// Static, with guarded pointers, because the dialog may be destroyed during the await; self is
// therefore tested only afterwards.
QCoro::Task<> AccountDialogController::runChange(
    QPointer<AccountDialogController> self, QPointer<AuthManager> auth, QString current, QString newPassword)
{
    if (!auth)
        co_return;
    auto changing = auth->changePassword(current, newPassword);
    const auto outcome = co_await std::move(changing);
    if (self)
        self->finishChange(outcome);
}

void AccountDialogController::finishChange(const std::expected<void, AuthFailure>& outcome)
{
    // Specific failures are tested before the general one: a wrong current password marks its
    // field, a 401 shows nothing, and the rest fill the failure card.
    if (outcome) {
        m_showSuccess = true;
    } else if (const AuthError* auth = outcome.error().auth();
               auth && auth->code == AuthError::Code::incorrectCurrentPassword) {
        m_isCurrentPasswordIncorrect = true;
    } else if (const RequestError* request = outcome.error().request(); request && request->isHttpStatus(401)) {
        // The session has ended; the sign-in screen replaces the dashboard and this dialog.
    } else {
        m_requestErrorMessage = outcome.error().description();
    }
    // Cleared in every branch and signalled together with the outcome, so the form never appears
    // idle before its result is there.
    m_isLoading = false;
    Q_EMIT stateChanged();
}

} // namespace korvel
