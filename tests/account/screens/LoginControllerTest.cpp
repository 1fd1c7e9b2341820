/*
 * Checks the login screen: its sign-up and sign-in form, the logo taps that switch the server, and
 * the browser sign-ins with Google and Apple. Controllers without services cover what follows from
 * the texts; the fixture tests send requests to a test server and read its log and the resulting
 * auth state. Where a browser sign-in has to get through, the test builds its own fake browser,
 * manager and service set around the fixture's auth and client. Time limits and the dot animation
 * run on the fixture's clock, which the tests advance by hand.
 */
#include "account/screens/ScreensFixture.h"

#include "account/screens/LoginController.h"
#include "net/ServerEnvironment.h"

using namespace korvel;
using namespace korvel::test;
using namespace std::chrono_literals;

namespace {

using Provider = LoginController::SocialProvider;

// A new screen starts in sign-up mode. Tests of sign-in therefore call toggleMode first and fill
// the form afterwards, because the switch empties the fields.
struct LoginControllerTest : ScreensFixture {
    LoginController screen { &services };

    // Sets the texts only, in either mode. Sign-in tests pass an empty confirmation, which that
    // mode does not look at.
    void fill(const char* email, const char* password, const char* confirmation)
    {
        screen.setEmail(QString::fromUtf8(email));
        screen.setPassword(QString::fromUtf8(password));
        screen.setConfirmPassword(QString::fromUtf8(confirmation));
    }
};

} // namespace

TEST(LoginController, TheButtonAndTheMismatchHintFollowTheTexts)
{
    struct Case {
        const char* what;
        bool signUp;
        const char* email;
        const char* password;
        const char* confirmation;
        bool disabled;
        bool mismatch;
    };
    // Sign-up needs three non-empty texts with equal passwords, compared with case: "pw" against
    // "PW" is a mismatch. Sign-in looks at the address and password alone, so "pw" with a leftover
    // "other" stays enabled and shows no hint. Spaces count as text in both fields.
    const Case cases[] = {
        { "a new screen", true, "", "", "", true, false },
        { "sign-up without a confirmation", true, "a@b.c", "pw", "", true, false },
        { "sign-up with a differing confirmation", true, "a@b.c", "pw", "pX", true, true },
        { "sign-up with equal passwords", true, "a@b.c", "pw", "pw", false, false },
        { "a confirmation that differs by case", true, "a@b.c", "pw", "PW", true, true },
        { "sign-up without an e-mail", true, "", "pw", "pw", true, false },
        { "an e-mail of spaces", true, "   ", "pw", "pw", false, false },
        { "a password of one space", true, "a@b.c", " ", " ", false, false },
        { "sign-in needs no confirmation", false, "a@b.c", "pw", "", false, false },
        { "sign-in ignores a stale confirmation", false, "a@b.c", "pw", "other", false, false },
        { "sign-in without a password", false, "a@b.c", "", "", true, false },
    };
    for (const auto& c : cases) {
        LoginController screen;
        // Has to precede the setters, since switching the mode would wipe what they set.
        if (!c.signUp)
            screen.toggleMode();
        screen.setEmail(QString::fromUtf8(c.email));
        screen.setPassword(QString::fromUtf8(c.password));
        screen.setConfirmPassword(QString::fromUtf8(c.confirmation));
        EXPECT_EQ(screen.isActionDisabled(), c.disabled) << c.what;
        EXPECT_EQ(screen.passwordsMismatch(), c.mismatch) << c.what;
    }
}

TEST(LoginController, ANewScreenShowsTheSignUpForm)
{
    LoginController screen;
    EXPECT_TRUE(screen.isSignUpMode());
    EXPECT_EQ(screen.title(), QStringLiteral("Sign up for free"));
    EXPECT_EQ(screen.actionTitle(), QStringLiteral("Sign up"));
    EXPECT_EQ(screen.footerPrompt(), QStringLiteral("Already have an account?"));
    EXPECT_EQ(screen.footerAction(), QStringLiteral("Log in"));
    screen.toggleMode();
    EXPECT_EQ(screen.title(), QStringLiteral("Log in"));
    EXPECT_EQ(screen.actionTitle(), QStringLiteral("Sign in"));
    EXPECT_EQ(screen.footerPrompt(), QStringLiteral("Don't have an account?"));
    EXPECT_EQ(screen.footerAction(), QStringLiteral("Sign up"));
}

TEST_F(LoginControllerTest, TheModeSwitchClearsTheFormButNotTheTapsTheRequestOrTheSheet)
{
    fill("a@b.c", "pw", "px");
    screen.setShowPassword(true);
    screen.setShowConfirmPassword(true);
    screen.submit(); // "Passwords do not match."
    ASSERT_TRUE(screen.hasErrorMessage());
    screen.handleLogoTap();
    screen.handleLogoTap();
    screen.setShowForgotPassword(true);
    // A request under way stays under way.
    server->knobs().hold("/api/accounts/login/");
    // Back to an empty sign-in form, so it is filled again before submitting. The login path is
    // already held, which keeps this request running through the next switch.
    screen.toggleMode();
    fill("a@b.c", "pw", "");
    screen.submit();
    ASSERT_TRUE(screen.isLoading());

    screen.toggleMode();
    EXPECT_TRUE(screen.isSignUpMode());
    EXPECT_TRUE(screen.email().isEmpty());
    EXPECT_TRUE(screen.password().isEmpty());
    EXPECT_TRUE(screen.confirmPassword().isEmpty());
    EXPECT_FALSE(screen.showPassword());
    EXPECT_FALSE(screen.showConfirmPassword());
    EXPECT_FALSE(screen.hasErrorMessage());
    // Two taps stay below the seventh, so the count is still there to compare and no server switch
    // has reset it.
    EXPECT_EQ(screen.iconTapCount(), 2);
    EXPECT_TRUE(screen.showForgotPassword());
    EXPECT_TRUE(screen.isLoading());
    // The wait below could not end while the answer is held.
    server->knobs().release("/api/accounts/login/");
    EXPECT_TRUE(settledIdle(screen));
}

TEST_F(LoginControllerTest, EverySeventhTapSwitchesTheServerAndTheCountSurvivesAModeSwitch)
{
    // The environment lives outside the screen, so the test sets a known starting point; otherwise
    // the seventh tap might turn staging off instead of on.
    setServerEnvironment(false);
    // Delivers a notification still queued from the line above before the spy exists, so that it
    // is not counted as a switch made by the taps.
    VirtualClock::drainEvents();
    QSignalSpy switches(&AppNotifications::instance(), &AppNotifications::serverEnvironmentDidChange);
    for (int i = 0; i < 4; ++i)
        screen.handleLogoTap();
    // Four taps before the mode switch and two after make six, which must change nothing. The
    // third tap after it is the seventh: it switches the server and returns the count to 0.
    screen.toggleMode();
    EXPECT_EQ(screen.iconTapCount(), 4);
    screen.handleLogoTap();
    screen.handleLogoTap();
    EXPECT_FALSE(isStaging());
    screen.handleLogoTap();
    EXPECT_TRUE(isStaging());
    EXPECT_EQ(screen.iconTapCount(), 0);
    VirtualClock::drainEvents();
    EXPECT_EQ(switches.count(), 1);

    for (int i = 0; i < 7; ++i)
        screen.handleLogoTap();
    EXPECT_FALSE(isStaging());
    // A new screen starts counting again.
    for (int i = 0; i < 6; ++i)
        screen.handleLogoTap();
    // The first screen stands at six taps. If the count were shared, the single tap on this one
    // would be the seventh and would switch to staging.
    LoginController next { &services };
    EXPECT_EQ(next.iconTapCount(), 0);
    next.handleLogoTap();
    EXPECT_FALSE(isStaging());
}

TEST_F(LoginControllerTest, SignUpSendsWhatWasTypedAndSignsIn)
{
    // Nothing is trimmed: an address of spaces goes to the server as it is.
    fill("   ", "secret-1", "secret-1");
    screen.submit();
    EXPECT_TRUE(screen.showsSpinner());
    ASSERT_TRUE(settledIdle(screen));
    EXPECT_EQ(sentBody(0).value(QStringLiteral("email")).toString(), QStringLiteral("   "));
    // The keys must be absent, not present with an empty value, which contains would also find.
    EXPECT_FALSE(sentBody(0).contains(QStringLiteral("phone")));
    EXPECT_FALSE(sentBody(0).contains(QStringLiteral("address")));

    // The first attempt is over and its outcome is left open; this second sign-up is the one that
    // has to succeed.
    fill("new@example.com", "secret-1", "secret-1");
    screen.submit();
    ASSERT_TRUE(settledIdle(screen));
    EXPECT_FALSE(screen.hasErrorMessage()) << screen.errorMessage().toStdString();
    EXPECT_TRUE(auth.isAuthenticated());
    EXPECT_EQ(auth.currentUser()->email, QStringLiteral("new@example.com"));
    EXPECT_EQ(auth.loginMethod(), AuthManager::LoginMethod::email);
}

// The screen sends the address as it was typed; an address that only looks like an existing
// one (an invisible character in it) is the server's to refuse, and the screen shows its text.
TEST_F(LoginControllerTest, AnAddressThatLooksLikeAnotherIsRefusedWithTheServersText)
{
    registerAccount(QStringLiteral("ann@example.com"), QStringLiteral("secret-pw-1"));
    // U+200B is a zero-width space, so the two addresses look alike on screen but are different
    // strings.
    const QString lookalike = QStringLiteral("ann\u200b@example.com");
    screen.setEmail(lookalike);
    screen.setPassword(QStringLiteral("secret-pw-2"));
    screen.setConfirmPassword(QStringLiteral("secret-pw-2"));
    screen.submit();
    ASSERT_TRUE(settledIdle(screen));
    // Entry 0 is the registration made by the test itself, so the screen's own request is entry 1.
    // That is also why two register requests are expected below.
    EXPECT_EQ(sentBody(1).value(QStringLiteral("email")).toString(), lookalike);
    EXPECT_EQ(screen.errorMessage(), QStringLiteral("Enter a valid email address."));
    EXPECT_FALSE(auth.isAuthenticated());
    EXPECT_EQ(requestsTo("/register/"), 2u);
}

TEST_F(LoginControllerTest, ReturnChecksTheFormBeforeAnythingIsSent)
{
    // Sign-up with differing passwords: the message, and nothing sent.
    fill("a@b.c", "one", "two");
    screen.submit();
    EXPECT_EQ(screen.errorMessage(), QStringLiteral("Passwords do not match."));
    EXPECT_FALSE(screen.isLoading());

    // Sign-in with an empty address: nothing at all, the error line stays.
    screen.toggleMode();
    // The mode switch has just emptied the form, so this submit has neither address nor password.
    // The next one lacks only the address.
    screen.submit();
    fill("", "pw", "");
    screen.submit();
    EXPECT_FALSE(screen.isLoading());
    // Covers all three submits: the log has no entry of any kind.
    EXPECT_EQ(server->requestLog().size(), 0u);
}

TEST_F(LoginControllerTest, ReturnDuringARunningRequestSendsNothingMore)
{
    registerAccount(QStringLiteral("ann@example.com"), QStringLiteral("secret-pw-1"));
    server->knobs().hold("/api/accounts/login/");
    screen.toggleMode();
    fill("ann@example.com", "secret-pw-1", "");
    screen.submit();
    // The registration is the first request and the held login the second. Waiting for both makes
    // sure the login is really under way before the repeated submits.
    ASSERT_TRUE(server.waitForRequests(2));
    for (int i = 0; i < 3; ++i)
        screen.submit();
    server->knobs().release("/api/accounts/login/");
    ASSERT_TRUE(settledIdle(screen));
    EXPECT_EQ(requestsTo("/login/"), 1u);
    EXPECT_TRUE(auth.isAuthenticated());
}

TEST_F(LoginControllerTest, RefusalsShowTheServersText)
{
    struct Case {
        const char* what;
        int status;
        const char* body;
        const char* shown;
        bool upgrade;
    };
    // The server's own text is shown when there is one. Without it the status is named, as in
    // "Request failed (500).", and a 200 whose body does not decode is a failure too. Only the 426
    // also raises the upgrade notification. The four texts differ, so a message left from the row
    // before would be noticed.
    const Case cases[] = {
        { "a refusal", 400, R"({"non_field_errors": ["Unable to log in with provided credentials."]})",
            "Unable to log in with provided credentials.", false },
        { "a version no longer served", 426, R"({"detail": "Please update Korvel."})", "Please update Korvel.", true },
        { "a refusal without a text", 500, "{}", "Request failed (500).", false },
        { "a success that does not decode", 200, "[]", "Failed to parse server response.", false },
    };
    screen.toggleMode();
    for (const auto& c : cases) {
        // A new spy for each row, so the count belongs to that row alone.
        QSignalSpy upgrades(&AppNotifications::instance(), &AppNotifications::appUpgradeRequired);
        script("/login/", c.status, c.body);
        fill("ann@example.com", "pw", "");
        screen.submit();
        ASSERT_TRUE(settledIdle(screen)) << c.what;
        // Queued notifications have to be delivered before the spy is read.
        VirtualClock::drainEvents();
        EXPECT_EQ(screen.errorMessage(), QString::fromUtf8(c.shown)) << c.what;
        EXPECT_EQ(upgrades.count(), c.upgrade ? 1 : 0) << c.what;
        // The fields keep their contents.
        EXPECT_EQ(screen.email(), QStringLiteral("ann@example.com")) << c.what;
        EXPECT_FALSE(auth.isAuthenticated()) << c.what;
    }
}

TEST_F(LoginControllerTest, GoogleThroughTheBrowserSignsIn)
{
    FakeBrowser person(FakeBrowser::Choice::continueAs, "gus@example.com");
    // Only the browser side is replaced. The fixture's auth and client are passed on, so the
    // result of the sign-in can be read from auth. Each object is built from the ones above it, so
    // the order of these declarations matters.
    GoogleAuthManager personGoogle { googleConfig(), network, person };
    AccountServices personServices { auth, client, personGoogle, apple };
    LoginController viaGoogle { &personServices };

    viaGoogle.signInWithGoogle();
    // The provider is set before signInWithGoogle returns, which locks the form while the browser
    // is still open.
    EXPECT_EQ(viaGoogle.connectingProvider(), Provider::google);
    EXPECT_TRUE(viaGoogle.isActionDisabled());
    EXPECT_FALSE(viaGoogle.showsSpinner()) << "the primary button keeps its text";
    ASSERT_TRUE(settledIdle(viaGoogle));
    EXPECT_FALSE(viaGoogle.hasErrorMessage()) << viaGoogle.errorMessage().toStdString();
    EXPECT_EQ(viaGoogle.connectingProvider(), Provider::none);
    EXPECT_TRUE(auth.isAuthenticated());
    EXPECT_EQ(auth.loginMethod(), AuthManager::LoginMethod::google);
    // The browser's side can end later than the sign-in, so it is awaited before the locals are
    // destroyed.
    EXPECT_TRUE(waitUntil([&] { return person.finished(); }));
}

TEST_F(LoginControllerTest, AppleThroughTheBrowserSignsInAndRunsOnWhenTheScreenIsGone)
{
    FakeBrowser person(FakeBrowser::Choice::continueAs, "ada@example.com");
    AppleWebSignInManager personApple { appleConfig(), connection, person };
    AccountServices personServices { auth, client, google, personApple };
    // Held by pointer so that the screen can be destroyed in the middle of the sign-in.
    auto gone = std::make_unique<LoginController>(&personServices);

    gone->signInWithApple();
    EXPECT_EQ(gone->connectingProvider(), Provider::apple);
    gone.reset();
    // There is no screen left to ask whether it is idle, so auth is watched instead. The sign-in
    // must complete without calling back into the destroyed controller.
    ASSERT_TRUE(waitUntil([&] { return auth.isAuthenticated(); }));
    EXPECT_EQ(auth.loginMethod(), AuthManager::LoginMethod::apple);
    EXPECT_EQ(auth.currentUser()->email, QStringLiteral("ada@example.com"));
    EXPECT_TRUE(waitUntil([&] { return person.finished(); }));
}

TEST_F(LoginControllerTest, ABrowserSignInEndsByCancelOrTimeOut)
{
    // Cancel: no text, the buttons come back.
    screen.signInWithGoogle();
    ASSERT_TRUE(screen.isConnecting());
    screen.cancelSocialSignIn();
    ASSERT_TRUE(settledIdle(screen));
    EXPECT_FALSE(screen.hasErrorMessage());
    EXPECT_FALSE(screen.isConnecting());

    screen.signInWithApple();
    screen.cancelSocialSignIn();
    ASSERT_TRUE(settledIdle(screen));
    EXPECT_FALSE(screen.hasErrorMessage());

    // Nobody finishes in the browser: the wait ends after 300 s of the clock.
    screen.signInWithGoogle();
    clock.advance(299s);
    // Lets anything due by 299 s run first, so that the check below would notice a wait that ended
    // too early. One more second reaches the limit of 300 s.
    settle();
    EXPECT_TRUE(screen.isConnecting());
    clock.advance(1s);
    ASSERT_TRUE(settledIdle(screen));
    EXPECT_EQ(screen.errorMessage(), QStringLiteral("Google sign-in timed out."));
    EXPECT_FALSE(screen.isConnecting());

    // Another failure shows its description; the next browser sign-in clears it first.
    script("/google/", 400, R"({"non_field_errors": ["Invalid Google token."]})");
    FakeBrowser person(FakeBrowser::Choice::continueAs, "gus@example.com");
    GoogleAuthManager personGoogle { googleConfig(), network, person };
    AccountServices personServices { auth, client, personGoogle, apple };
    // The new services are set while the screen is idle. The timeout text is still showing at this
    // point, which gives the next sign-in something to clear.
    screen.setServices(&personServices);
    screen.signInWithGoogle();
    EXPECT_FALSE(screen.hasErrorMessage());
    ASSERT_TRUE(settledIdle(screen));
    EXPECT_EQ(screen.errorMessage(), QStringLiteral("Invalid Google token."));
    EXPECT_FALSE(auth.isAuthenticated());
    EXPECT_TRUE(waitUntil([&] { return person.finished(); }));
}

TEST_F(LoginControllerTest, CancelAfterTheCodeHasArrivedChangesNothing)
{
    FakeBrowser person(FakeBrowser::Choice::continueAs, "gus@example.com");
    GoogleAuthManager personGoogle { googleConfig(), network, person };
    AccountServices personServices { auth, client, personGoogle, apple };
    screen.setServices(&personServices);
    // Holding the token request stops the sign-in at the point where the code has come back from
    // the browser but has not yet been exchanged.
    server->knobs().hold(maker::googleTokenPath);

    screen.signInWithGoogle();
    // The token request in the log shows that the code has arrived. Cancelling before that would
    // end the sign-in, as in the test above.
    ASSERT_TRUE(waitUntil([&] {
        const auto requests = server->requestLog().requests();
        return std::ranges::any_of(requests, [](const auto& r) { return r.path == maker::googleTokenPath; });
    }));
    screen.cancelSocialSignIn();
    settle();
    // A cancel that took effect would have ended the connecting state by now. Once the answer is
    // released, the sign-in completes as usual.
    EXPECT_TRUE(screen.isConnecting());
    server->knobs().release(maker::googleTokenPath);
    ASSERT_TRUE(settledIdle(screen));
    EXPECT_FALSE(screen.hasErrorMessage()) << screen.errorMessage().toStdString();
    EXPECT_TRUE(auth.isAuthenticated());
    EXPECT_TRUE(waitUntil([&] { return person.finished(); }));
}

TEST_F(LoginControllerTest, TheWaitingLineCyclesEveryHalfSecondOnlyWhileConnecting)
{
    // Created before the sign-in so that it also counts the change made when the dots first
    // appear.
    QSignalSpy redraws(&screen, &LoginController::waitingDotsChanged);
    screen.signInWithGoogle();
    const QString first = screen.waitingDots();
    ASSERT_FALSE(first.isEmpty());
    QStringList seen { first };
    // Six steps of 500 ms make 3 s, two full rounds of three states.
    for (int i = 0; i < 6; ++i) {
        clock.advance(500ms);
        seen << screen.waitingDots();
    }
    // One, two, three stops in turn, wherever the cycle started.
    for (int i = 1; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].size(), seen[i - 1].size() % 3 + 1) << i;
    // One change at the start and one for each of the six steps.
    EXPECT_EQ(redraws.count(), 7);

    screen.cancelSocialSignIn();
    ASSERT_TRUE(settledIdle(screen));
    const int before = redraws.count();
    // Five seconds would bring ten more changes if the timer were still running.
    clock.advance(5s);
    EXPECT_EQ(redraws.count(), before) << "no redraw once the sign-in has ended";
}
