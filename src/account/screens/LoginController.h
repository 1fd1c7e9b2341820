#pragma once

#include "account/screens/AccountServices.h"
#include "core/Clock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

namespace korvel {

// The sign-in screen's state and actions: sign-up and e-mail sign-in, Google and Apple in the
// browser, the password-reset link and the hidden switch between the production and the staging
// server. A new screen (after each sign-out) starts again in sign-up mode with nothing typed.
// Every action runs to its end even when the screen has gone meanwhile (after a sign-in); what
// it finds then is no longer written anywhere. GUI thread only.
class LoginController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(korvel::AccountServices* services READ services WRITE setServices NOTIFY servicesChanged)

    Q_PROPERTY(bool isSignUpMode READ isSignUpMode NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY stateChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY stateChanged)
    Q_PROPERTY(QString confirmPassword READ confirmPassword WRITE setConfirmPassword NOTIFY stateChanged)
    Q_PROPERTY(bool showPassword READ showPassword WRITE setShowPassword NOTIFY stateChanged)
    Q_PROPERTY(bool showConfirmPassword READ showConfirmPassword WRITE setShowConfirmPassword NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    // Empty while there is no error line; server texts are shown as they came.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool hasErrorMessage READ hasErrorMessage NOTIFY stateChanged)
    Q_PROPERTY(bool showForgotPassword READ showForgotPassword WRITE setShowForgotPassword NOTIFY stateChanged)
    Q_PROPERTY(int iconTapCount READ iconTapCount NOTIFY stateChanged)
    Q_PROPERTY(SocialProvider connectingProvider READ connectingProvider NOTIFY stateChanged)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY stateChanged)

    Q_PROPERTY(bool passwordsMismatch READ passwordsMismatch NOTIFY stateChanged)
    Q_PROPERTY(bool isActionDisabled READ isActionDisabled NOTIFY stateChanged)
    // The primary button's spinner: an e-mail request runs (a browser sign-in keeps the text).
    Q_PROPERTY(bool showsSpinner READ showsSpinner NOTIFY stateChanged)
    // The run of full stops after "Waiting to connect".
    Q_PROPERTY(QString waitingDots READ waitingDots NOTIFY waitingDotsChanged)

    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString actionTitle READ actionTitle NOTIFY stateChanged)
    Q_PROPERTY(QString footerPrompt READ footerPrompt NOTIFY stateChanged)
    Q_PROPERTY(QString footerAction READ footerAction NOTIFY stateChanged)

public:
    // The browser sign-in under way, if any.
    enum class SocialProvider { none, google, apple };
    Q_ENUM(SocialProvider)

    static constexpr Nanos waitingRedrawInterval = std::chrono::milliseconds(500);

    explicit LoginController(QObject* parent = nullptr);
    explicit LoginController(AccountServices* services, QObject* parent = nullptr);
    ~LoginController() override;

    AccountServices* services() const { return m_services; }
    void setServices(AccountServices* services);

    bool isSignUpMode() const { return m_isSignUpMode; }
    QString email() const { return m_email; }
    void setEmail(const QString& email);
    QString password() const { return m_password; }
    void setPassword(const QString& password);
    QString confirmPassword() const { return m_confirmPassword; }
    void setConfirmPassword(const QString& confirmPassword);
    bool showPassword() const { return m_showPassword; }
    void setShowPassword(bool shown);
    bool showConfirmPassword() const { return m_showConfirmPassword; }
    void setShowConfirmPassword(bool shown);
    bool isLoading() const { return m_isLoading; }
    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    bool hasErrorMessage() const { return m_errorMessage.has_value(); }
    bool showForgotPassword() const { return m_showForgotPassword; }
    void setShowForgotPassword(bool shown);
    int iconTapCount() const { return m_iconTapCount; }
    SocialProvider connectingProvider() const { return m_connectingProvider; }
    bool isConnecting() const { return m_connectingProvider != SocialProvider::none; }

    // The confirmation differs from the password in sign-up mode; an empty one is not reported.
    bool passwordsMismatch() const;
    bool isActionDisabled() const;
    bool showsSpinner() const { return m_isLoading && !isConnecting(); }
    QString waitingDots() const { return m_waitingDots; }

    QString title() const;
    QString actionTitle() const;
    QString footerPrompt() const;
    QString footerAction() const;

    // The primary button and Return in either password field: sign-up or sign-in by the mode.
    // Ignored while a request or a browser sign-in runs, so that nothing is sent twice.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void signUp();
    Q_INVOKABLE void signInWithGoogle();
    Q_INVOKABLE void signInWithApple();
    // Ends the browser's wait through the running manager's cancel handler; once the provider has
    // answered there is none, and the sign-in ends with the account service's answer.
    Q_INVOKABLE void cancelSocialSignIn();
    Q_INVOKABLE void toggleMode();
    // Every seventh tap on the application icon switches between production and staging.
    Q_INVOKABLE void handleLogoTap();

Q_SIGNALS:
    void servicesChanged();
    void stateChanged();
    void waitingDotsChanged();

private:
    static QCoro::Task<> runSignIn(
        QPointer<LoginController> self, AccountServices* services, QString email, QString password);
    static QCoro::Task<> runSignUp(
        QPointer<LoginController> self, AccountServices* services, QString email, QString password);
    static QCoro::Task<> runGoogle(QPointer<LoginController> self, AccountServices* services);
    static QCoro::Task<> runApple(QPointer<LoginController> self, AccountServices* services);

    void startRequest();
    void setConnectingProvider(SocialProvider provider);
    void finish(std::optional<QString> error);
    void redrawWaitingLine();
    void stopWaitingLine();
    template <typename T> void assign(T& field, const T& value);

    QPointer<AccountServices> m_services;
    bool m_isSignUpMode = true;
    QString m_email;
    QString m_password;
    QString m_confirmPassword;
    bool m_showPassword = false;
    bool m_showConfirmPassword = false;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    bool m_showForgotPassword = false;
    int m_iconTapCount = 0;
    SocialProvider m_connectingProvider = SocialProvider::none;
    QString m_waitingDots;
    Clock::TimerId m_waitingTimer = 0;
};

} // namespace korvel
