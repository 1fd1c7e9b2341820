/*
 * Checks the session: how it is restored, saved and ended, and what it stores on the way. The
 * token goes to the keyring, while the account and the sign-in method go to the settings. A
 * manager starts signed out until restore or saveSession has run, so the tests play the next run
 * of the program by making another manager over the same stores and restoring it. Password changes
 * and sign-ups go through the local server, with scripted answers where a failure is needed.
 */
#include "AccountFixture.h"

#include <QSettings>

using namespace korvel;
using korvel::test::finish;
using Method = AuthManager::LoginMethod;

namespace {

struct AuthManagerTest : test::AccountFixture {
    // Records every publication of the session, in order.
    void watch(AuthManager& auth)
    {
        // The manager is both sender and context, so the connections end with it. The lambdas
        // write into the fixture, which outlives the managers made inside a test.
        QObject::connect(
            &auth, &AuthManager::currentUserChanged, &auth, [this] { published << QStringLiteral("user"); });
        QObject::connect(
            &auth, &AuthManager::loginMethodChanged, &auth, [this] { published << QStringLiteral("method"); });
        QObject::connect(&auth, &AuthManager::isAuthenticatedChanged, &auth,
            [this] { published << QStringLiteral("isAuthenticated"); });
    }
    // Keeps growing across operations, so a test clears it before it checks a second one.
    QStringList published;

    std::unique_ptr<AuthManager> startedManager()
    {
        // Restoring is a separate step after construction. It is run to its end here, so the
        // caller gets a manager whose state is settled.
        auto auth = std::make_unique<AuthManager>(tokens, client);
        finish(auth->restore());
        return auth;
    }
};

// isAuthenticated comes last, so whoever reacts to it has already been told of the user and the
// method.
const QStringList publishOrder { QStringLiteral("user"), QStringLiteral("method"), QStringLiteral("isAuthenticated") };

AuthUser ada()
{
    return AuthUser { .id = 7, .email = QStringLiteral("ada@example.com"), .createdAt = QStringLiteral("2026-01-01") };
}

} // namespace

TEST_F(AuthManagerTest, RestoreReadsWhatThePreviousRunStored)
{
    struct Case {
        const char* what;
        bool token;
        const char* user; // null: no key
        const char* method; // null: no key
        bool signedIn;
        bool hasUser;
        Method expectedMethod;
    };
    // Needs a name of its own: the cases hold bare pointers into its bytes, which must stay alive
    // through the loop.
    const QByteArray valid = ada().toJsonBytes();
    // The token alone decides whether someone is signed in. An unreadable account leaves the
    // session without a user but does not end it. The method must match exactly, so "Email" and
    // "Google" both fall back to email. Without a token, a stored account and method are ignored.
    const Case cases[] = {
        { "everything stored", true, valid.constData(), "google", true, true, Method::google },
        { "no account stored", true, nullptr, "apple", true, false, Method::apple },
        { "a corrupt account", true, "{\"id\":", "email", true, false, Method::email },
        { "an account missing a member", true, R"({"id":1,"email":"e"})", "email", true, false, Method::email },
        { "a method spelt otherwise", true, valid.constData(), "Email", true, true, Method::email },
        { "an unknown method", true, valid.constData(), "Google", true, true, Method::email },
        { "no method", true, valid.constData(), nullptr, true, true, Method::email },
        { "no token, stale account", false, valid.constData(), "google", false, false, Method::email },
        { "nothing at all", false, nullptr, nullptr, false, false, Method::email },
    };
    for (const auto& c : cases) {
        // Keyring and settings are both emptied first, so nothing written by one case or its
        // manager reaches the next.
        keychain.entries.clear();
        if (c.token)
            keychain.entries.insert(QLatin1StringView(SessionTokenStore::keychainKey), QStringLiteral("stored"));
        QSettings stored;
        stored.clear();
        // A null pointer writes no key at all, which is a different case from a key with a bad
        // value.
        if (c.user)
            stored.setValue(QLatin1StringView(AuthManager::userKey), QByteArray(c.user));
        if (c.method)
            stored.setValue(QLatin1StringView(AuthManager::loginMethodKey), QString::fromUtf8(c.method));

        const auto auth = startedManager();
        EXPECT_EQ(auth->isAuthenticated(), c.signedIn) << c.what;
        EXPECT_EQ(auth->currentUser().has_value(), c.hasUser) << c.what;
        if (c.hasUser) {
            EXPECT_EQ(*auth->currentUser(), ada()) << c.what;
        }
        EXPECT_EQ(auth->loginMethod(), c.expectedMethod) << c.what;
    }
}

TEST_F(AuthManagerTest, SaveSessionStoresThenPublishesInOrder)
{
    // Not restored on purpose: saving a session has to work on a manager that has just been made.
    AuthManager auth(tokens, client);
    watch(auth);
    finish(auth.saveSession(AuthResponse { QStringLiteral("tok-1"), ada() }, Method::apple));

    EXPECT_EQ(published, publishOrder);
    EXPECT_TRUE(auth.isAuthenticated());
    EXPECT_EQ(auth.currentUser(), ada());
    EXPECT_EQ(auth.loginMethod(), Method::apple);
    EXPECT_EQ(test::storedToken(keychain), QStringLiteral("tok-1"));
    const QSettings stored;
    // Read back through the settings and decoded again, which checks that the stored form can be
    // read by restore and not just that something was written.
    EXPECT_EQ(AuthUser::fromJsonBytes(stored.value(QLatin1StringView(AuthManager::userKey)).toByteArray()), ada());
    EXPECT_EQ(stored.value(QLatin1StringView(AuthManager::loginMethodKey)).toString(), QStringLiteral("apple"));
    // Looks at the file itself, so the token would be found under any key.
    EXPECT_FALSE(settings.fileContents().contains("tok-1"));

    // The next run finds the same session.
    const auto next = startedManager();
    // Only the first manager is watched, so restoring this one adds nothing to the recorded
    // publications.
    EXPECT_TRUE(next->isAuthenticated());
    EXPECT_EQ(next->currentUser(), ada());
    EXPECT_EQ(next->loginMethod(), Method::apple);

    published.clear();
    finish(auth.logout());
    // Signing out publishes the same three changes in the same order as signing in.
    EXPECT_EQ(published, publishOrder);
    EXPECT_FALSE(auth.isAuthenticated());
    EXPECT_EQ(auth.currentUser(), std::nullopt);
    // Email is also the default method, so a signed-out manager looks like one that never had a
    // session.
    EXPECT_EQ(auth.loginMethod(), Method::email);
    EXPECT_TRUE(keychain.entries.isEmpty());
    EXPECT_FALSE(QSettings().contains(QLatin1StringView(AuthManager::userKey)));
    EXPECT_FALSE(QSettings().contains(QLatin1StringView(AuthManager::loginMethodKey)));
    finish(auth.logout()); // signing out twice is no error
    EXPECT_FALSE(auth.isAuthenticated());
}

TEST_F(AuthManagerTest, ALegacyTokenMovesIntoTheKeyringOnce)
{
    QSettings().setValue(QLatin1StringView(SessionTokenStore::legacyTokenKey), QStringLiteral("legacy-token"));
    const auto first = startedManager();
    EXPECT_TRUE(first->isAuthenticated());
    EXPECT_EQ(test::storedToken(keychain), QStringLiteral("legacy-token"));
    // The old entry must be gone once the token has moved, so that the settings no longer hold a
    // copy in plain text.
    EXPECT_FALSE(QSettings().contains(QLatin1StringView(SessionTokenStore::legacyTokenKey)));

    // With the old settings entry removed, this manager can be signed in only by what the token
    // store now holds.
    const auto second = startedManager();
    EXPECT_TRUE(second->isAuthenticated());
    EXPECT_EQ(finish(tokens.currentToken()), std::optional(QStringLiteral("legacy-token")));

    // A sign-out leaves no token behind, not even one an earlier version left in the settings.
    QSettings().setValue(QLatin1StringView(SessionTokenStore::legacyTokenKey), QStringLiteral("left-behind"));
    finish(second->logout());
    // Asks the token store and then searches the settings file, because a token left in either
    // place could bring the session back.
    EXPECT_EQ(finish(tokens.currentToken()), std::nullopt);
    EXPECT_FALSE(settings.fileContents().contains("left-behind"));
}

TEST_F(AuthManagerTest, ARefusingKeyringKeepsTheTokenForThisRunOnlyAndNeverInTheSettings)
{
    // Set before the manager starts, so that moving the legacy token into the keyring already
    // fails.
    keychain.refuses = true;
    QSettings().setValue(QLatin1StringView(SessionTokenStore::legacyTokenKey), QStringLiteral("legacy-token"));
    const auto auth = startedManager();
    EXPECT_TRUE(auth->isAuthenticated()) << "the legacy token still counts for this run";
    EXPECT_FALSE(settings.fileContents().contains("legacy-token")) << "it leaves the settings even so";

    finish(auth->saveSession(AuthResponse { QStringLiteral("fresh-token"), ada() }, Method::email));
    EXPECT_TRUE(auth->isAuthenticated());
    // With the keyring refusing and the settings without the token, the token store itself must be
    // holding it in memory. A new session replaces the legacy token there.
    EXPECT_EQ(finish(tokens.currentToken()), std::optional(QStringLiteral("fresh-token")));
    EXPECT_FALSE(settings.fileContents().contains("fresh-token"));

    // The next run (a new store) finds nothing.
    test::MemorySecretStore nextKeyring;
    nextKeyring.refuses = true;
    SessionTokenStore nextRun(nextKeyring);
    EXPECT_EQ(finish(nextRun.currentToken()), std::nullopt);

    // Signing out must also drop the copy in memory, even though the keyring still refuses.
    finish(auth->logout());
    EXPECT_EQ(finish(tokens.currentToken()), std::nullopt);
}

TEST_F(AuthManagerTest, ChangePasswordOutcomes)
{
    struct Case {
        const char* what;
        bool token;
        int status; // 0: the real route answers
        std::string body;
        bool succeeds;
        std::optional<AuthFailure> failure;
        bool signedInAfter;
    };
    // A 400 is turned into the wrong-password error whatever the server wrote, and the session
    // stays. A 401 means the token is no longer accepted, so the session ends while the server's
    // text is kept. A 500 says nothing about the token and leaves the session alone.
    const Case cases[] = {
        { "no token", false, 0, {}, false, AuthFailure(AuthError::missingToken()), false },
        { "400 whatever its text", true, 400, R"({"current_password":["Wrong."]})", false,
            AuthFailure(AuthError::incorrectCurrentPassword()), true },
        { "401 signs out", true, 401, R"({"detail":"Invalid token."})", false,
            AuthFailure(RequestError(APIError::httpError(401, QStringLiteral("Invalid token.")))), false },
        { "500 leaves the session", true, 500, R"({"error":"Down."})", false,
            AuthFailure(RequestError(APIError::httpError(500, QStringLiteral("Down.")))), true },
        { "200", true, 200, R"({"message":"Changed."})", true, std::nullopt, true },
    };
    for (const auto& c : cases) {
        AuthManager auth(tokens, client);
        // Signs in afresh for each case, because an earlier one may have ended the session or
        // removed the token.
        finish(auth.saveSession(AuthResponse { QStringLiteral("tok"), ada() }, Method::google));
        // The token is taken away behind the manager's back, after it has signed in. The change
        // then has to notice that it is missing, fail without sending a request and end the
        // session.
        if (!c.token)
            keychain.entries.clear();
        if (c.status)
            script("/change-password/", c.status, c.body);
        // Cleared right before the change, so the count below is that of the change alone: 1 with
        // a token, 0 without.
        server->requestLog().clear();

        const auto changed = finish(auth.changePassword(QStringLiteral("old"), QStringLiteral("new-password")));
        EXPECT_EQ(changed.has_value(), c.succeeds) << c.what;
        if (!changed) {
            EXPECT_EQ(changed.error(), *c.failure) << c.what;
            EXPECT_EQ(changed.error().description(), c.failure->description()) << c.what;
        }
        EXPECT_EQ(auth.isAuthenticated(), c.signedInAfter) << c.what;
        EXPECT_EQ(server->requestLog().size(), c.token ? 1u : 0u) << c.what;
        if (c.signedInAfter) {
            // A session that survives must keep its token as well, otherwise the next run would
            // start signed out.
            EXPECT_EQ(test::storedToken(keychain), QStringLiteral("tok")) << c.what;
        }
    }
    EXPECT_EQ(AuthError::missingToken().description(), QStringLiteral("Failed to obtain authentication token."));
    EXPECT_EQ(AuthError::incorrectCurrentPassword().description(), QStringLiteral("Incorrect current password."));
}

TEST_F(AuthManagerTest, SignUpSignsTheNewAccountIn)
{
    AuthManager auth(tokens, client);
    watch(auth);
    const auto created = finish(auth.registerAccount(
        QStringLiteral("new@example.com"), QStringLiteral("a good password"), QStringLiteral("+1 555"), std::nullopt));
    ASSERT_TRUE(created.has_value()) << created.error().description().toStdString();
    EXPECT_EQ(published, publishOrder);
    EXPECT_TRUE(auth.isAuthenticated());
    EXPECT_EQ(auth.loginMethod(), Method::email);
    ASSERT_TRUE(auth.currentUser().has_value());
    EXPECT_EQ(auth.currentUser()->email, QStringLiteral("new@example.com"));
    EXPECT_EQ(auth.currentUser()->phone, QStringLiteral("+1 555"));
    // The server makes up the token, so its value is unknown here and only its presence can be
    // checked.
    EXPECT_FALSE(test::storedToken(keychain).isEmpty());
    const auto requests = server->requestLog().requests();
    // The sign-up itself brings no session. A second request signs in with the new account, and
    // the session is published once, after both.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/api/accounts/register/");
    EXPECT_EQ(requests[1].path, "/api/accounts/login/");
}

TEST_F(AuthManagerTest, ASignUpWhoseSignInFailsEndsSignedOut)
{
    AuthManager auth(tokens, client);
    watch(auth);
    // Only the sign-in is scripted to fail. The sign-up before it reaches the server's own route
    // and really creates the account.
    script("/login/", 500, R"({"error":"Try later."})");
    const auto created
        = finish(auth.registerAccount(QStringLiteral("late@example.com"), QStringLiteral("a good password"), {}, {}));
    ASSERT_FALSE(created.has_value());
    // The caller gets the error of the sign-in, though the sign-up succeeded.
    EXPECT_EQ(created.error(), RequestError(APIError::httpError(500, QStringLiteral("Try later."))));
    EXPECT_FALSE(auth.isAuthenticated());
    // No partial session may show: nothing is published, and neither the keyring nor the settings
    // have been written.
    EXPECT_TRUE(published.isEmpty());
    EXPECT_TRUE(keychain.entries.isEmpty());
    EXPECT_FALSE(QSettings().contains(QLatin1StringView(AuthManager::userKey)));
    EXPECT_TRUE(server->accounts().findByEmail("late@example.com").has_value()) << "the account exists";

    // The same address is now taken by the account created above, so this attempt ends at the
    // sign-up. The log goes from 2 requests to 3; a further sign-in would make it 4.
    const auto refused = finish(auth.registerAccount(QStringLiteral("late@example.com"), QStringLiteral("x"), {}, {}));
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().isHttpStatus(400));
    EXPECT_EQ(server->requestLog().size(), 3u) << "a refused sign-up does not go on to sign in";
}
