#pragma once

#include "account/AuthManager.h"
#include "account/screens/AccountServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace korvel {

// The account dialog's state and actions: who is signed in and how, and for an e-mail account the
// change-password form with its outcome (a message beside a field, the failure card or the success
// card). Every opening starts in the overview with nothing typed. A change runs to its end when the
// dialog has closed meanwhile; the session still reacts to it, the dialog's part is dropped.
// GUI thread only.
class AccountDialogController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvel::AccountServices* services READ services WRITE setServices NOTIFY servicesChanged)

    // The signed-in address, empty when there is no current user.
    Q_PROPERTY(QString userName READ userName NOTIFY sessionChanged)
    Q_PROPERTY(bool showsLinkedAccount READ showsLinkedAccount NOTIFY sessionChanged)
    // "Google" or "Apple", as written in every language.
    Q_PROPERTY(QString linkedAccountName READ linkedAccountName NOTIFY sessionChanged)

    Q_PROPERTY(bool isChangePasswordExpanded READ isChangePasswordExpanded NOTIFY stateChanged)
    Q_PROPERTY(QString currentPassword READ currentPassword WRITE setCurrentPassword NOTIFY stateChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY stateChanged)
    Q_PROPERTY(QString confirmNewPassword READ confirmNewPassword WRITE setConfirmNewPassword NOTIFY stateChanged)
    Q_PROPERTY(bool showCurrentPassword READ showCurrentPassword WRITE setShowCurrentPassword NOTIFY stateChanged)
    Q_PROPERTY(bool showNewPassword READ showNewPassword WRITE setShowNewPassword NOTIFY stateChanged)
    Q_PROPERTY(
        bool showConfirmNewPassword READ showConfirmNewPassword WRITE setShowConfirmNewPassword NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isCurrentPasswordIncorrect READ isCurrentPasswordIncorrect NOTIFY stateChanged)
    Q_PROPERTY(bool showSuccess READ showSuccess NOTIFY stateChanged)
    // The failure card's text; the card shows while hasRequestError holds.
    Q_PROPERTY(QString requestErrorMessage READ requestErrorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool hasRequestError READ hasRequestError NOTIFY stateChanged)

    Q_PROPERTY(bool isNewPasswordSameAsCurrent READ isNewPasswordSameAsCurrent NOTIFY stateChanged)
    Q_PROPERTY(bool isConfirmationMismatch READ isConfirmationMismatch NOTIFY stateChanged)
    Q_PROPERTY(bool isConfirmDisabled READ isConfirmDisabled NOTIFY stateChanged)
    // The messages beside the "Current password" and "New password" titles; empty for none.
    Q_PROPERTY(QString currentPasswordMessage READ currentPasswordMessage NOTIFY stateChanged)
    Q_PROPERTY(QString newPasswordMessage READ newPasswordMessage NOTIFY stateChanged)

public:
    explicit AccountDialogController(QObject* parent = nullptr);
    explicit AccountDialogController(AccountServices* services, QObject* parent = nullptr);

    AccountServices* services() const { return m_services; }
    void setServices(AccountServices* services);

    QString userName() const;
    bool showsLinkedAccount() const;
    QString linkedAccountName() const;

    bool isChangePasswordExpanded() const { return m_isChangePasswordExpanded; }
    QString currentPassword() const { return m_currentPassword; }
    void setCurrentPassword(const QString& password);
    QString newPassword() const { return m_newPassword; }
    void setNewPassword(const QString& password);
    QString confirmNewPassword() const { return m_confirmNewPassword; }
    void setConfirmNewPassword(const QString& password);
    bool showCurrentPassword() const { return m_showCurrentPassword; }
    void setShowCurrentPassword(bool shown);
    bool showNewPassword() const { return m_showNewPassword; }
    void setShowNewPassword(bool shown);
    bool showConfirmNewPassword() const { return m_showConfirmNewPassword; }
    void setShowConfirmNewPassword(bool shown);
    bool isLoading() const { return m_isLoading; }
    bool isCurrentPasswordIncorrect() const { return m_isCurrentPasswordIncorrect; }
    bool showSuccess() const { return m_showSuccess; }
    QString requestErrorMessage() const { return m_requestErrorMessage.value_or(QString()); }
    bool hasRequestError() const { return m_requestErrorMessage.has_value(); }

    // Blank: nothing but spaces and tabs (a line break is not blank).
    static bool isBlank(const QString& text);
    bool isNewPasswordSameAsCurrent() const;
    bool isConfirmationMismatch() const;
    bool isConfirmDisabled() const;
    QString currentPasswordMessage() const;
    QString newPasswordMessage() const;

    // The "Change password" row: opens the form, or closes and empties it.
    Q_INVOKABLE void toggleChangePassword();
    // Empties the form; a running request and a shown card stay as they are.
    Q_INVOKABLE void resetPasswordForm();
    // "OK": the change with the texts as they stand, untrimmed. One request at a time.
    Q_INVOKABLE void submitPasswordChange();
    // Return in any of the three fields: nothing while "OK" is disabled.
    Q_INVOKABLE void submitFromKeyboard();
    // The failure card's "OK": back to the form as it was.
    Q_INVOKABLE void clearRequestError();

Q_SIGNALS:
    void servicesChanged();
    void sessionChanged();
    void stateChanged();

private:
    static QCoro::Task<> runChange(
        QPointer<AccountDialogController> self, QPointer<AuthManager> auth, QString current, QString newPassword);
    void finishChange(const std::expected<void, AuthFailure>& outcome);
    template <typename T> void assign(T& field, const T& value);

    QPointer<AccountServices> m_services;
    QMetaObject::Connection m_userWatch;
    QMetaObject::Connection m_methodWatch;
    bool m_isChangePasswordExpanded = false;
    QString m_currentPassword;
    QString m_newPassword;
    QString m_confirmNewPassword;
    bool m_showCurrentPassword = false;
    bool m_showNewPassword = false;
    bool m_showConfirmNewPassword = false;
    bool m_isLoading = false;
    bool m_isCurrentPasswordIncorrect = false;
    bool m_showSuccess = false;
    std::optional<QString> m_requestErrorMessage;
};

} // namespace korvel
