/*
 * Checks the models behind the About page and the forced-update screen without drawing them. A
 * test sets the server's release, lets the manager check or download, and reads the result from a
 * model that was given the fixture's services. What a model sends out is read from the fixture's
 * recorders, the settings or the server's request log. The first two tests need no fixture, since
 * they call static functions of the services.
 */
#include "update/UpdatePagesFixture.h"

#include "AboutModel.h"
#include "ForceUpdateModel.h"
#include "account/FeedbackDraft.h"
#include "core/AppLanguage.h"
#include "net/ServerEnvironment.h"
#include "net/URLOpener.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace korvel {
namespace {

using State = AppUpdateManager::State;
using Offer = maker::AppRelease::Offer;
using Control = AboutModel::Control;
using Action = ForceUpdateModel::Action;
using test::UpdatePages;

// Cutting instead of rounding keeps 100 for a finished download: 0.999 gives 99, and 1 gives 100.
// Fractions outside 0 to 1 are clamped, so 1.5 gives 100 and -0.2 gives 0. NaN needs its own
// answer, because converting it to an int is undefined in C++.
TEST(UpdatePageServices, PercentIsCutTowardZero)
{
    const struct {
        double fraction;
        int percent;
    } cases[] = { { 0, 0 }, { 0.009, 0 }, { 0.5, 50 }, { 0.999, 99 }, { 1, 100 }, { 1.5, 100 }, { -0.2, 0 },
        { std::numeric_limits<double>::quiet_NaN(), 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(UpdatePageServices::percentOf(c.fraction), c.percent) << c.fraction;
}

// A base address may end in a slash without doubling it in the result. One with a path of its own,
// a user name or a scheme other than http and https gives no link, and plain http passes for the
// loopback address but not for a host name.
TEST(UpdatePageServices, LinksAreBuiltOnOpenableBaseAddressesOnly)
{
    const struct {
        const char* base;
        const char* url; // "" for none
    } cases[] = {
        { "https://info.example.com", "https://info.example.com/pages/privacy-policy" },
        { "https://info.example.com/", "https://info.example.com/pages/privacy-policy" },
        { "http://127.0.0.1:8080", "http://127.0.0.1:8080/pages/privacy-policy" },
        { "http://info.example.com", "" }, // plain http only on this computer
        { "https://info.example.com/other", "" },
        { "https://user@info.example.com", "" },
        { "file:///etc", "" },
        { "javascript:alert(1)", "" },
        { "", "" },
    };
    for (const auto& c : cases) {
        const QUrl url
            = UpdatePageServices::linkAddress(QString::fromUtf8(c.base), QStringLiteral("/pages/privacy-policy"));
        EXPECT_EQ(url.toString(), QString::fromUtf8(c.url)) << c.base;
    }
}

// The two models live through all the cases while the manager and the services under them are
// replaced, so this also covers setServices() on a model already in use.
TEST_F(UpdatePages, TheCardControlFollowsTheState)
{
    const struct {
        State state;
        Control control;
        Action action;
        bool linkRow;
    } cases[] = {
        { State::idle, Control::CheckForUpdate, Action::UpdateNow, true },
        { State::available, Control::UpdateNow, Action::UpdateNow, true },
        { State::downloading, Control::Downloading, Action::Downloading, true },
        { State::installing, Control::Restarting, Action::Restarting, false },
        { State::failed, Control::Retry, Action::Retry, true },
    };
    AboutModel about;
    about.setServices(services.get());
    ForceUpdateModel screen;
    screen.setServices(services.get());
    QSignalSpy aboutChanges(&about, &AboutModel::stateChanged);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        // A new manager per case keeps the state of the last one out of this one. The services are
        // rebuilt right after it because they hold the manager's raw pointer; the objects left out
        // are not needed for what is checked here.
        make();
        services = std::make_unique<UpdatePageServices>(UpdatePageServices::Objects {
            .updates = manager.get(), .auth = &account.manager, .server = connection.get() });
        about.setServices(services.get());
        screen.setServices(services.get());
        // Whatever setServices() signalled is dropped, so that the spy holds what reach() caused.
        aboutChanges.clear();
        reach(c.state);
        // A new manager is already idle, and a check that finds no release leaves it there, so
        // that case must signal no change. Each of the other states must signal at least one.
        EXPECT_EQ(aboutChanges.isEmpty(), c.state == State::idle);
        EXPECT_EQ(about.control(), c.control);
        EXPECT_EQ(screen.action(), c.action);
        EXPECT_EQ(screen.showsLinkRow(), c.linkRow);
        EXPECT_EQ(about.progressText().isEmpty(), c.state != State::downloading);
        EXPECT_EQ(screen.progressText().isEmpty(), c.state != State::downloading);
        if (c.state == State::downloading) {
            // The percentage depends on how far the real transfer has come, so the text is
            // compared at its two ends.
            EXPECT_TRUE(about.progressText().startsWith(QStringLiteral("Downloading… ")))
                << qPrintable(about.progressText());
            EXPECT_TRUE(about.progressText().endsWith(u'%'));
        }
        if (c.state == State::failed) {
            // This is the text for the signerMismatch() outcome that reach() gave the fake
            // installer.
            EXPECT_EQ(about.failureText(),
                QStringLiteral("The update is not signed by the same developer as this application."));
            EXPECT_EQ(screen.failureText(), about.failureText());
        }
        // Winds down what reach() may have left running: a throttled download or a held installer.
        // The hold goes before the hour passes, or the installer could wake, find it still set and
        // sleep again.
        manager->cancelDownload();
        installer.hold = false;
        clock.advance(std::chrono::hours(1));
        production->appRelease().setThrottle(0);
        // The released installer still has to return its error through the event loop before the
        // next turn replaces the manager.
        until([&] { return manager->state() != State::installing; });
    }
}

TEST_F(UpdatePages, TheManualCheckShowsItsOutcome)
{
    const struct {
        const char* name;
        std::function<void(UpdatePages&)> serve;
        AboutModel::CheckResult result;
        const char* message;
    } cases[] = {
        { "newer release", [](UpdatePages& t) { t.offer(QStringLiteral("1.1.0")); }, AboutModel::CheckResult::Available,
            "" },
        { "no release", [](UpdatePages& t) { t.production->appRelease().offer(std::nullopt); },
            AboutModel::CheckResult::UpToDate, "" },
        { "same release", [](UpdatePages& t) { t.offer(QStringLiteral("1.0.0")); }, AboutModel::CheckResult::UpToDate,
            "" },
        { "refused",
            [](UpdatePages& t) {
                // The detail text in the refused answer is what the dialog's message must repeat
                // word for word.
                t.production->knobs().script(
                    test::releasePath, { 503, R"({"detail":"Down for maintenance."})", "application/json", 1, "GET" });
            },
            AboutModel::CheckResult::CheckFailed, "Down for maintenance." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A scripted answer must not reach the next case, whatever order the cases are in.
        production->knobs().clear();
        c.serve(*this);
        AboutModel about;
        about.setServices(services.get());
        QSignalSpy checking(&about, &AboutModel::isCheckingUpdateChanged);

        // The call already runs up to its first wait, so the busy flag can be read here, before
        // finish() lets the check end.
        auto check = about.runCheck();
        EXPECT_TRUE(about.isCheckingUpdate());
        test::finish(std::move(check));

        EXPECT_FALSE(about.isCheckingUpdate());
        // One change to busy and one back; a third would mean that the flag flickered during the
        // check.
        EXPECT_EQ(checking.count(), 2);
        EXPECT_EQ(about.updateCheckResult(), c.result);
        EXPECT_EQ(about.checkFailedMessage(), QString::fromUtf8(c.message));
        about.dismissCheckResult();
        EXPECT_EQ(about.updateCheckResult(), AboutModel::CheckResult::None);
    }
}

// Choosing to update clears the check's result, which is what closes the dialog, and a second
// press must not start another download beside the first.
TEST_F(UpdatePages, UpdateInTheDialogClosesItAndStartsOneDownload)
{
    offer(QStringLiteral("1.1.0"));
    production->appRelease().setArchive(maker::AppRelease::demoArchive(64 * 1024));
    // Keeps the first attempt from ending, so that the state can be waited for and the counts
    // below belong to a single attempt.
    installer.hold = true;
    AboutModel about;
    about.setServices(services.get());
    test::finish(about.runCheck());
    ASSERT_EQ(about.updateCheckResult(), AboutModel::CheckResult::Available);

    about.updateFromDialog();
    about.downloadAndInstall(); // a second press while the first runs

    EXPECT_EQ(about.updateCheckResult(), AboutModel::CheckResult::None);
    ASSERT_TRUE(until([&] { return manager->state() == State::installing; }));
    // One HEAD request at the server and one archive at the installer show that the second press
    // started nothing.
    EXPECT_EQ(requestsTo(production, test::downloadPath, "HEAD"), 1u);
    EXPECT_EQ(installer.archives.size(), 1);
}

// The version is asked for at each call, so emptying bundleVersion shows at once without setting
// the services again.
TEST_F(UpdatePages, TheVersionFallsBackToADash)
{
    AboutModel about;
    about.setServices(services.get());
    EXPECT_EQ(about.versionString(), QStringLiteral("1.0.0"));
    bundleVersion.reset();
    EXPECT_EQ(about.versionString(), QStringLiteral("\u2014"));
}

// The list is read from a model without services, so it depends on neither the server nor the
// account. Names are in each language's own writing, and the order is compared as well as the
// content.
TEST_F(UpdatePages, ThePickerListsTheLanguagesInItsGridOrder)
{
    AboutModel about;
    QStringList names;
    for (const QVariant& cell : about.pickerLanguages())
        names << cell.toMap().value(QStringLiteral("nativeName")).toString();
    EXPECT_EQ(names,
        QStringList({ QStringLiteral("English"), QStringLiteral("한국어"), QStringLiteral("繁體中文"),
            QStringLiteral("Français"), QStringLiteral("简体中文"), QStringLiteral("Deutsch"), QStringLiteral("日本語"),
            QStringLiteral("Español"), QStringLiteral("Italiano"), QStringLiteral("Português") }));
}

TEST_F(UpdatePages, ApplyIsOnlyOfferedForAnotherLanguage)
{
    // The setting holds a list of languages, here just one, and it has to be stored before the
    // picker opens, since opening it selects the language in effect.
    QSettings().setValue(QLatin1StringView(AppLanguage::settingsKey), QStringList { QStringLiteral("fr") });
    AboutModel about;
    about.setServices(services.get());
    about.openLanguagePicker();
    EXPECT_EQ(about.selected(), QStringLiteral("fr"));
    EXPECT_FALSE(about.canApplyLanguage());
    about.select(QStringLiteral("ja"));
    EXPECT_TRUE(about.canApplyLanguage());
    about.select(QStringLiteral("fr"));
    EXPECT_FALSE(about.canApplyLanguage());
    // Calling apply while it is not on offer must do nothing at all: no restart, and the picker
    // stays open.
    about.applyLanguage();
    EXPECT_EQ(relaunches, 0);
    EXPECT_TRUE(about.showLanguagePicker());

    // Each opening starts again on the language in effect.
    about.select(QStringLiteral("de"));
    about.cancelLanguagePicker();
    about.openLanguagePicker();
    EXPECT_EQ(about.selected(), QStringLiteral("fr"));
}

// The relaunch callback answers true but the process lives on, so a second apply is possible here.
// It must find the picker closed and not restart again.
TEST_F(UpdatePages, ApplyStoresTheLanguageAndRestartsOnce)
{
    AboutModel about;
    about.setServices(services.get());
    about.openLanguagePicker();
    about.select(QStringLiteral("ja"));

    about.applyLanguage();
    about.applyLanguage();

    EXPECT_FALSE(about.showLanguagePicker());
    EXPECT_EQ(QSettings().value(QLatin1StringView(AppLanguage::settingsKey)).toStringList(),
        QStringList { QStringLiteral("ja") });
    EXPECT_EQ(relaunches, 1);
}

// The choice stays in the model until it is applied. Asking contains() also catches a cancel that
// writes back the language already in effect.
TEST_F(UpdatePages, CancellingThePickerWritesNothing)
{
    AboutModel about;
    about.setServices(services.get());
    about.openLanguagePicker();
    about.select(QStringLiteral("ja"));
    about.cancelLanguagePicker();
    EXPECT_FALSE(about.showLanguagePicker());
    EXPECT_FALSE(QSettings().contains(QLatin1StringView(AppLanguage::settingsKey)));
    EXPECT_EQ(relaunches, 0);
}

// The first two rows are built on the information site given to the services; the third has a
// fixed address of its own. The recorder keeps the order of the calls, so a swapped row fails too.
TEST_F(UpdatePages, TheLinkRowsOpenTheirAddresses)
{
    AboutModel about;
    about.setServices(services.get());
    for (int row = 0; row < 3; ++row)
        about.openLink(row);
    EXPECT_EQ(browser.opened,
        QList<QUrl>({ QUrl(QStringLiteral("https://info.example.com/pages/end-user-license-agreement")),
            QUrl(QStringLiteral("https://info.example.com/pages/privacy-policy")),
            QUrl(QStringLiteral("https://www.geonames.org/")) }));
    ASSERT_EQ(about.links().size(), 3);
    EXPECT_EQ(about.links()[2].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("City Data"));
}

TEST_F(UpdatePages, TheNotesShowOnlyWhileAnUpdateWithNotesIsAvailable)
{
    ForceUpdateModel screen;
    screen.setServices(services.get());
    offer(QStringLiteral("1.1.0"));
    test::finish(manager->checkForUpdates());
    EXPECT_FALSE(screen.showsReleaseNotes()) << "available without notes";

    // The same version is offered again, now with notes, so the second check must take over the
    // notes even though the version has not changed.
    offer(QStringLiteral("1.1.0"), QStringLiteral("Faster sync."));
    test::finish(manager->checkForUpdates());
    EXPECT_TRUE(screen.showsReleaseNotes());
    EXPECT_EQ(screen.releaseNotes(), QStringLiteral("Faster sync."));

    // The fake installer is not held here and fails with its default outcome, which takes the
    // manager out of the available state and the notes with it.
    production->appRelease().setArchive(maker::AppRelease::demoArchive(64 * 1024));
    manager->downloadAndInstall();
    ASSERT_TRUE(until([&] { return manager->state() == State::failed; }));
    EXPECT_FALSE(screen.showsReleaseNotes()) << "gone after a failed attempt";
}

// The installer link is there for everybody, but feedback needs a session: opening the sheet while
// signed out is ignored. Signing in must signal the change once, so that a screen already open
// gains the link.
TEST_F(UpdatePages, TheLinkRowOffersFeedbackOnlyWhileSignedIn)
{
    ForceUpdateModel screen;
    screen.setServices(services.get());
    screen.setRequiredVersion(QStringLiteral("2.0.0"));
    EXPECT_EQ(screen.message(),
        QStringLiteral("This version is no longer supported. Update to V2.0.0 or later to continue using Korvel."));
    EXPECT_TRUE(screen.showsDownloadInstaller());
    EXPECT_FALSE(screen.showsSendFeedback());
    screen.openFeedback();
    EXPECT_FALSE(screen.showFeedback());

    QSignalSpy signedIn(&screen, &ForceUpdateModel::signedInChanged);
    account.signIn(AuthUser { .id = 7, .email = QStringLiteral("a@example.com") });
    EXPECT_EQ(signedIn.count(), 1);
    EXPECT_TRUE(screen.showsSendFeedback());

    screen.quit();
    EXPECT_EQ(quits, 1);
}

// The address is worked out at each call, so switching the environment takes effect on a model
// that already has its services.
TEST_F(UpdatePages, TheInstallerAddressFollowsTheEnvironment)
{
    ForceUpdateModel screen;
    screen.setServices(services.get());
    for (const bool staging : { false, true }) {
        setServerEnvironment(staging);
        // The loop variable hides the fixture's staging server, hence this->staging.
        const QString base = staging ? this->staging.baseAddress() : production.baseAddress();
        EXPECT_EQ(screen.installerAddress().toString(), base + QStringLiteral("/downloads/linux/qrt4410/download/"));
        screen.downloadInstaller();
        EXPECT_EQ(browser.opened.last(), screen.installerAddress());
    }
    EXPECT_EQ(browser.opened.size(), 2);
}

TEST_F(UpdatePages, TheDraftSurvivesClosingAndReopeningTheSheet)
{
    account.signIn(AuthUser { .id = 7, .email = QStringLiteral("a@example.com") });
    ForceUpdateModel screen;
    screen.setServices(services.get());
    screen.openFeedback();
    ASSERT_TRUE(screen.showFeedback());
    // The address is kept to show that reopening gives the same draft object, not a new one with
    // equal text.
    FeedbackDraft* draft = &screen.feedbackDraft();
    draft->setContent(QStringLiteral("The sync stops at 40 %."));
    screen.closeFeedback();
    EXPECT_FALSE(screen.showFeedback());
    screen.openFeedback();
    EXPECT_EQ(&screen.feedbackDraft(), draft);
    EXPECT_EQ(screen.feedbackDraft().content(), QStringLiteral("The sync stops at 40 %."));
}

} // namespace
} // namespace korvel
