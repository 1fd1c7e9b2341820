/*
 * Shows the two pages in a window and works them with clicks and keys, looking items up by their
 * object names. A click goes through the page to its model and on to the manager and the local
 * server, and the tests then compare what the items show with what the model and the manager
 * report. Each show function builds a new window over the current services, so a changed manager
 * needs new services before the page is opened. Most of the tests use the fake installer; the one
 * about signed versions runs the real one.
 */
#include "update/UpdatePagesFixture.h"

#include "support/QuickHarness.h"
#include "support/Screenshots.h"

#include "AboutModel.h"
#include "ForceUpdateModel.h"
#include "core/AppLanguage.h"
#include "update/AppUpdateInstaller.h"
#include "update/testing/ReleaseFixtures.h"

#include <QDir>
#include <QQuickItem>
#include <QSettings>

namespace korvel {
namespace {

using State = AppUpdateManager::State;
using test::QuickHarness;

// The About page and the forced-update screen in a window, over the pages' fixture. With
// KORVEL_SCREENSHOT_DIR set, each test also saves what it shows.
struct UpdateViews : test::UpdatePages {
    // Owns the window and the page in it. A model pointer from showAbout() or showForceUpdate()
    // comes from that page, so treat it as gone once the harness is reset or replaced.
    std::unique_ptr<QuickHarness> harness;

    // Returns null when the page does not load, with the QML warnings in the failure message. A
    // gtest ASSERT_ cannot be used in a function that returns a value, so the caller has to check
    // the pointer and stop.
    AboutModel* showAbout()
    {
        harness = std::make_unique<QuickHarness>(QSize(980, 640));
        const bool shown = harness->show("import Korvel.Update\nAboutView {}\n",
            { { QStringLiteral("services"), QVariant::fromValue(services.get()) } });
        EXPECT_TRUE(shown) << harness->qml.warnings.join(u'\n').toStdString();
        return shown ? qobject_cast<AboutModel*>(harness->root->property("model").value<QObject*>()) : nullptr;
    }

    // The required version, 1.1.0, is above the 1.0.0 that the fixture runs as, and it is the
    // version the tests here offer as the update.
    ForceUpdateModel* showForceUpdate()
    {
        harness = std::make_unique<QuickHarness>(QSize(980, 640));
        const bool shown = harness->show("import Korvel.Update\nForceUpdateView {}\n",
            { { QStringLiteral("services"), QVariant::fromValue(services.get()) },
                { QStringLiteral("requiredVersion"), QStringLiteral("1.1.0") } });
        EXPECT_TRUE(shown) << harness->qml.warnings.join(u'\n').toStdString();
        return shown ? qobject_cast<ForceUpdateModel*>(harness->root->property("model").value<QObject*>()) : nullptr;
    }

    // A missing item gives an empty string, so a comparison with the expected text fails instead
    // of crashing.
    QString text(const QString& objectName) const
    {
        QQuickItem* item = test::findItem(harness->root.get(), objectName);
        return item ? item->property("text").toString() : QString();
    }

    // Lets the fades end; saves the window when screenshots are asked for; no warnings allowed.
    void settle(const QString& screenshot)
    {
        // This is real time with the event loop running; advancing the fixture's virtual clock
        // would not take the place of it.
        QTest::qWait(250);
        EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
        shots.save(harness->window, screenshot);
    }

    test::Screenshots shots { QStringLiteral("update") };
};

// The state is reached before the page is opened, so the page must read it on its own and cannot
// rely on a change signal.
TEST_F(UpdateViews, TheAboutPageShowsEachState)
{
    for (const State state : { State::idle, State::available, State::downloading, State::installing, State::failed }) {
        SCOPED_TRACE(int(state));
        reach(state);
        AboutModel* about = showAbout();
        ASSERT_NE(about, nullptr);
        // From the second turn on the services have no bundleVersion callback, and the version
        // must show all the same.
        EXPECT_EQ(text(QStringLiteral("version")), QStringLiteral("V1.0.0"));
        // The button's item is found in each state; what changes is whether it is visible.
        EXPECT_EQ(test::findItem(harness->root.get(), QStringLiteral("checkForUpdateButton"))->isVisible(),
            state == State::idle);
        // The enum's key becomes part of the picture's name, as in about-idle.
        settle(QStringLiteral("about-") + QString::fromLatin1(QMetaEnum::fromType<State>().valueToKey(int(state))));
        // The page goes first, because its model uses the services and the manager that are
        // replaced below.
        harness.reset();
        manager->cancelDownload();
        // The hold is cleared before the hour passes, so that the waiting installer wakes up and
        // ends. The manager is replaced after it has left the installing state.
        installer.hold = false;
        clock.advance(std::chrono::hours(1));
        production->appRelease().setThrottle(0);
        until([&] { return manager->state() != State::installing; });
        make();
        services = std::make_unique<UpdatePageServices>(UpdatePageServices::Objects {
            .updates = manager.get(), .auth = &account.manager, .server = connection.get() });
    }
}

// A check's result has to be answered with the dialog's own button. A click beside the dialog must
// leave it open, unlike in the language picker.
TEST_F(UpdateViews, ASoftwareDialogIgnoresTheDimmedArea)
{
    const struct {
        const char* name;
        std::function<void(UpdateViews&)> serve;
        const char* closeButton;
    } cases[] = {
        { "up-to-date", [](UpdateViews& t) { t.production->appRelease().offer(std::nullopt); }, "confirmButton" },
        { "check-failed",
            [](UpdateViews& t) {
                t.production->knobs().script(test::releasePath,
                    { 503,
                        R"({"detail":"The update service is down for maintenance until tomorrow morning; please try again later, or download the installer from the web site instead."})",
                        "application/json", 1, "GET" });
            },
            "confirmButton" },
        // Last: the check leaves the update on offer, and the card without its Check for Update.
        { "available", [](UpdateViews& t) { t.offer(QStringLiteral("1.1.0")); }, "cancelButton" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the refusal scripted by an earlier case, which could otherwise answer this
        // case's check.
        production->knobs().clear();
        c.serve(*this);
        AboutModel* about = showAbout();
        ASSERT_NE(about, nullptr);
        ASSERT_TRUE(harness->clickItem(QStringLiteral("checkForUpdateButton")));
        // The check goes over the real network, so the result comes some time after the click.
        ASSERT_TRUE(until([&] { return about->updateCheckResult() != AboutModel::CheckResult::None; }));
        settle(QStringLiteral("dialog-") + QLatin1StringView(c.name));

        // A point near the window's corner, on the dimmed area and clear of the dialog.
        harness->clickAt({ 20, 20 });
        EXPECT_NE(about->updateCheckResult(), AboutModel::CheckResult::None);
        ASSERT_TRUE(harness->clickItem(QLatin1StringView(c.closeButton)));
        EXPECT_EQ(about->updateCheckResult(), AboutModel::CheckResult::None);
    }
}

// A click on the dimmed area cancels the picker and stores nothing, but one on the card itself
// must not count as outside, even where the card has no control.
TEST_F(UpdateViews, TheLanguagePickerCancelsOnTheDimmedAreaOnly)
{
    AboutModel* about = showAbout();
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(harness->clickItem(QStringLiteral("languageRow")));
    ASSERT_TRUE(about->showLanguagePicker());
    // Lets the picker finish fading in before a cell is clicked.
    QTest::qWait(250);
    ASSERT_TRUE(harness->clickItem(QStringLiteral("language_ja")));
    EXPECT_EQ(about->selected(), QStringLiteral("ja"));
    settle(QStringLiteral("language-picker"));

    // Inside the card, beside the grid: nothing happens.
    QQuickItem* card = test::findItem(
        test::findItem(harness->root.get(), QStringLiteral("languagePickerLayer")), QStringLiteral("card"));
    ASSERT_NE(card, nullptr);
    // Eight units in from the card's left edge at half its height is still on the card but left of
    // the cells. The point is mapped to the scene because clickAt() takes window coordinates.
    harness->clickAt(card->mapToScene(QPointF(8, card->height() / 2)).toPoint());
    EXPECT_TRUE(about->showLanguagePicker());

    harness->clickAt({ 20, 20 });
    EXPECT_FALSE(about->showLanguagePicker());
    EXPECT_FALSE(QSettings().contains(QLatin1StringView(AppLanguage::settingsKey)));
    EXPECT_EQ(relaunches, 0);
}

// Escape cancels the picker; Return applies the language chosen, and does nothing while the choice
// is the language in effect.
TEST_F(UpdateViews, TheLanguagePickerAnswersReturnAndEscape)
{
    AboutModel* about = showAbout();
    ASSERT_NE(about, nullptr);
    QQuickItem* layer = test::findItem(harness->root.get(), QStringLiteral("languagePickerLayer"));
    ASSERT_NE(layer, nullptr);
    // Keys go to the item with the focus, which may be none for a moment after opening. The tests
    // wait for it to be inside the picker, or the key would be sent somewhere else.
    const auto pickerHasTheKeyboard = [&] {
        QQuickItem* focus = harness->window.activeFocusItem();
        return focus && layer->isAncestorOf(focus);
    };
    about->openLanguagePicker();
    ASSERT_TRUE(QTest::qWaitFor(pickerHasTheKeyboard));
    harness->key(Qt::Key_Escape);
    EXPECT_FALSE(about->showLanguagePicker());

    about->openLanguagePicker();
    ASSERT_TRUE(QTest::qWaitFor(pickerHasTheKeyboard));
    // Nothing has been chosen yet, so the selection equals the language in effect and Return has
    // nothing to apply.
    harness->key(Qt::Key_Return);
    EXPECT_TRUE(about->showLanguagePicker()) << "Apply is off for the language in effect";
    EXPECT_EQ(relaunches, 0);
    // Choosing with the mouse must leave the keyboard with the picker, so that the next Return
    // applies the choice.
    ASSERT_TRUE(harness->clickItem(QStringLiteral("language_ja")));
    harness->key(Qt::Key_Return);
    EXPECT_EQ(QSettings().value(QLatin1StringView(AppLanguage::settingsKey)).toStringList(),
        QStringList { QStringLiteral("ja") });
    EXPECT_EQ(relaunches, 1);
}

// The language cells are buttons to the keyboard as well: Return on the focused cell chooses it,
// as a click does, without applying it; Return on the focused Cancel cancels.
TEST_F(UpdateViews, ReturnChoosesTheFocusedLanguageCell)
{
    AboutModel* about = showAbout();
    ASSERT_NE(about, nullptr);
    QQuickItem* layer = test::findItem(harness->root.get(), QStringLiteral("languagePickerLayer"));
    ASSERT_NE(layer, nullptr);
    about->openLanguagePicker();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        QQuickItem* focus = harness->window.activeFocusItem();
        return focus && layer->isAncestorOf(focus);
    }));
    // Presses Tab until the named item has the focus. The limit of 24 leaves room for the ten
    // language cells and the buttons, and ends the search when the item cannot be reached. It
    // reads the focused item's name after each press, which is why the wait for the focus comes
    // first.
    const auto tabTo = [&](const QString& name) {
        for (int i = 0; i < 24; ++i) {
            harness->key(Qt::Key_Tab);
            if (harness->window.activeFocusItem()->objectName() == name)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(tabTo(QStringLiteral("language_ja")));
    harness->key(Qt::Key_Return);
    EXPECT_EQ(about->selected(), QStringLiteral("ja"));
    // The cell has used up the key: the choice has changed, but nothing is applied and the picker
    // stays open.
    EXPECT_TRUE(about->showLanguagePicker());
    ASSERT_TRUE(tabTo(QStringLiteral("cancelButton")));
    harness->key(Qt::Key_Return);
    EXPECT_FALSE(about->showLanguagePicker());
    // The chosen language is dropped with the cancel, so no setting is written and no restart
    // follows.
    EXPECT_FALSE(QSettings().contains(QLatin1StringView(AppLanguage::settingsKey)));
    EXPECT_EQ(relaunches, 0);
}

// Follows one window from an offered update through the feedback sheet to a failed installation.
// Long notes and a long error must not push the controls away: the notes stay within a height of
// 140 and the error within three lines.
TEST_F(UpdateViews, TheForcedScreenShowsEachStateAndCutsLongFailures)
{
    // The feedback link is shown to a signed-in user, so the account comes before the page.
    account.signIn(AuthUser { .id = 7, .email = QStringLiteral("a@example.com") });
    offer(QStringLiteral("1.1.0"),
        QStringLiteral("Korvel 1.1.0\n\n- Photos sync twice as fast.\n- The world clock knows more cities.\n- Firmware "
                       "updates resume after a lost connection.\n- Fixes for the language picker.\n- Smaller "
                       "downloads.\n- Many small fixes."));
    test::finish(manager->checkForUpdates());
    ForceUpdateModel* screen = showForceUpdate();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(test::findItem(harness->root.get(), QStringLiteral("releaseNotes"))->isVisible());
    EXPECT_LE(test::findItem(harness->root.get(), QStringLiteral("releaseNotes"))->height(), 140);
    EXPECT_TRUE(test::findItem(harness->root.get(), QStringLiteral("sendFeedbackLink"))->isVisible());
    settle(QStringLiteral("force-update-available"));

    ASSERT_TRUE(harness->clickItem(QStringLiteral("sendFeedbackLink")));
    EXPECT_TRUE(screen->showFeedback());
    settle(QStringLiteral("force-update-feedback"));
    // Escape must close the sheet and leave the forced screen itself in place.
    harness->key(Qt::Key_Escape);
    EXPECT_FALSE(screen->showFeedback());

    production->appRelease().setArchive(maker::AppRelease::demoArchive(64 * 1024));
    // Set before the click, since the fake installer returns it as soon as it has read the
    // archive. The text is far too long for three lines, which forces the cut checked below.
    installer.outcome = AppUpdateError::system(QStringLiteral(
        "The new copy could not be written because the disk holding the installation is full; free some space "
        "and try again, or download the installer and run it yourself from your downloads folder, which "
        "keeps your settings and your signed-in session as they are now, on this computer and every other."));
    ASSERT_TRUE(harness->clickItem(QStringLiteral("updateNowButton")));
    ASSERT_TRUE(until([&] { return manager->state() == State::failed; }));
    QQuickItem* failure = test::findItem(harness->root.get(), QStringLiteral("failureText"));
    ASSERT_NE(failure, nullptr);
    // Gives the text a moment to be laid out, since the line count is known after that.
    QTest::qWait(50);
    EXPECT_LE(failure->property("lineCount").toInt(), 3);
    // With the line count alone, a text that happened to fit would pass; this shows that it was
    // really shortened.
    EXPECT_TRUE(failure->property("truncated").toBool());
    EXPECT_TRUE(test::findItem(harness->root.get(), QStringLiteral("retryButton"))->isVisible());
    settle(QStringLiteral("force-update-failed"));
}

// The check names a newer release, but the archive the server hands out is signed as this very
// version: the screen says so, and offers neither Retry nor Update Now for it. While the checks
// name a release that is not newer, nothing is offered to install; a newer one brings Update Now
// back.
TEST_F(UpdateViews, TheForcedScreenOffersOnlyAReleaseNewerThanThisOne)
{
    // The installer is told to trust this new key, so the archive's signature is accepted and the
    // version is what it is refused for.
    const auto key = fixtures::ReleaseSigningKey::generate();
    AppUpdateInstaller::Settings install;
    install.rules.trustedKeys = { key.publicKey };
    install.rules.runningVersion = QStringLiteral("1.0.0");
    install.executablePath = dir.filePath(QStringLiteral("install/korvel"));
    int relaunched = 0;
    // Counts restarts; the count must still be zero at the end, because no archive here may be
    // installed.
    AppUpdateInstaller realInstaller(install, *workFolder, [&](const QString&) {
        ++relaunched;
        return true;
    });
    // The services made by the fixture still point to the manager that make() has just replaced,
    // so they are rebuilt before the page is shown.
    make(&realInstaller);
    makeServices();
    const QList<fixtures::ReleaseFile> files { { QStringLiteral("korvel"), "#!/bin/sh\n# korvel 1.0.0\n", 0755 } };
    // The manifest describes the same file list that goes into the zip, and the signature covers
    // the encoded bytes that are packed. The signed version is 1.0.0, while the server's offer
    // below says 1.1.0.
    const QByteArray manifest = fixtures::releaseManifest(QStringLiteral("1.0.0"), files).encode();
    production->appRelease().setArchive(fixtures::releaseZip(manifest, key.sign(manifest), files).bytes());
    offer(QStringLiteral("1.1.0"));
    test::finish(manager->checkForUpdates());
    ForceUpdateModel* screen = showForceUpdate();
    ASSERT_NE(screen, nullptr);
    // A missing item counts as not shown, so the checks hold whether the page hides an item or
    // does not create it.
    const auto shown = [&](const char* name) {
        QQuickItem* item = test::findItem(harness->root.get(), QLatin1StringView(name));
        return item && item->isVisible();
    };

    ASSERT_TRUE(harness->clickItem(QStringLiteral("updateNowButton")));
    ASSERT_TRUE(until([&] { return manager->state() == State::failed; }));
    ASSERT_TRUE(harness->laidOut());
    // The ordinary answer to a failure is Retry, but another attempt would fetch the same archive
    // and end the same way. The links to the installer and to quitting stay as the ways on.
    EXPECT_EQ(screen->action(), ForceUpdateModel::Action::NoNewerRelease);
    EXPECT_TRUE(shown("noNewerReleaseText"));
    EXPECT_EQ(text(QStringLiteral("noNewerReleaseText")),
        QStringLiteral("The update (version 1.0.0) is not newer than this version (1.0.0)."));
    EXPECT_FALSE(shown("retryButton"));
    EXPECT_FALSE(shown("updateNowButton"));
    EXPECT_TRUE(shown("downloadInstallerLink"));
    EXPECT_TRUE(shown("quitLink"));
    settle(QStringLiteral("force-update-not-newer"));

    // The next check names this version as the server's release: still nothing to install, by
    // mouse or keyboard.
    offer(QStringLiteral("1.0.0"));
    test::finish(manager->checkForUpdates());
    // The check takes the manager out of the failed state, so the text changes from the refused
    // archive's message to the general one.
    ASSERT_EQ(manager->state(), State::idle);
    ASSERT_TRUE(harness->laidOut());
    EXPECT_EQ(
        text(QStringLiteral("noNewerReleaseText")), QStringLiteral("No newer version is available to install yet."));
    EXPECT_FALSE(shown("updateNowButton"));
    // Counted before the input and compared afterwards, because the first attempt has already made
    // requests to this path.
    const std::size_t downloads = requestsTo(production, test::downloadPath);
    // Tries each way in: a click where the button was, the keys that press a focused control, and
    // a direct call to the model.
    ASSERT_TRUE(harness->clickItem(QStringLiteral("actionArea")));
    for (const Qt::Key key : { Qt::Key_Tab, Qt::Key_Return, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Return })
        harness->key(key);
    screen->downloadAndInstall();
    // A download starts at once when it is started at all.
    EXPECT_FALSE(manager->activeCancelToken().has_value());
    EXPECT_EQ(manager->state(), State::idle);
    EXPECT_EQ(requestsTo(production, test::downloadPath), downloads);

    // A newer release on offer brings Update Now back.
    offer(QStringLiteral("1.1.0"));
    // The same screen must recover without being opened again once a check names a newer version.
    test::finish(manager->checkForUpdates());
    ASSERT_TRUE(harness->laidOut());
    EXPECT_TRUE(shown("updateNowButton"));
    EXPECT_FALSE(shown("noNewerReleaseText"));
    EXPECT_EQ(relaunched, 0);
}

// Sends feedback from the button to the server's store. The client has an empty keyring of its
// own, so the account's sign-in brings up the link but gives the request no session.
TEST_F(UpdateViews, TheForcedScreensFeedbackSheetSendsToTheServer)
{
    account.signIn(AuthUser { .id = 7, .email = QStringLiteral("a@example.com") });
    ForceUpdateModel* screen = showForceUpdate();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(harness->clickItem(QStringLiteral("sendFeedbackLink")));
    // Lets the sheet finish opening before its button is clicked.
    QTest::qWait(250);
    // The text is set on the model's draft instead of being typed, so what is tested here is the
    // button and the sending.
    screen->feedbackDraft().setContent(QStringLiteral("The update stops at 40 %."));
    ASSERT_TRUE(harness->clickItem(QStringLiteral("submitButton")));

    // The answer comes over the real network; the draft stops submitting whether it succeeded or
    // failed, so the error is checked next.
    ASSERT_TRUE(until([&] { return !screen->feedbackDraft().isSubmitting(); }));
    EXPECT_FALSE(screen->feedbackDraft().hasSubmitError()) << screen->feedbackDraft().submitErrorText().toStdString();
    EXPECT_TRUE(screen->feedbackDraft().showConfirmation());
    // One click must give exactly one request.
    EXPECT_EQ(requestsTo(production, "/api/feedback/", "POST"), 1u);
    // The server's own console line shows that the feedback was stored and not just received. The
    // test picks no kind and adds no picture, so it is stored as a suggestion with 0 images.
    EXPECT_TRUE(production.consoleLines().contains(QStringLiteral("feedback #1 stored: suggestion, 0 images")))
        << production.consoleLines().join(u'\n').toStdString();
}

} // namespace
} // namespace korvel
