#pragma once

#include "account/screens/AccountServices.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

namespace korvel {

// The password-reset sheet's state and actions: the e-mail step asks the account service for a
// reset code, the code step sets the new password with it, the success step only closes the sheet.
// A new sheet starts at the e-mail step with nothing typed; nothing of it is kept. Requests run to
// their end when the sheet has closed meanwhile, and their outcome is then dropped. GUI thread only.
class ForgotPasswordController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvel::AccountServices* services READ services WRITE setServices NOTIFY servicesChanged)

    Q_PROPERTY(Step step READ step NOTIFY stateChanged)
    Q_PROPERTY(bool isEmailStep READ isEmailStep NOTIFY stateChanged)
    Q_PROPERTY(bool isCodeStep READ isCodeStep NOTIFY stateChanged)
    Q_PROPERTY(bool isSuccessStep READ isSuccessStep NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY stateChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY stateChanged)
    Q_PROPERTY(QString newPassword READ newPassword WRITE setNewPassword NOTIFY stateChanged)
    Q_PROPERTY(QString confirmNewPassword READ confirmNewPassword WRITE setConfirmNewPassword NOTIFY stateChanged)
    Q_PROPERTY(bool showPassword READ showPassword WRITE setShowPassword NOTIFY stateChanged)
    Q_PROPERTY(bool showConfirmPassword READ showConfirmPassword WRITE setShowConfirmPassword NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    // Empty while there is no error line; server texts are shown as they came.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool hasErrorMessage READ hasErrorMessage NOTIFY stateChanged)

    Q_PROPERTY(bool isSendCodeDisabled READ isSendCodeDisabled NOTIFY stateChanged)
    Q_PROPERTY(bool isResetDisabled READ isResetDisabled NOTIFY stateChanged)
    Q_PROPERTY(bool isResendDisabled READ isResendDisabled NOTIFY stateChanged)
    // The hint under the confirmation: typed, and different from the new password.
    Q_PROPERTY(bool passwordsMismatch READ passwordsMismatch NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY stateChanged)

public:
    enum class Step { email, code, success };
    Q_ENUM(Step)

    explicit ForgotPasswordController(QObject* parent = nullptr);
    explicit ForgotPasswordController(AccountServices* services, QObject* parent = nullptr);

    AccountServices* services() const { return m_services; }
    void setServices(AccountServices* services);

    Step step() const { return m_step; }
    bool isEmailStep() const { return m_step == Step::email; }
    bool isCodeStep() const { return m_step == Step::code; }
    bool isSuccessStep() const { return m_step == Step::success; }
    QString email() const { return m_email; }
    // Ignored past the e-mail step: the address the code went to stays.
    void setEmail(const QString& email);
    QString code() const { return m_code; }
    void setCode(const QString& code);
    QString newPassword() const { return m_newPassword; }
    void setNewPassword(const QString& password);
    QString confirmNewPassword() const { return m_confirmNewPassword; }
    void setConfirmNewPassword(const QString& password);
    bool showPassword() const { return m_showPassword; }
    void setShowPassword(bool shown);
    bool showConfirmPassword() const { return m_showConfirmPassword; }
    void setShowConfirmPassword(bool shown);
    bool isLoading() const { return m_isLoading; }
    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    bool hasErrorMessage() const { return m_errorMessage.has_value(); }

    bool isSendCodeDisabled() const;
    bool isResetDisabled() const;
    bool isResendDisabled() const { return m_isLoading; }
    bool passwordsMismatch() const;
    QString title() const;
    // Shown as written, in English, whatever the interface language.
    QString subtitle() const;

    // The two passwords count as equal when they are canonically equivalent (a precomposed accent
    // equals the base letter with the combining accent); case and spaces count.
    static bool samePassword(const QString& a, const QString& b);

    // "Send Code" (the e-mail step) and "Resend" (the code step).
    Q_INVOKABLE void sendCode();
    // "Reset Password" (the code step only).
    Q_INVOKABLE void resetPassword();
    // Return in the e-mail field, and in the new-password and confirmation fields: as the buttons,
    // but ignored while a request runs and outside the field's own step.
    Q_INVOKABLE void submitEmail();
    Q_INVOKABLE void submitNewPassword();
    // Return in the code field: sends the step while "Reset Password" is enabled, else nothing.
    Q_INVOKABLE void submitCode();

Q_SIGNALS:
    void servicesChanged();
    void stateChanged();

private:
    static QCoro::Task<> runSendCode(QPointer<ForgotPasswordController> self, AccountServices* services, QString email);
    static QCoro::Task<> runReset(QPointer<ForgotPasswordController> self, AccountServices* services, QString email,
        QString code, QString newPassword);

    void startRequest();
    // Ends a request: on success moves to the step given, else shows the error and stays.
    void finish(std::optional<Step> next, std::optional<QString> error);
    template <typename T> void assign(T& field, const T& value);

    QPointer<AccountServices> m_services;
    Step m_step = Step::email;
    QString m_email;
    QString m_code;
    QString m_newPassword;
    QString m_confirmNewPassword;
    bool m_showPassword = false;
    bool m_showConfirmPassword = false;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
};

} // namespace korvel
