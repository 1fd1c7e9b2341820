#include "dashboard/DashboardFixture.h"
#include "support/QuickHarness.h"

#include "account/AppleWebSignInManager.h"
#include "account/GoogleAuthManager.h"
#include "account/screens/AccountServices.h"
#include "account/screens/LoginController.h"
#include "app/session/SessionKeeper.h"
#include "app/window/ContentViewModel.h"
#include "support/LocalMakerServer.h"
#include "support/MemorySecretStore.h"
#include "ui/AppErrorPresenter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QScreen>

#include <string_view>

using namespace korvel;
using namespace korvel::test;

namespace {

// A new user in the real root view over the simulated device, against the local maker server: the
// sign-up screen at start, the dashboard with the new session's objects after signing up, the
// sign-up screen again after signing out, with the session ended.
struct SignInEndToEnd : DashboardFixture {
    LocalMakerServer server;
    QNetworkAccessManager network;
    ServerConnection connection { network, { server.baseAddress(), {} } };
    AuthAPIClient client { connection };
    MemorySecretStore keychain;
    SessionTokenStore tokens { keychain };
    AuthManager session { tokens, client };
    TestAccount::NoBrowser browser;
    GoogleAuthManager google { {}, network, browser };
    AppleWebSignInManager apple { {}, connection, browser };
    AccountServices services { session, client, google, apple };
    AppErrorPresenter errors;
    std::unique_ptr<DashboardServices> signedInEnv;
    std::unique_ptr<SessionKeeper> sessions;
    std::unique_ptr<ContentViewModel> root;
    QuickHarness h { QSize(1200, 720) };

    void TearDown() override
    {
        h.root.reset();
        root.reset();
        sessions.reset();
        signedInEnv.reset();
        DashboardFixture::TearDown();
    }

    QString baseType() const
    {
        auto* base = h.find<QQuickItem>(QStringLiteral("base"));
        auto* item = base ? base->property("item").value<QQuickItem*>() : nullptr;
        return item ? QString::fromLatin1(item->metaObject()->className()) : QString();
    }
    LoginController* login() const
    {
        auto* view = findItem(h.root.get(), QStringLiteral("loginView"));
        return view ? view->property("controller").value<LoginController*>() : nullptr;
    }
    QQuickItem* item(const char* name) const { return findItem(h.root.get(), QString::fromLatin1(name)); }

    // The real root view over the session, with the fixture's page services, showing the sign-up
    // screen.
    void showRoot()
    {
        plugInDevice(QStringLiteral("3.0.0"));
        // The fixture's page services; the account is this test's own.
        signedInEnv = std::make_unique<DashboardServices>(DashboardServices::Objects { .authManager = &session,
            .usbManager = usb.get(),
            .hidManager = hid.get(),
            .updateManager = &updates,
            .firmwareUpdateManager = &firmwareUpdates,
            .storageAccess = storage.get(),
            .mainWindow = &window,
            .accountServices = &services,
            .mediaPage = mediaServices.get(),
            .firmwarePage = pageEnv.get() });
        sessions = std::make_unique<SessionKeeper>(
            session, Session::Services { hid.get(), usb.get(), storage.get(), nullptr, &tokens });
        root = std::make_unique<ContentViewModel>(session, hid.get(), &updates, errors);
        root->setDashboardServices(signedInEnv.get());
        root->setSessions(sessions.get());
        root->setAccountServices(&services);
        ASSERT_TRUE(h.show(
            "import Korvel.Window\nContentView {}\n", { { QStringLiteral("model"), QVariant::fromValue(root.get()) } }))
            << h.qml.warnings.join(u'\n').toStdString();
        ASSERT_TRUE(baseType().startsWith(QStringLiteral("LoginView"))) << baseType().toStdString();
    }

    // Signs out through the sidebar and its confirmation, back to the sign-up screen.
    void signOut()
    {
        ASSERT_TRUE(h.clickItem(QStringLiteral("signOutRow")));
        ASSERT_TRUE(waitUntil(
            [&] {
                QQuickItem* confirm = item("logoutConfirmButton");
                return confirm && confirm->isVisible() && confirm->opacity() == 1;
            },
            3000));
        QTest::qWait(250);
        ASSERT_TRUE(h.clickItem(QStringLiteral("logoutConfirmButton")));
        ASSERT_TRUE(waitUntil([&] { return baseType().startsWith(QStringLiteral("LoginView")); }))
            << baseType().toStdString();
    }
};

} // namespace

TEST_F(SignInEndToEnd, ANewUserSignsUpReachesTheDashboardAndSignsOut)
{
    showRoot();
    LoginController* screen = login();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->isSignUpMode());
    screen->setEmail(QStringLiteral("nora@example.com"));
    screen->setPassword(QStringLiteral("first-secret-1"));
    screen->setConfirmPassword(QStringLiteral("first-secret-1"));
    ASSERT_TRUE(h.clickItem(QStringLiteral("actionButton")));
    ASSERT_TRUE(waitUntil([&] { return baseType().startsWith(QStringLiteral("MainDashboardView")); }))
        << baseType().toStdString();
    EXPECT_TRUE(session.isAuthenticated());
    ASSERT_NE(sessions->session(), nullptr);
    EXPECT_EQ(root->session(), sessions->session());
    QPointer<WorldTimeManager> cities = &sessions->session()->worldTimeManager();
    auto* page = item("page")->property("item").value<QQuickItem*>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->property("worldTimeManager").value<WorldTimeManager*>(), cities.data())
        << "the World Time page works with the session's cities";
    ASSERT_TRUE(waitUntil([&] { return item("userName") != nullptr; }));
    EXPECT_EQ(item("userName")->property("text").toString(), QStringLiteral("nora"));

    // Sign out through the sidebar and its confirmation.
    signOut();
    EXPECT_FALSE(session.isAuthenticated());
    EXPECT_EQ(sessions->session(), nullptr);
    EXPECT_TRUE(cities.isNull()) << "the session's objects end with it";
    ASSERT_TRUE(login());
    EXPECT_TRUE(login()->isSignUpMode());
    EXPECT_TRUE(login()->email().isEmpty());
    EXPECT_TRUE(h.qml.warnings.isEmpty()) << h.qml.warnings.join(u'\n').toStdString();
}

// A keyring that takes its time (one waiting on its unlock prompt) does not hold up the sign-in:
// the dashboard opens as soon as the server has accepted, with the token current for the session,
// and the keyring takes the token behind it. Signed out before the keyring answered, the user
// leaves no token in it.
TEST_F(SignInEndToEnd, TheDashboardOpensWithoutWaitingForTheKeyring)
{
    const QString email = QStringLiteral("kim@example.com");
    ASSERT_TRUE(server->accounts().create(email.toStdString(), "kim-secret-1", "", "").has_value());
    showRoot();
    const QString keychainKey = QLatin1StringView(SessionTokenStore::keychainKey);
    for (const bool signOutFirst : { false, true }) {
        SCOPED_TRACE(signOutFirst ? "signed out before the keyring answered" : "the keyring answers");
        ASSERT_TRUE(login());
        login()->toggleMode();
        keychain.holdsWrites = true;
        // The e-mail field has the focus; Tab to the password, Return signs in.
        for (const QChar c : email)
            QTest::keyClick(&h.window, c.toLatin1());
        QTest::keyClick(&h.window, Qt::Key_Tab);
        for (const char c : std::string_view("kim-secret-1"))
            QTest::keyClick(&h.window, c);
        QTest::keyClick(&h.window, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return baseType().startsWith(QStringLiteral("MainDashboardView")); }))
            << baseType().toStdString();
        EXPECT_TRUE(keychain.isWriteHeld()) << "the keyring has not answered yet";
        const auto current = finish(tokens.currentToken());
        ASSERT_TRUE(current.has_value());
        EXPECT_FALSE(current->isEmpty());
        EXPECT_FALSE(keychain.entries.contains(keychainKey));

        if (signOutFirst)
            signOut();
        const int writes = keychain.writesTaken;
        keychain.answerHeldWrite();
        // The store's work after the keyring's answer runs in the same turn as the write.
        ASSERT_TRUE(waitUntil([&] { return keychain.writesTaken == writes + 1; }));
        // (Compared without printing the token.)
        EXPECT_EQ(keychain.entries.contains(keychainKey), !signOutFirst);
        EXPECT_TRUE(signOutFirst || keychain.entries.value(keychainKey) == *current);
        if (!signOutFirst)
            signOut();
    }
    EXPECT_TRUE(h.qml.warnings.isEmpty()) << h.qml.warnings.join(u'\n').toStdString();
}

// Signing out does not wait for the keyring either: Confirm brings back the sign-up screen at once
// while the keyring has not yet removed the token, no token is current from then on, and the
// keyring's late answer changes nothing; a new sign-in meanwhile keeps its session.
TEST_F(SignInEndToEnd, SignOutTakesEffectWithoutWaitingForTheKeyring)
{
    const QString email = QStringLiteral("lee@example.com");
    ASSERT_TRUE(server->accounts().create(email.toStdString(), "lee-secret-1", "", "").has_value());
    showRoot();
    const QString keychainKey = QLatin1StringView(SessionTokenStore::keychainKey);
    for (const bool signInAgain : { false, true }) {
        SCOPED_TRACE(signInAgain ? "signed in again before the keyring answered" : "the keyring answers");
        ASSERT_TRUE(login());
        login()->toggleMode();
        login()->setEmail(email);
        login()->setPassword(QStringLiteral("lee-secret-1"));
        ASSERT_TRUE(h.clickItem(QStringLiteral("actionButton")));
        ASSERT_TRUE(waitUntil([&] { return baseType().startsWith(QStringLiteral("MainDashboardView")); }))
            << baseType().toStdString();
        ASSERT_TRUE(waitUntil([&] { return keychain.entries.contains(keychainKey); }));

        keychain.holdsRemoves = true;
        signOut();
        EXPECT_TRUE(keychain.isRemoveHeld()) << "the keyring has not answered yet";
        EXPECT_TRUE(keychain.entries.contains(keychainKey));
        EXPECT_FALSE(session.isAuthenticated());
        EXPECT_FALSE(finish(tokens.currentToken()).has_value()) << "no token is current once signed out";
        EXPECT_EQ(item("logoutConfirmButton"), nullptr) << "the confirmation went with the dashboard";

        if (signInAgain) {
            login()->toggleMode();
            login()->setEmail(email);
            login()->setPassword(QStringLiteral("lee-secret-1"));
            ASSERT_TRUE(h.clickItem(QStringLiteral("actionButton")));
            ASSERT_TRUE(waitUntil([&] { return baseType().startsWith(QStringLiteral("MainDashboardView")); }))
                << baseType().toStdString();
        }
        const int removes = keychain.removesTaken;
        keychain.answerHeldRemove();
        ASSERT_TRUE(waitUntil([&] { return keychain.removesTaken > removes; }));
        EXPECT_EQ(session.isAuthenticated(), signInAgain);
        EXPECT_EQ(finish(tokens.currentToken()).has_value(), signInAgain);
        if (signInAgain) {
            EXPECT_TRUE(baseType().startsWith(QStringLiteral("MainDashboardView"))) << baseType().toStdString();
            // The new session's token is in the keyring for the next start (compared without
            // printing it).
            EXPECT_TRUE(keychain.entries.contains(keychainKey));
            EXPECT_TRUE(keychain.entries.value(keychainKey) == finish(tokens.currentToken()).value_or(QString()));
            signOut();
        } else {
            EXPECT_TRUE(baseType().startsWith(QStringLiteral("LoginView"))) << baseType().toStdString();
            EXPECT_FALSE(keychain.entries.contains(keychainKey));
        }
    }
    EXPECT_TRUE(h.qml.warnings.isEmpty()) << h.qml.warnings.join(u'\n').toStdString();
}

// A server's error text has no bound of its own: a refused sign-in whose "non_field_errors" is tens
// of kilobytes, or many lines, shows its beginning in the error line, which asks for no more height
// than the screen has (the main window takes the content's height as its least); the Sign in button
// stays in the window, and the diagnostic line carries only the beginning of the body.
TEST_F(SignInEndToEnd, AServerTextWithoutEndStaysWithinTheWindow)
{
    log::Capture lines;
    showRoot();
    auto* view = item("loginView");
    ASSERT_TRUE(view);
    const qreal screenHeight = h.window.screen()->availableGeometry().height();
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        { "24 KB of words",
            [] {
                std::string words;
                while (words.size() < 24 * 1024)
                    words += "Enter a valid email address. ";
                return words;
            }() },
        { "a line per character", std::string(4000, '\n') + "x" },
        { "400 KB without a space", test::noiseText(400 * 1024) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        const QByteArray body = QJsonDocument(
            QJsonObject { { QStringLiteral("non_field_errors"), QJsonArray { QString::fromStdString(c.text) } } })
                                    .toJson(QJsonDocument::Compact);
        server->knobs().script("/api/accounts/login/", { 400, body.toStdString() });
        ASSERT_TRUE(login());
        if (login()->isSignUpMode())
            login()->toggleMode();
        login()->setEmail(QStringLiteral("nobody@example.com"));
        login()->setPassword(QStringLiteral("any-secret-1"));
        ASSERT_TRUE(h.clickItem(QStringLiteral("actionButton")));
        ASSERT_TRUE(waitUntil([&] { return login()->hasErrorMessage(); }));
        EXPECT_LE(login()->errorMessage().size(), 401);
        EXPECT_TRUE(login()->errorMessage().endsWith(u'…'));
        auto* errorLine = item("errorLine");
        ASSERT_TRUE(errorLine);
        ASSERT_TRUE(waitUntil([&] { return errorLine->isVisible() && errorLine->height() > 0; }));
        EXPECT_LE(view->implicitHeight(), screenHeight) << "the window would grow past the screen";
        auto* button = item("actionButton");
        ASSERT_TRUE(button);
        const QRectF shown = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        EXPECT_GE(shown.top(), 0);
        EXPECT_LE(shown.bottom(), h.window.height()) << "the Sign in button is off the window";
        // The diagnostic line: the beginning of the body, and how much was left out.
        const QStringList answers = lines.lines().filter(QStringLiteral("[AuthAPI] /login/ → HTTP 400: "));
        ASSERT_EQ(answers.size(), 1);
        EXPECT_LE(answers.first().size(), log::outsideTextLimit + 100);
        EXPECT_TRUE(answers.first().endsWith(QStringLiteral(" more characters)")));
    }
    EXPECT_TRUE(h.qml.warnings.isEmpty()) << h.qml.warnings.join(u'\n').toStdString();
}
