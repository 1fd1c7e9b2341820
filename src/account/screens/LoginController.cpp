/*
 * Holds the sign-in form's state and announces nearly every change through one shared signal. An
 * action checks its preconditions, marks a request as running and starts a static coroutine, which
 * QCoro runs at once up to its first real wait. The coroutine talks to the account services and
 * hands the outcome to finish(), which clears the running state. A browser sign-in also sets a
 * provider, and the provider starts and stops the timer behind the animated waiting line.
 */
#include "account/screens/LoginController.h"

#include "account/AppleWebSignInManager.h"
#include "account/AuthAPIClient.h"
#include "account/AuthManager.h"
#include "account/GoogleAuthManager.h"
#include "net/ServerEnvironment.h"

namespace korvel {

namespace {

constexpr int tapsPerSwitch = 7;

} // namespace

LoginController::LoginController(QObject* parent)
    : QObject(parent)
{
}

LoginController::LoginController(AccountServices* services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
}

LoginController::~LoginController()
{
    // The pending redraw callback captures a bare this, so it has to be cancelled before the
    // object goes.
    stopWaitingLine();
}

void LoginController::setServices(AccountServices* services)
{
    // The member is a QPointer: it turns null by itself when the services are destroyed, and
    // servicesChanged() is not emitted then.
    if (m_services == services)
        return;
    m_services = services;
    Q_EMIT servicesChanged();
}

// Stores first and signals afterwards, so a listener that reads the property back sees the new
// value. An equal value emits nothing, which keeps a two-way QML binding from echoing for ever.
template <typename T> void LoginController::assign(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT stateChanged();
}

void LoginController::setEmail(const QString& email)
{
    assign(m_email, email);
}

void LoginController::setPassword(const QString& password)
{
    assign(m_password, password);
}

void LoginController::setConfirmPassword(const QString& confirmPassword)
{
    assign(m_confirmPassword, confirmPassword);
}

void LoginController::setShowPassword(bool shown)
{
    assign(m_showPassword, shown);
}

void LoginController::setShowConfirmPassword(bool shown)
{
    assign(m_showConfirmPassword, shown);
}

void LoginController::setShowForgotPassword(bool shown)
{
    assign(m_showForgotPassword, shown);
}

bool LoginController::passwordsMismatch() const
{
    return m_isSignUpMode && !m_confirmPassword.isEmpty() && m_confirmPassword != m_password;
}

bool LoginController::isActionDisabled() const
{
    // An empty confirmation disables the button without the mismatch hint.
    return isConnecting() || m_isLoading || m_email.isEmpty() || m_password.isEmpty()
        || (m_isSignUpMode && m_confirmPassword != m_password);
}

QString LoginController::title() const
{
    return m_isSignUpMode ? tr("Sign up for free") : tr("Log in");
}

QString LoginController::actionTitle() const
{
    return m_isSignUpMode ? tr("Sign up") : tr("Sign in");
}

QString LoginController::footerPrompt() const
{
    return m_isSignUpMode ? tr("Already have an account?") : tr("Don't have an account?");
}

QString LoginController::footerAction() const
{
    return m_isSignUpMode ? tr("Log in") : tr("Sign up");
}

void LoginController::submit()
{
    // The button is disabled meanwhile; Return is not, and must not send a second request or
    // start an e-mail sign-in under a running browser sign-in.
    if (m_isLoading || isConnecting())
        return;
    if (m_isSignUpMode)
        signUp();
    else
        signIn();
}

void LoginController::signIn()
{
    // Checked here as well as in isActionDisabled(), because QML can call this directly and Return
    // does not pass through the disabled button.
    if (m_email.isEmpty() || m_password.isEmpty())
        return;
    if (!m_services)
        return;
    startRequest();
    runSignIn(this, m_services, m_email, m_password);
}

void LoginController::signUp()
{
    if (m_email.isEmpty() || m_password.isEmpty())
        return;
    if (m_confirmPassword != m_password) {
        // The explicit optional is needed because both arguments of assign() must deduce the same
        // T. A second attempt with the same mismatch leaves the text as it is and emits nothing.
        assign(m_errorMessage, std::optional<QString>(tr("Passwords do not match.")));
        return;
    }
    if (!m_services)
        return;
    startRequest();
    runSignUp(this, m_services, m_email, m_password);
}

void LoginController::signInWithGoogle()
{
    if (m_isLoading || !m_services)
        return;
    // Loading is set first; from here on m_isLoading turns away a second call of either browser
    // action until finish() has run.
    startRequest();
    setConnectingProvider(SocialProvider::google);
    runGoogle(this, m_services);
}

void LoginController::signInWithApple()
{
    if (m_isLoading || !m_services)
        return;
    startRequest();
    setConnectingProvider(SocialProvider::apple);
    runApple(this, m_services);
}

void LoginController::cancelSocialSignIn()
{
    // Leaves the loading state alone: the waiting coroutine still has to end and report through
    // finish().
    if (!m_services)
        return;
    std::function<void()> handler;
    switch (m_connectingProvider) {
    case SocialProvider::google:
        handler = m_services->google().activeCancelHandler();
        break;
    case SocialProvider::apple:
        handler = m_services->apple().activeCancelHandler();
        break;
    case SocialProvider::none:
        break;
    }
    // Empty when no provider is active or its manager has no handler; calling an empty
    // std::function would throw. The local copy also stays alive if the manager drops its own
    // during the call.
    if (handler)
        handler();
}

void LoginController::toggleMode()
{
    // Written directly rather than through assign(), so that no listener sees a half-cleared form.
    // The mode flips before setConnectingProvider(), which may emit a signal of its own.
    m_email.clear();
    m_password.clear();
    m_confirmPassword.clear();
    m_showPassword = false;
    m_showConfirmPassword = false;
    m_errorMessage.reset();
    m_isSignUpMode = !m_isSignUpMode;
    setConnectingProvider(SocialProvider::none);
    Q_EMIT stateChanged();
}

void LoginController::handleLogoTap()
{
    ++m_iconTapCount;
    // With a count of 6, the next tap makes it 7, switches the server and puts the count back to
    // 0, so the signal below reports 0 and never 7.
    if (m_iconTapCount >= tapsPerSwitch) {
        m_iconTapCount = 0;
        setServerEnvironment(!isStaging());
    }
    Q_EMIT stateChanged();
}

void LoginController::startRequest()
{
    m_isLoading = true;
    m_errorMessage.reset();
    Q_EMIT stateChanged();
}

void LoginController::finish(std::optional<QString> error)
{
    // The error and the loading flag are settled before the provider is reset, because that reset
    // emits stateChanged() itself after a browser sign-in. Its listeners then already see the
    // final result. An empty optional means no error line, after success as well as after a
    // cancel.
    m_errorMessage = std::move(error);
    m_isLoading = false;
    setConnectingProvider(SocialProvider::none);
    Q_EMIT stateChanged();
}

void LoginController::setConnectingProvider(SocialProvider provider)
{
    if (m_connectingProvider == provider)
        return;
    m_connectingProvider = provider;
    // A non-zero timer id means a redraw is already pending. Starting another one when the
    // provider changes would leave two chains running and only one id to cancel.
    if (provider == SocialProvider::none)
        stopWaitingLine();
    else if (!m_waitingTimer)
        redrawWaitingLine();
    Q_EMIT stateChanged();
}

void LoginController::redrawWaitingLine()
{
    // One, two or three stops, each for half a second, in step with the clock rather than with
    // the start of the wait.
    const qint64 halfSeconds = Clock::instance().wallNow().toMSecsSinceEpoch() / 500;
    // For example, 10500 ms gives 21 half seconds, 21 % 3 = 0 and so one stop; 11000 ms gives two,
    // 11500 ms three, and 12000 ms one again.
    const QString dots(static_cast<int>(halfSeconds % 3) + 1, u'.');
    if (dots != m_waitingDots) {
        m_waitingDots = dots;
        Q_EMIT waitingDotsChanged();
    }
    // Each call schedules just one successor. The callback clears the id first because that timer
    // has fired and there is nothing left to cancel; the chain ends when stopWaitingLine() cancels
    // the pending one.
    m_waitingTimer = Clock::instance().callAfter(waitingRedrawInterval, [this] {
        m_waitingTimer = 0;
        redrawWaitingLine();
    });
}

void LoginController::stopWaitingLine()
{
    if (m_waitingTimer)
        Clock::instance().cancel(m_waitingTimer);
    m_waitingTimer = 0;
}

// Static, with the strings taken by value: the coroutine frame owns what it needs and can finish
// after the controller has gone. The QPointer is therefore tested again after each wait, before
// finish() is called.
QCoro::Task<> LoginController::runSignIn(
    QPointer<LoginController> self, AccountServices* services, QString email, QString password)
{
    if (!services)
        co_return;
    AuthManager& auth = services->auth();
    auto signingIn = services->client().login(email, password);
    auto answer = co_await std::move(signingIn);
    if (!answer) {
        if (self)
            self->finish(answer.error().description());
        co_return;
    }
    // Not guarded by self: the session is saved even if the screen has closed meanwhile. finish()
    // waits for the save, so loading lasts until it is done.
    auto saving = auth.saveSession(std::move(*answer), AuthManager::LoginMethod::email);
    co_await std::move(saving);
    if (self)
        self->finish(std::nullopt);
}

QCoro::Task<> LoginController::runSignUp(
    QPointer<LoginController> self, AccountServices* services, QString email, QString password)
{
    if (!services)
        co_return;
    // No phone or address field on this screen: the request carries neither.
    auto registering = services->auth().registerAccount(email, password, std::nullopt, std::nullopt);
    const auto registered = co_await std::move(registering);
    // No saveSession() call follows here, unlike in the other three coroutines; registerAccount()
    // gives the only result this one reports.
    if (self)
        self->finish(registered ? std::nullopt : std::optional(registered.error().description()));
}

// Two stages: the browser yields a token, then the account service exchanges it for the answer
// that is saved as a session. A failure in either stage ends the run before anything is saved.
QCoro::Task<> LoginController::runGoogle(QPointer<LoginController> self, AccountServices* services)
{
    if (!services)
        co_return;
    AuthManager& auth = services->auth();
    AuthAPIClient& client = services->client();
    auto browser = services->google().signIn();
    const auto token = co_await std::move(browser);
    if (!token) {
        // Cancelling is the user's own choice, so it ends the loading state without an error line;
        // other browser errors are shown.
        if (self)
            self->finish(token.error().is(GoogleAuthError::Code::userCancelled)
                    ? std::nullopt
                    : std::optional(token.error().description()));
        co_return;
    }
    auto signingIn = client.googleLogin(*token);
    auto answer = co_await std::move(signingIn);
    if (!answer) {
        if (self)
            self->finish(answer.error().description());
        co_return;
    }
    auto saving = auth.saveSession(std::move(*answer), AuthManager::LoginMethod::google);
    co_await std::move(saving);
    if (self)
        self->finish(std::nullopt);
}

// The same stages and endings as runGoogle(), with Apple's manager, login call and login method.
QCoro::Task<> LoginController::runApple(QPointer<LoginController> self, AccountServices* services)
{
    if (!services)
        co_return;
    AuthManager& auth = services->auth();
    AuthAPIClient& client = services->client();
    auto browser = services->apple().signIn();
    const auto token = co_await std::move(browser);
    if (!token) {
        if (self)
            self->finish(token.error().is(AppleWebSignInError::Code::userCancelled)
                    ? std::nullopt
                    : std::optional(token.error().description()));
        co_return;
    }
    auto signingIn = client.appleLogin(*token);
    auto answer = co_await std::move(signingIn);
    if (!answer) {
        if (self)
            self->finish(answer.error().description());
        co_return;
    }
    auto saving = auth.saveSession(std::move(*answer), AuthManager::LoginMethod::apple);
    co_await std::move(saving);
    if (self)
        self->finish(std::nullopt);
}

} // namespace korvel
