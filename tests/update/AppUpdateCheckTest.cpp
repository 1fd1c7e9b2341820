/*
 * Runs an AppUpdateManager against local servers and checks what each answer does to its state,
 * the offered version and the forced version, which is also kept in the settings for each
 * environment. A test first sets the server's answer, then calls make() for a manager that reads
 * the stored version, then starts a check directly, through the periodic call, by a notification
 * or by switching the environment. Time comes from the fixture's clock, and requests counted at
 * the server show whether a check really went out.
 */
#include "UpdateFixture.h"

#include "net/AppNotifications.h"
#include "net/ServerEnvironment.h"

#include <QSignalSpy>

#include <thread>

using namespace korvel;
using namespace std::chrono_literals;
using State = AppUpdateManager::State;
using Offer = maker::AppRelease::Offer;

namespace {

struct AppUpdateCheck : test::UpdateFixture {
    AppUpdateManager::CheckResult check() { return test::finish(manager->checkForUpdates()); }
    // Without a server the offer goes to production. An offer of nullopt stands for no release,
    // which the manager takes as a successful check with nothing to install.
    void offer(std::optional<Offer> o, test::LocalMakerServer* server = nullptr)
    {
        (server ? *server : production)->appRelease().offer(std::move(o));
    }
    // Sets the raw status and body, for answers an Offer cannot express, such as errors and
    // members of the wrong type.
    void script(int status, std::string body, std::string type = "application/json")
    {
        production->knobs().script(test::releasePath, { status, std::move(body), std::move(type), 1, "GET" });
    }
    std::size_t checks(test::LocalMakerServer& server) { return requestsTo(server, test::releasePath); }
    std::size_t checks() { return checks(production); }
};

using Serve = std::function<void(AppUpdateCheck&)>;

// The offer is made only when the returned function runs, so a table row can hold an answer that
// takes effect after the row's first check.
Serve offering(std::optional<Offer> o)
{
    return [o](AppUpdateCheck& t) { t.offer(o); };
}

// Captures by value, since the parameters are gone by the time a row calls the function.
Serve scripted(int status, std::string body, std::string type = "application/json")
{
    return [=](AppUpdateCheck& t) { t.script(status, body, type); };
}

} // namespace

TEST_F(AppUpdateCheck, AsksTheUpdateServiceWithTheApplicationsVersionAndPlatformOnly)
{
    offer(Offer { .version = QStringLiteral("1.1.0") });
    make();
    ASSERT_TRUE(check());
    const auto requests = production->requestLog().requests();
    // The whole log is counted, so a check may send no second request to any other path either.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, test::releasePath);
    EXPECT_EQ(requests[0].query, "current_version=1.0.0");
    EXPECT_EQ(requests[0].header("X-App-Version"), "1.0.0");
    EXPECT_EQ(requests[0].header("X-App-Platform"), "linux");
    EXPECT_FALSE(requests[0].hasHeader("Authorization"));
    EXPECT_EQ(manager->lastCheckAttempt(), std::optional<Nanos>(clock.now()));
}

// Each row starts from an offered 1.5 that forces at least 1.3, then checks once more against the
// row's answer. A failure leaves all of that as it was.
TEST_F(AppUpdateCheck, AnswersSetTheStateAndTheForcedVersion)
{
    struct Case {
        const char* name;
        Serve serve;
        State state;
        QString version;
        QString notes;
        QString required; // empty: none, and no stored key
        std::optional<int> errorCode; // AppUpdate domain code; 0: a decoding failure
        QString errorText;
    };
    const QString notes = QStringLiteral("Better.");
    const QString v15 = QStringLiteral("1.5");
    const QString v13 = QStringLiteral("1.3");
    // A forced offer requires its minimum, or its own version where it has none: 2.0 without a
    // minimum requires 2.0. A minimum counts only if it is newer than the running 1.0.0, so 1.0.0
    // itself requires nothing. An offered 1.0 equals 1.0.0 and is no update, even when forced. For
    // an error status, the detail becomes the error text only if the body is JSON whose members
    // are strings; a number beside it, as in "retry":5, brings the general text with the status
    // instead.
    const Case cases[] = {
        { "404", offering(std::nullopt), State::idle, {}, {}, {}, {}, {} },
        { "force without a minimum", offering(Offer { QStringLiteral("2.0"), notes, true, std::nullopt }),
            State::available, QStringLiteral("2.0"), notes, QStringLiteral("2.0"), {}, {} },
        { "a minimum equal to the running version",
            offering(Offer { QStringLiteral("1.6"), notes, true, QStringLiteral("1.0.0") }), State::available,
            QStringLiteral("1.6"), notes, {}, {}, {} },
        { "force false with a version stored", offering(Offer { v15, notes, false, v13 }), State::available, v15, notes,
            {}, {}, {} },
        { "null notes", offering(Offer { QStringLiteral("1.7"), std::nullopt, false, std::nullopt }), State::available,
            QStringLiteral("1.7"), QString(), {}, {}, {} },
        { "a version that is not newer", offering(Offer { QStringLiteral("1.0"), notes, true, std::nullopt }),
            State::idle, {}, {}, {}, {}, {} },
        // A pre-release is neither offered nor required: it could not be installed.
        { "a forced pre-release", offering(Offer { QStringLiteral("1.6.0-rc.5"), notes, true, std::nullopt }),
            State::idle, {}, {}, {}, {}, {} },
        { "a pre-release minimum", offering(Offer { QStringLiteral("1.6"), notes, true, QStringLiteral("1.4-beta.9") }),
            State::available, QStringLiteral("1.6"), notes, {}, {}, {} },
        { "500 with a detail", scripted(500, R"({"detail":"Down for maintenance."})"), State::available, v15, notes,
            v13, 8, QStringLiteral("Down for maintenance.") },
        { "500 with a member that is no string", scripted(500, R"({"detail":"Down.","retry":5})"), State::available,
            v15, notes, v13, 8, QStringLiteral("Could not check for updates (500).") },
        { "500 with an HTML body", scripted(500, "<html><body>Bad gateway</body></html>", "text/html"),
            State::available, v15, notes, v13, 8, QStringLiteral("Could not check for updates (500).") },
        { "426", scripted(426, R"({"detail":"Please update Korvel."})"), State::available, v15, notes, v13, 8,
            QStringLiteral("Please update Korvel.") },
        { "force_update as a string", scripted(200, R"({"version":"2.0","force_update":"yes"})"), State::available, v15,
            notes, v13, 0, QStringLiteral("force_update: not a boolean") },
        { "version as a number", scripted(200, R"({"version":2})"), State::available, v15, notes, v13, 0,
            QStringLiteral("version: not a string") },
        { "notes as a list", scripted(200, R"({"version":"2.0","release_notes":["a"]})"), State::available, v15, notes,
            v13, 0, QStringLiteral("release_notes: not a string") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings outlive a row, and make() reads them, so the version stored by the row
        // before must go first.
        QSettings().clear();
        offer(Offer { v15, notes, true, v13 });
        make();
        ASSERT_TRUE(check());
        ASSERT_EQ(manager->state(), State::available);
        // The forced version is the minimum 1.3, not the offered 1.5; the failure rows below rely
        // on finding both.
        ASSERT_EQ(storedRequired(), v13);

        QSignalSpy upgradeRequired(&AppNotifications::instance(), &AppNotifications::appUpgradeRequired);
        c.serve(*this);
        const auto result = check();
        // Lets queued notifications arrive before the spy is read; otherwise its 0 could just mean
        // that one was still waiting.
        VirtualClock::drainEvents();
        EXPECT_EQ(manager->state(), c.state);
        EXPECT_EQ(manager->availableVersion(), c.version);
        EXPECT_EQ(manager->releaseNotes(), c.notes);
        EXPECT_EQ(manager->requiredVersion(), c.required);
        // Where nothing is required the key itself must be gone, not hold an empty string.
        EXPECT_EQ(storedRequired(), c.required.isEmpty() ? std::nullopt : std::optional<QString>(c.required));
        EXPECT_EQ(upgradeRequired.size(), 0) << "the check posts no AppUpgradeRequired of its own";
        if (!c.errorCode) {
            EXPECT_TRUE(result) << result.error().description().toStdString();
            continue;
        }
        ASSERT_FALSE(result);
        // A decoding failure is another kind of error and has no AppUpdate number, hence the 0 in
        // the table; its detail names the member that did not fit.
        if (*c.errorCode == 0) {
            ASSERT_TRUE(result.error().decoder());
            EXPECT_EQ(result.error().decoder()->detail, c.errorText);
        } else {
            ASSERT_TRUE(result.error().appUpdate());
            EXPECT_EQ(result.error().appUpdate()->number(), *c.errorCode);
            EXPECT_EQ(result.error().description(), c.errorText);
        }
    }
}

TEST_F(AppUpdateCheck, WithoutAnAddressOrAServerNothingChanges)
{
    // The first check stores 1.5 as required, so that the failures below have something they could
    // wrongly change.
    offer(Offer { QStringLiteral("1.5"), {}, true, std::nullopt });
    make();
    ASSERT_TRUE(check());

    // No server listens any more: the network layer's own failure.
    const QString base = production.baseAddress();
    production->stop();
    auto result = check();
    ASSERT_FALSE(result);
    ASSERT_TRUE(result.error().transport());
    EXPECT_EQ(result.error().transport()->code, QNetworkReply::ConnectionRefusedError);

    // A base address that is not accepted: no address, no request.
    connection
        = std::make_unique<ServerConnection>(network, ServerAddresses { QStringLiteral("http://example.org"), {} });
    // The new manager uses the replaced connection. It reads 1.5 back from the settings, but the
    // offer is not kept there, so it starts idle.
    make();
    result = check();
    ASSERT_FALSE(result);
    ASSERT_TRUE(result.error().appUpdate());
    EXPECT_EQ(result.error().appUpdate()->number(), 6);
    EXPECT_EQ(result.error().description(), QStringLiteral("Could not check for updates: invalid update URL."));
    EXPECT_EQ(manager->requiredVersion(), QStringLiteral("1.5")) << "loaded from the settings, untouched";
    EXPECT_EQ(manager->state(), State::idle);
    EXPECT_EQ(manager->lastCheckAttempt(), std::optional<Nanos>(clock.now())) << "the attempt counts";
}

TEST_F(AppUpdateCheck, AStoredVersionTheApplicationHasReachedIsClearedAtStart)
{
    // Versions compare by number with missing parts as zero: 1.0 equals the running 1.0.0 and 0.9
    // is older, so both are dropped. Only 1.0.1 is still ahead and stays.
    for (const char* stored : { "1.0.0", "1.0", "0.9", "1.0.1" }) {
        SCOPED_TRACE(stored);
        QSettings().setValue(QStringLiteral("required_app_version.production"), QString::fromUtf8(stored));
        make();
        const bool newer = QByteArray(stored) == "1.0.1";
        EXPECT_EQ(manager->requiredVersion(), newer ? QString::fromUtf8(stored) : QString());
        // The key is removed along with the value in memory.
        EXPECT_EQ(storedRequired().has_value(), newer);
    }
}

TEST_F(AppUpdateCheck, PeriodicChecksAskAtMostOnceAMinuteFailuresIncluded)
{
    offer(Offer { .version = QStringLiteral("1.1.0") });
    make();
    // With no attempt made yet the first call asks at once; the second comes at the same clock
    // time and is skipped.
    test::finish(manager->checkIfNeeded());
    test::finish(manager->checkIfNeeded());
    EXPECT_EQ(checks(), 1u);
    clock.advance(59s);
    test::finish(manager->checkIfNeeded());
    EXPECT_EQ(checks(), 1u);
    // This makes 60 seconds since the first attempt, and exactly a minute is enough.
    clock.advance(1s);
    script(500, "{}");
    test::finish(manager->checkIfNeeded());
    EXPECT_EQ(checks(), 2u);
    EXPECT_EQ(manager->state(), State::available) << "the failed check changed nothing";
    // The failed attempt at 60 s starts a new minute: at 90 s nothing is asked, at 120 s the third
    // check goes out.
    clock.advance(30s);
    test::finish(manager->checkIfNeeded());
    EXPECT_EQ(checks(), 2u) << "the failed attempt counts too";
    clock.advance(30s);
    test::finish(manager->checkIfNeeded());
    EXPECT_EQ(checks(), 3u);
}

TEST_F(AppUpdateCheck, NoCheckWhileDownloadingOrInstalling)
{
    // No check is made before the download, so a request to the release path could only come from
    // the calls below.
    offer(Offer { .version = QStringLiteral("1.1.0") });
    production->appRelease().setArchive(maker::AppRelease::demoArchive(64 * 1024));
    make();
    // The download's probe waits at the server until released.
    production->knobs().hold(test::downloadPath);
    manager->downloadAndInstall();
    // The server has the HEAD request but holds its answer, which keeps the manager downloading
    // during the next calls.
    ASSERT_TRUE(until([&] { return requestsTo(production, test::downloadPath, "HEAD") == 1; }));
    test::finish(manager->checkIfNeeded());
    // An explicit check is skipped too, and reports success rather than an error.
    ASSERT_TRUE(test::finish(manager->checkForUpdates()));
    EXPECT_EQ(checks(), 0u);
    // A skipped check does not count as an attempt.
    EXPECT_EQ(manager->lastCheckAttempt(), std::nullopt);

    // The hold must be set before the download is released, or the install could be over before
    // the wait below sees that state.
    installer.hold = true;
    production->knobs().release(test::downloadPath);
    ASSERT_TRUE(until([&] { return manager->state() == State::installing; }));
    test::finish(manager->checkIfNeeded());
    EXPECT_EQ(checks(), 0u);
    EXPECT_EQ(installer.archiveBytes, *production->appRelease().archive());
    installer.hold = false;
    clock.advance(1h);
    // Waits for the install to end, here as failed, so that it is not still under way when the
    // test finishes.
    ASSERT_TRUE(until([&] { return manager->state() == State::failed; }));
}

TEST_F(AppUpdateCheck, ABurstOfUpgradeRequiredRunsOneCheckAtATime)
{
    offer(Offer { QStringLiteral("1.2"), {}, true, std::nullopt });
    make();
    // Holding the answer keeps the first check under way while the other notifications arrive.
    production->knobs().hold(test::releasePath);
    // Four threads post five times each, so 20 notifications from outside the manager's thread
    // must lead to one request. They are joined before the wait, so all of them have been posted
    // by then.
    std::vector<std::thread> posters;
    for (int i = 0; i < 4; ++i)
        posters.emplace_back([] {
            for (int n = 0; n < 5; ++n)
                AppNotifications::postAppUpgradeRequired();
        });
    for (auto& t : posters)
        t.join();
    ASSERT_TRUE(until([&] { return checks() == 1; }));
    EXPECT_TRUE(manager->isHandlingUpgradeRequired());
    AppNotifications::postAppUpgradeRequired();
    // Delivers the extra notification, so that the count below shows it was ignored and not merely
    // late.
    VirtualClock::drainEvents();
    EXPECT_EQ(production->requestLog().size(), 1u) << "still one check while the first is on its way";

    production->knobs().release(test::releasePath);
    ASSERT_TRUE(until([&] { return !manager->isHandlingUpgradeRequired(); }));
    EXPECT_EQ(checks(), 1u);
    EXPECT_EQ(manager->requiredVersion(), QStringLiteral("1.2"));

    AppNotifications::postAppUpgradeRequired();
    AppNotifications::postAppUpgradeRequired();
    // Once the events have run, a false flag means that the two notifications started nothing, not
    // that they are still queued.
    VirtualClock::drainEvents();
    EXPECT_FALSE(manager->isHandlingUpgradeRequired());
    EXPECT_EQ(checks(), 1u) << "no check once a version is required";
}

TEST_F(AppUpdateCheck, SwitchingTheEnvironmentLoadsItsForcedVersionAndChecksOnce)
{
    // The key ends in the environment's name, so this version must stay unseen while production is
    // in use.
    QSettings().setValue(QStringLiteral("required_app_version.staging"), QStringLiteral("1.4"));
    offer(Offer { QStringLiteral("1.4"), {}, true, std::nullopt }, &staging);
    make();
    EXPECT_EQ(manager->requiredVersion(), QString()) << "production has none stored";

    // The spy starts after make() and sees only the switch: from none to 1.4 is one change, and
    // the check that answers 1.4 again adds none.
    QSignalSpy required(manager.get(), &AppUpdateManager::requiredVersionChanged);
    // True selects staging. The manager starts the check by itself; the test only waits for it.
    setServerEnvironment(true);
    ASSERT_TRUE(until([&] { return checks(staging) == 1 && manager->state() == State::available; }));
    EXPECT_EQ(required.size(), 1) << "loaded before the check, which confirmed it";
    EXPECT_EQ(manager->requiredVersion(), QStringLiteral("1.4"));
    EXPECT_EQ(checks(production), 0u);
    // Gives a second check the chance to start before the requests are counted again.
    VirtualClock::drainEvents();
    EXPECT_EQ(checks(staging), 1u);
    EXPECT_EQ(storedRequired("staging"), QStringLiteral("1.4"));
    // The version confirmed by staging must not be written under the production key.
    EXPECT_EQ(storedRequired("production"), std::nullopt);
}
