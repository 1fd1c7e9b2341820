/*
 * Lets a test drive the real update manager into a chosen state through what the local production
 * server offers and how the fake installer behaves. reach() sets those up, starts the manager's
 * own check or download and waits for the state. The page services see the same manager through
 * raw pointers, so a test that replaces the manager with make() has to rebuild the services as
 * well. Opened links, restarts and quits are recorded in the fixture instead of being carried out.
 */
#pragma once

#include "update/UpdateFixture.h"

#include "support/MemorySecretStore.h"
#include "support/TestAccount.h"

#include "UpdatePageServices.h"
#include "account/FeedbackAPIClient.h"
#include "account/SessionTokenStore.h"
#include "net/URLOpener.h"

#include <functional>
#include <memory>
#include <optional>

namespace korvel::test {

struct RecordingBrowser final : URLOpener {
    QList<QUrl> opened;
    void open(const QUrl& url) override { opened << url; }
};

// The pages over the real update manager, which the local maker servers drive through each state.
struct UpdatePages : UpdateFixture {
    RecordingBrowser browser;
    TestAccount account;
    int relaunches = 0;
    int quits = 0;
    std::optional<QString> bundleVersion = QStringLiteral("1.0.0");
    // The feedback sheet's client, to the production server. The server takes feedback without a
    // session and would refuse the account's made-up token, so the client has its own empty keyring.
    MemorySecretStore feedbackKeychain;
    SessionTokenStore feedbackTokens { feedbackKeychain };
    std::unique_ptr<FeedbackAPIClient> feedbackClient;
    std::unique_ptr<UpdatePageServices> services;

    // The order counts: makeServices() copies the raw pointers of the manager and the feedback
    // client, so both must exist by then.
    UpdatePages()
    {
        make();
        feedbackClient = std::make_unique<FeedbackAPIClient>(*connection, feedbackTokens);
        makeServices();
    }

    // The pages' services over the current manager.
    void makeServices()
    {
        // The fixture keeps ownership of all that is handed over. The callbacks read the fixture
        // when they are called, so a bundleVersion changed later shows without new services.
        services = std::make_unique<UpdatePageServices>(UpdatePageServices::Objects {
            .updates = manager.get(),
            .auth = &account.manager,
            .server = connection.get(),
            .browser = &browser,
            .feedbackClient = feedbackClient.get(),
            .informationSite = QStringLiteral("https://info.example.com"),
            .relaunch =
                [this] {
                    ++relaunches;
                    return true;
                },
            .quit = [this] { ++quits; },
            .bundleVersion = [this] { return bundleVersion; },
        });
    }

    // Empty notes are offered as no notes at all, not as an empty string.
    void offer(const QString& version, const QString& notes = {})
    {
        production->appRelease().offer(maker::AppRelease::Offer {
            .version = version, .releaseNotes = notes.isEmpty() ? std::nullopt : std::optional(notes) });
    }

    // Brings the manager into `state` the way the user would get there.
    void reach(AppUpdateManager::State state)
    {
        switch (state) {
        case AppUpdateManager::State::idle:
            production->appRelease().offer(std::nullopt);
            finish(manager->checkForUpdates());
            break;
        case AppUpdateManager::State::available:
            offer(QStringLiteral("1.1.0"), QStringLiteral("Faster sync."));
            finish(manager->checkForUpdates());
            break;
        case AppUpdateManager::State::downloading:
            reach(AppUpdateManager::State::available);
            // The size asked for is 16 times the throttle value (1 << 20 against 64 * 1024), so
            // the download is still running when the state is read.
            production->appRelease().setArchive(maker::AppRelease::demoArchive(1 << 20));
            production->appRelease().setThrottle(64 * 1024);
            manager->downloadAndInstall();
            ASSERT_TRUE(until([&] { return manager->state() == AppUpdateManager::State::downloading; }));
            break;
        case AppUpdateManager::State::installing:
            reach(AppUpdateManager::State::available);
            production->appRelease().setArchive(maker::AppRelease::demoArchive(64 * 1024));
            // Set before the download starts, because the installer looks at it as soon as it has
            // read the archive.
            installer.hold = true;
            manager->downloadAndInstall();
            ASSERT_TRUE(until([&] { return manager->state() == AppUpdateManager::State::installing; }));
            break;
        case AppUpdateManager::State::failed:
            reach(AppUpdateManager::State::available);
            production->appRelease().setArchive(maker::AppRelease::demoArchive(64 * 1024));
            installer.outcome = AppUpdateError::signerMismatch();
            manager->downloadAndInstall();
            ASSERT_TRUE(until([&] { return manager->state() == AppUpdateManager::State::failed; }));
            break;
        }
        ASSERT_EQ(manager->state(), state);
    }

    // The hold is cleared before the clock moves: the installer's one-hour sleep then ends and its
    // loop finds nothing to wait for. The base destructor destroys the manager after this.
    ~UpdatePages() override
    {
        manager->cancelDownload();
        installer.hold = false;
        clock.advance(std::chrono::hours(1));
        production->appRelease().setThrottle(0);
    }
};

} // namespace korvel::test
