#include "support/Coro.h"
#include "support/FakeSecretService.h"
#include "support/IsolatedSettings.h"
#include "support/PrivateBus.h"

#include "account/KeychainSecretStore.h"
#include "account/SessionTokenStore.h"
#include "core/Log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::FakeSecretService;

namespace {

using Behaviour = FakeSecretService::Behaviour;

// The real keyring backend (qtkeychain over libsecret) against a Secret Service on a bus of the
// test's own. libsecret keeps the session bus it first finds for the rest of the process, and ends
// the process when that bus goes: each case runs in a child process of this test program
// (SecretServiceChild below), which the bus outlives.
constexpr const char* caseVariable = "KORVEL_SECRET_SERVICE_CASE";
constexpr const char* busVariable = "KORVEL_SECRET_SERVICE_BUS";
const QString service = QStringLiteral("korvel-tests");

struct ChildRun {
    bool finished = false;
    int exitCode = -1;
    QString output;
};

// Runs the child for `name` against `bus`, serving the bus's fake meanwhile.
ChildRun runChild(const QString& name, const test::PrivateBus& bus)
{
    QProcess child;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1StringView(caseVariable), name);
    env.insert(QLatin1StringView(busVariable), bus.address());
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    // The keyring qtkeychain picks follows the desktop: the Secret Service everywhere but KDE.
    for (const char* variable : { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION" })
        env.remove(QLatin1StringView(variable));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=SecretServiceChild.DISABLED_TokenStore"),
            QStringLiteral("--gtest_also_run_disabled_tests") });
    ChildRun run;
    run.finished = test::waitUntil([&] { return child.state() == QProcess::NotRunning; }, 60000);
    if (!run.finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    run.output = QString::fromUtf8(child.readAll());
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return run;
}

} // namespace

// One run of the session token's store per keyring: none on the bus, one that stores, one that
// refuses, one that never answers. Whatever the keyring does, the token never reaches the settings
// in plain text, and a keyring that never answers costs a call its time-out and no more.
TEST(KeychainSecretStore, TheSessionTokenAgainstEachKindOfKeyring)
{
    struct Case {
        const char* name;
        std::optional<Behaviour> behaviour; // none: no Secret Service on the bus
        const char* expectedCall; // a call the service must have had
    };
    const Case cases[] = {
        { "absent", std::nullopt, nullptr },
        { "stores", Behaviour::stores, "org.freedesktop.Secret.Collection.CreateItem" },
        { "refuses", Behaviour::refuses, "org.freedesktop.Secret.Service.OpenSession" },
        { "neverAnswers", Behaviour::neverAnswers, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::PrivateBus bus;
        if (!bus.isUp())
            GTEST_SKIP() << "dbus-daemon is not installed";
        QDBusConnection connection = bus.connect(QStringLiteral("secret-service"));
        std::optional<FakeSecretService> keyring;
        if (c.behaviour) {
            keyring.emplace(connection, *c.behaviour);
            ASSERT_TRUE(keyring->isRegistered());
        }
        const ChildRun run = runChild(QLatin1StringView(c.name), bus);
        ASSERT_TRUE(run.finished) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("[  PASSED  ] 1 test."))) << run.output.toStdString();
        if (!keyring)
            continue;
        EXPECT_GT(keyring->calls(), 0);
        if (c.expectedCall) {
            EXPECT_TRUE(keyring->callLog().contains(QLatin1StringView(c.expectedCall)))
                << keyring->callLog().join(QLatin1Char(' ')).toStdString();
        }
        // Cleared at the end, or never taken.
        EXPECT_TRUE(keyring->items().isEmpty());
    }
}

namespace {

// How many calls the fake Secret Service has had: asked over a connection of the child's own
// (Qt's, not libsecret's), answered by the test process that serves the fake.
int callsTheKeyringHad()
{
    QDBusConnection probe
        = QDBusConnection::connectToBus(qEnvironmentVariable(busVariable), QStringLiteral("secret-service-probe"));
    const QDBusMessage asked
        = probe.call(QDBusMessage::createMethodCall(QLatin1StringView(FakeSecretService::serviceName),
                         QLatin1StringView(FakeSecretService::testPath),
                         QLatin1StringView(FakeSecretService::testInterface), QStringLiteral("Asked")),
            QDBus::Block, 5000);
    return asked.type() == QDBusMessage::ReplyMessage ? asked.arguments().value(0).toInt() : -1;
}

} // namespace

// The child's side of the test above: the token store over the real keyring backend, for the case
// the parent names. Disabled: it runs only as that child.
TEST(SecretServiceChild, DISABLED_TokenStore)
{
    const QString name = qEnvironmentVariable(caseVariable);
    ASSERT_FALSE(name.isEmpty()) << "run by KeychainSecretStore.TheSessionTokenAgainstEachKindOfKeyring";
    test::IsolatedSettings settings;
    VirtualClock clock;
    ScopedClock scoped(clock);
    log::Capture capture;
    KeychainSecretStore keyring(service);
    SessionTokenStore tokens(keyring);
    const bool hangs = name == QLatin1StringView("neverAnswers");

    // Waits for a call's end. Against a keyring that never answers, the call's time-out passes
    // once the keyring has been asked, or at once when the call waits behind an unanswered one.
    const auto finish = [&]<typename T>(QCoro::Task<T> task) {
        auto call = test::start(std::move(task));
        using Result = std::decay_t<decltype(call.value())>;
        if (hangs && !call.done()) {
            EXPECT_TRUE(test::waitUntil([&] { return callsTheKeyringHad() > 0; }));
            clock.advance(KeychainSecretStore::answerTimeout);
        }
        EXPECT_TRUE(test::waitUntil([&] { return call.done(); }, 30000));
        return call.done() ? std::optional<Result>(call.value()) : std::optional<Result>();
    };
    const auto current = [&](SessionTokenStore& store) { return finish(store.currentToken()).value_or(std::nullopt); };

    if (name == QLatin1StringView("stores")) {
        EXPECT_EQ(current(tokens), std::nullopt);
        finish(tokens.save(QStringLiteral("token-1")));
        // Another run's store finds it in the keyring.
        KeychainSecretStore nextKeyring(service);
        SessionTokenStore nextRun(nextKeyring);
        EXPECT_EQ(current(nextRun), std::optional(QStringLiteral("token-1")));
        finish(tokens.clear());
        EXPECT_EQ(current(nextRun), std::nullopt);
        EXPECT_FALSE(capture.containsPart(QStringLiteral("[Keychain]"))) << capture.lines().join(u'\n').toStdString();
    } else {
        EXPECT_EQ(current(tokens), std::nullopt);
        EXPECT_TRUE(capture.containsPart(QStringLiteral("[Keychain] the session token cannot be read: ")));
        if (hangs) {
            EXPECT_TRUE(capture.containsPart(QStringLiteral("The keyring did not answer within 10 s.")));
        }
        // Kept for this run only.
        finish(tokens.save(QStringLiteral("only-in-memory")));
        EXPECT_TRUE(
            capture.containsPart(QStringLiteral("the session token cannot be stored, it lasts for this run only")));
        EXPECT_EQ(current(tokens), std::optional(QStringLiteral("only-in-memory")));
        if (!hangs) {
            KeychainSecretStore nextKeyring(service);
            SessionTokenStore nextRun(nextKeyring);
            EXPECT_EQ(current(nextRun), std::nullopt);
        } else {
            // Both keyring jobs wait on for the keyring's answer, which never comes.
            EXPECT_EQ(KeychainSecretStore::jobsAwaitingAnswer(), 2);
        }
    }
    EXPECT_FALSE(settings.fileContents().contains("token-1"));
    EXPECT_FALSE(settings.fileContents().contains("only-in-memory"));
}
