/*
 * Drives the app's window with key presses and checks that whatever is drawn over a page keeps the
 * keyboard until Escape closes it. The first test walks a table of layers: a row says how to open
 * its layer, how to read the state beneath it and how to tell that it has closed, and one loop
 * puts the rows through the same key sequence. The rows run in order and lean on what earlier ones
 * left, such as the open page or the relaunched app. The second test steps a photo viewer and a
 * video viewer to their last file and follows where the focus goes.
 */
#include "MediaRoadFixture.h"

#include "app/window/AppAlerts.h"
#include "media/edit/FakeMediaPlayback.h"
#include "media/edit/MediaPlayback.h"
#include "media/video/TestClips.h"
#include "ui/UnopenedAddressNotice.h"
#include "update/AppUpdateManager.h"
#include "worldtime/WorldTimeManager.h"

#include <QCoreApplication>

#include <functional>
#include <optional>
#include <string>

using namespace korvel;
using namespace korvel::test;

namespace {

// Korvel by the keyboard alone, with something drawn over the page: each layer owns the keys while
// it shows.
class LayerKeysRoad : public MediaRoadFixture {
protected:
    // The notice and the application version are shared by the whole process, so both are put back
    // here, where a test that stopped at a failed assertion still passes through. The version is
    // touched only if a test saved one.
    void TearDown() override
    {
        MediaRoadFixture::TearDown();
        UnopenedAddressNotice::shared().close();
        if (m_version)
            QCoreApplication::setApplicationVersion(*m_version);
    }

    // The key goes to the window and not to a chosen item, so Qt delivers it by the current focus.
    // That is what lets a key reach the page beneath if a layer fails to hold the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(window(), key, modifiers);
        step();
    }
    // May be null when nothing has the focus; ringShows and nameOf both accept that.
    QQuickItem* focused() const { return window()->activeFocusItem(); }
    // A control that the keyboard moved to: a button draws its ring, a field or the grid has the
    // focus (and draws its own).
    static bool ringShows(const QQuickItem* item)
    {
        if (!item)
            return false;
        // An item without this property gives an invalid QVariant, which is how a plain field or
        // grid is told from a button. For Qt's own controls visualFocus is true only when the
        // focus came by a keyboard reason, so having the focus is not enough for them.
        const QVariant visual = item->property("visualFocus");
        return visual.isValid() ? visual.toBool() : item->hasActiveFocus();
    }
    // Falls back to the class name so that a failure message can still point at an unnamed item.
    // The tests also compare the result with expected object names.
    static std::string nameOf(const QQuickItem* item)
    {
        if (!item)
            return "nothing";
        return (
            item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName())
            .toStdString();
    }
    // The control given the focus as Tab would have given it, then Space on it, as a person opens a
    // layer from the keyboard.
    QQuickItem* pressFromKeyboard(const char* name)
    {
        // Filled in by the wait's condition, which looks the item up again on each try, so it is
        // not null once the wait succeeds. A null return means that the control never showed;
        // otherwise the caller keeps the pointer to check that the focus comes back to this same
        // item.
        QQuickItem* control = nullptr;
        if (!runUntil([&] { return (control = item(name)) != nullptr && shows(name); }, 20000))
            return nullptr;
        settleAnimations(250);
        // The Tab reason matters: with another reason a button can have the focus without drawing
        // its ring, and the ring is checked after the layer closes.
        control->forceActiveFocus(Qt::TabFocusReason);
        press(Qt::Key_Space);
        return control;
    }
    // "From Files" from the keyboard, with these files chosen in the importer.
    QQuickItem* importFromKeyboard(const QString& path)
    {
        // The import buttons can be disabled for a while, and Space on a disabled button would
        // open nothing.
        if (!runUntil([&] { return browser() && browser()->importButtonsEnabled(); }))
            return nullptr;
        QQuickItem* opener = pressFromKeyboard("fromFilesButton");
        QFileDialog* dialog = nullptr;
        // The order of the two tests matters: without an opener there is no dialog to wait for.
        // Past this line the dialog pointer has been set by the condition and can be dereferenced.
        if (!opener || !runUntil([&] { return (dialog = shownFileDialog()) != nullptr; }, 20000))
            return nullptr;
        typeFileNames(*dialog, { path });
        // Open is pressed only once the dialog reports the typed path as its choice, so the import
        // cannot start with an earlier or empty selection.
        if (!runUntil([&] { return choiceIs(*dialog, { path }); }, 20000) || !pressOpen(*dialog))
            return nullptr;
        return opener;
    }

    // The version to restore, held only after the forced-update row has replaced it.
    std::optional<QString> m_version;
};

// Rows are filled by position, so the order of the fields is part of the table's format. The last
// three have defaults and can be left off; a row that needs only takesKeys must still spell out
// keys and an empty afterwards before it.
struct Layer {
    const char* name;
    // Brings the layer up from the keyboard; the control that opened it.
    std::function<QQuickItem*()> open;
    // The layer, once it shows.
    const char* layer;
    // What lies beneath, which no key given to the layer may change.
    std::function<QString()> beneath;
    // Whether the layer has gone after Escape.
    std::function<bool()> closed;
    // Keys pressed on the layer as it opened: they reach nothing beneath.
    QList<Qt::Key> keys = { Qt::Key_Space };
    // More keys once the layer has gone and the focus is back.
    std::function<void()> afterwards = {};
    // The control inside the layer that has the keys as it opens, where one must.
    const char* takesKeys = nullptr;
};

} // namespace

// Every layer drawn over a page holds the keyboard: Tab and Shift+Tab go round its own controls and
// never reach what it covers, Return reaches nothing beneath, Escape closes it, and the focus comes
// back to the control that opened it with its ring.
TEST_F(LayerKeysRoad, EveryLayerHoldsTheKeyboard)
{
    ASSERT_TRUE(QDir().mkpath(volumePath() + QStringLiteral("/photo")));
    for (const char* name : { "a.jpg", "b.jpg" }) {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(QColor(0x40, 0x90, 0x30));
        ASSERT_TRUE(picture.save(volumePath() + QStringLiteral("/photo/") + QLatin1StringView(name), "JPEG"));
    }
    // Follows the latest player the factory made and turns null by itself when that player is
    // destroyed, since the app owns it. The video editor's row uses it to know that the editor has
    // created its player.
    QPointer<FakeMediaPlayback> player;
    ScopedPlaybackFactory players([&] {
        auto made = std::make_unique<FakeMediaPlayback>();
        player = made.get();
        return made;
    });
    // The clip and the broken picture lie in the home folder and not on the volume, because they
    // are to come in through the file dialog.
    const QString clip = home.path() + QStringLiteral("/Pictures/walk.mp4");
    ASSERT_TRUE(makeClip(clip, { QStringLiteral("testsrc=size=320x240:rate=10:duration=1") },
        { QStringLiteral("-c:v"), QStringLiteral("mpeg4") }));
    start(QStringLiteral("3.0.0"));
    // Bound to the session of the app started above. The rows that follow the relaunch read the
    // update manager through app instead of using this reference or cityNames.
    WorldTimeManager& cities = app->session()->worldTimeManager();
    const auto cityNames = [&] {
        QStringList names;
        for (const WorldCity& city : cities.cities())
            names << city.englishName;
        return names.join(u',');
    };
    const QString broken = home.path() + QStringLiteral("/Pictures/broken.jpg");
    {
        // The inner block closes the file, and so flushes it, before an import reads it. The .jpg
        // name with text inside gives a file that can be chosen as a picture but not decoded.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    // Packs what a stray key could change into one string to compare: the screen's number, the
    // names in the photo folder joined by commas, and 1 or 0 for a running import. Without a
    // browser it is empty.
    const auto mediaState = [&] {
        return browser() ? QString::number(int(browser()->screen())) + u' '
                + filesOnVolume(QStringLiteral("photo")).join(u',') + u' ' + QString::number(browser()->isImporting())
                         : QString();
    };

    // The lambdas capture by reference, so they see the current app and player when they run, not
    // those of the moment the table was built.
    const Layer layers[] = {
        { "the sign-out dialog", [&] { return pressFromKeyboard("signOutKeyArea"); }, "logoutConfirmLayer",
            [&] { return QString::number(app->authManager().isAuthenticated()); },
            [&] { return !shows("logoutConfirmLayer"); } },
        { "World Time's suggestion list",
            [&]() -> QQuickItem* {
                // This row also leaves the World Time page open for the next two, which look for
                // their controls without opening a page.
                if (!openPage("worldTime") || !runUntil([&] { return shows("searchField"); }))
                    return nullptr;
                QQuickItem* field = item("searchField");
                field->forceActiveFocus(Qt::TabFocusReason);
                for (const char c : std::string("ber"))
                    QTest::keyClick(window(), c);
                return runUntil([&] { return shows("suggestionPanel"); }) ? field : nullptr;
            },
            "searchSection", cityNames,
            [&] {
                // Closing is judged by the suggestion panel, as the layer named in this row is the
                // section that also holds the field. The text must survive Escape: the loop's
                // Space may turn "ber" into "ber ", and trimming makes both equal, while a cleared
                // field fails.
                return !shows("suggestionPanel")
                    && item("searchField")->property("text").toString().trimmed() == u"ber";
            } },
        { "the notice of a settings program that would not open",
            [&]() -> QQuickItem* {
                // Brings about the state in which the page offers its button to open the settings.
                cities.setLocationServicesDenied(true);
                const QByteArray path = qgetenv("PATH");
                // With PATH pointing at a folder this test does not create, no program can be
                // found by name. The old value returns right after the key press, with no early
                // return between, so later rows and the rest of the process keep their PATH.
                qputenv("PATH", QFile::encodeName(home.path() + QStringLiteral("/no-programs")));
                QQuickItem* opener = pressFromKeyboard("openSettingsKeyArea");
                qputenv("PATH", path);
                return runUntil([&] { return shows("unopenedAddressLayer"); }) ? opener : nullptr;
            },
            "unopenedAddressLayer", cityNames, [&] { return !shows("unopenedAddressLayer"); } },
        { "the refused quit's notice",
            [&]() -> QQuickItem* {
                // No control opens this notice, so the search field stands in as the opener: it
                // has the focus when the alert appears and must have it again afterwards.
                QQuickItem* opener = item("searchField");
                opener->forceActiveFocus(Qt::TabFocusReason);
                app->alerts().show(QStringLiteral("A device update or recovery is in progress."),
                    QStringLiteral("Please wait until it finishes."));
                return runUntil([&] { return shows("alertLayer"); }) ? opener : nullptr;
            },
            "alertLayer", cityNames, [&] { return !app->alerts().isPresented(); } },
        { "the photo preview",
            [&]() -> QQuickItem* {
                if (!openPage("photos")
                    || !runUntil([&] { return browser() && browser()->screen() == MediaScreen::listing; }))
                    return nullptr;
                if (!runUntil([&] { return shows("grid"); }))
                    return nullptr;
                settleAnimations(250);
                QQuickItem* grid = item("grid");
                grid->forceActiveFocus(Qt::TabFocusReason);
                // Return on the grid opens the preview. The row therefore sends Return again once
                // the preview shows, to prove that the grid beneath no longer gets it.
                press(Qt::Key_Return);
                return runUntil([&] { return shows("previewHost"); }) ? grid : nullptr;
            },
            "previewLayer", mediaState, [&] { return !shows("previewLayer"); }, { Qt::Key_Space, Qt::Key_Return } },
        { "the crop editor",
            [&]() -> QQuickItem* {
                if (!openPage("photos")
                    || !runUntil([&] { return browser() && browser()->screen() == MediaScreen::listing; }))
                    return nullptr;
                // The opener is the import button pressed before the file dialog, so the focus has
                // to return there after both the dialog and the editor have gone.
                QQuickItem* opener = importFromKeyboard(userPhoto(QStringLiteral("sun.jpg")).toLocalFile());
                return runUntil([&] { return shows("cropEditorHost"); }) ? opener : nullptr;
            },
            "cropEditorLayer", mediaState, [&] { return !shows("cropEditorLayer"); }, { Qt::Key_Space }, {},
            "cropArea" },
        { "the video editor",
            [&]() -> QQuickItem* {
                if (!openPage("videos")
                    || !runUntil([&] { return browser() && browser()->screen() == MediaScreen::listing; }))
                    return nullptr;
                QQuickItem* opener = importFromKeyboard(clip);
                // Waits for the player as well as the editor, because the host can show before the
                // player exists.
                return runUntil([&] { return shows("cropEditorHost") && player; }) ? opener : nullptr;
            },
            "cropEditorLayer", mediaState, [&] { return !shows("cropEditorLayer"); }, { Qt::Key_Space }, {},
            "cropArea" },
        { "Import Failed",
            [&]() -> QQuickItem* {
                if (!openPage("photos")
                    || !runUntil([&] { return browser() && browser()->screen() == MediaScreen::listing; }))
                    return nullptr;
                QQuickItem* opener = importFromKeyboard(broken);
                return runUntil([&] { return shows("importFailedLayer"); }) ? opener : nullptr;
            },
            "importFailedLayer", mediaState, [&] { return !shows("importFailedLayer"); } },
        { "the forced-update screen's feedback sheet",
            [&]() -> QQuickItem* {
                // Korvel 1.0.0 started again while the server requires 1.1.0.
                coordinator.setOnMediaPage(false);
                // The storage worker has to stop before the app is closed and launched again. Off
                // the media page and with the window hidden, the coordinator is expected to let it
                // go; the wait confirms that it did.
                coordinator.setWindowVisible(false);
                if (!runUntil([&] { return !coordinator.isWorkerRunning(); }, 20000))
                    return nullptr;
                closeApp();
                signedInEarlier(QStringLiteral("bo@example.com"), QStringLiteral("bo-secret-1"));
                // Saved before it is overwritten, so that TearDown can restore it. The new version
                // must be in place before the launch: 1.0.0 is below the offered minimum of 1.1.0,
                // which is what brings up the forced-update screen.
                m_version = QCoreApplication::applicationVersion();
                QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
                server->appRelease().offer(maker::AppRelease::Offer { .version = QStringLiteral("1.1.0"),
                    .releaseNotes = QStringLiteral("Clearer clocks."),
                    .forceUpdate = true,
                    .minimumVersion = QStringLiteral("1.1.0") });
                AppOptions options;
                options.simulatedFirmware = QStringLiteral("3.0.0");
                // The relaunched app is a new object, so it has to be given the fixture's
                // coordinator again.
                launch(options, [&](SimulatedDevice&) { app->useStorageCoordinator(coordinator); });
                if (!app || !runUntil([&] { return shows("forceUpdateLayer") && shows("updateNowButton"); }))
                    return nullptr;
                QQuickItem* opener = pressFromKeyboard("sendFeedbackLink");
                return runUntil([&] { return shows("feedbackSheet"); }) ? opener : nullptr;
            },
            "feedbackSheet", [&] { return QString::number(int(app->updateManager().state())); },
            [&] { return !shows("feedbackSheet"); } },
        { "the forced-update screen's notice of a browser that would not open",
            [&]() -> QQuickItem* {
                // Needs the forced-update screen that the row before left showing, so this row
                // cannot run alone or earlier.
                QQuickItem* opener = pressFromKeyboard("downloadInstallerLink");
                return runUntil([&] { return shows("unopenedAddressLayer"); }) ? opener : nullptr;
            },
            "unopenedAddressLayer", [&] { return QString::number(int(app->updateManager().state())); },
            [&] { return !shows("unopenedAddressLayer"); }, { Qt::Key_Space },
            [&] {
                // Open again from the link that has the focus back: Return closes the notice and
                // installs nothing.
                press(Qt::Key_Space);
                // A failed ASSERT here returns from this lambda only. It can be used because the
                // lambda returns nothing; the open functions return a pointer and report failure
                // as null instead.
                ASSERT_TRUE(runUntil([&] { return shows("unopenedAddressLayer"); }));
                settleAnimations(250);
                press(Qt::Key_Return);
                ASSERT_TRUE(runUntil([&] { return !shows("unopenedAddressLayer"); }));
                // Lets outstanding requests finish first, so an install started by the Return
                // would have had time to show in the state.
                settleRequests();
                EXPECT_EQ(app->updateManager().state(), AppUpdateManager::State::available);
            } },
    };

    for (const Layer& layer : layers) {
        SCOPED_TRACE(layer.name);
        QQuickItem* opener = layer.open();
        // Ends the whole test and not just this row, as later rows build on the state this one
        // leaves.
        ASSERT_NE(opener, nullptr);
        ASSERT_TRUE(runUntil([&] { return shows(layer.layer); }));
        settleAnimations(250);
        QQuickItem* over = item(layer.layer);
        // Read after the layer has opened, since opening may itself change the state; from here on
        // it has to stay the same.
        const QString before = layer.beneath();
        // The layer itself counts as inside, as does any item below it in the item tree. No focus
        // at all counts as outside.
        const auto inside = [&](QQuickItem* focus) { return focus && (focus == over || over->isAncestorOf(focus)); };
        EXPECT_TRUE(inside(focused())) << "the layer has the keyboard, not " << nameOf(focused());
        if (layer.takesKeys) {
            EXPECT_EQ(nameOf(focused()), layer.takesKeys);
        }

        // Keys on the layer as it opened, before Tab has brought the focus to one of its buttons.
        for (const Qt::Key key : layer.keys)
            press(key);
        EXPECT_EQ(layer.beneath(), before) << "a key reached what the layer covers";
        // The keys sent on opening must not have closed the layer either, or the Tab checks below
        // would run on the bare page.
        ASSERT_TRUE(shows(layer.layer));

        QStringList stops;
        // Six presses go round a layer with fewer than six stops at least once: with two buttons
        // that is three full rounds, so the wrap from last to first is tested too. The names
        // collected serve only the failure message below.
        for (int i = 0; i < 6; ++i) {
            press(Qt::Key_Tab);
            EXPECT_TRUE(inside(focused())) << "Tab reached " << nameOf(focused()) << " beneath";
            stops << QString::fromStdString(nameOf(focused()));
        }
        for (int i = 0; i < 6; ++i) {
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_TRUE(inside(focused())) << "Shift+Tab reached " << nameOf(focused()) << " beneath";
        }
        EXPECT_EQ(layer.beneath(), before) << "Tab went " << stops.join(u',').toStdString();

        press(Qt::Key_Escape);
        ASSERT_TRUE(runUntil([&] { return layer.closed(); })) << "Escape did not close it";
        settleAnimations(250);
        // Compares pointers, so the very item that opened the layer must have survived and
        // regained the focus; a new one with the same name would fail.
        EXPECT_EQ(focused(), opener) << nameOf(focused()) << " has the focus, not " << nameOf(opener);
        EXPECT_TRUE(ringShows(focused())) << nameOf(focused()) << " shows no ring";
        EXPECT_EQ(layer.beneath(), before);
        if (layer.afterwards)
            layer.afterwards();
    }
}

// The viewers' step buttons pressed from the keyboard to the last file: the button goes dim and
// the focus it had stays in the viewer, on a control that shows its ring, so the arrow keys,
// Escape and Tab still work without the mouse.
TEST_F(LayerKeysRoad, StepButtonsPressedToTheLastFileLeaveTheKeysInTheViewer)
{
    ASSERT_TRUE(QDir().mkpath(volumePath() + QStringLiteral("/photo")));
    ASSERT_TRUE(QDir().mkpath(volumePath() + QStringLiteral("/video")));
    for (const char* name : { "a.jpg", "b.jpg", "c.jpg" }) {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(QColor(0x40, 0x90, 0x30));
        ASSERT_TRUE(picture.save(volumePath() + QStringLiteral("/photo/") + QLatin1StringView(name), "JPEG"));
    }
    for (const char* name : { "a.avi", "b.avi" }) {
        ASSERT_TRUE(makeClip(volumePath() + QStringLiteral("/video/") + QLatin1StringView(name),
            { QStringLiteral("testsrc=size=360x360:rate=10:duration=1") },
            { QStringLiteral("-c:v"), QStringLiteral("mjpeg") }));
    }
    // This test never drives the player, so unlike the one above it keeps no pointer to it.
    ScopedPlaybackFactory players([] { return std::make_unique<FakeMediaPlayback>(); });
    start(QStringLiteral("3.0.0"));

    struct Viewer {
        const char* page;
        // Must differ between the two pages: the count is how the wait below tells this page's
        // files from those the grid still holds from the last page.
        int files;
        const char* next;
        const char* previous;
        // Where the focus goes once the next button has gone dim.
        const char* thenFocused;
        bool stepsByArrows;
    };
    const Viewer viewers[] = {
        { "photos", 3, "previewNextButtonKeyArea", "previewPreviousButtonKeyArea", "previewPreviousButtonKeyArea",
            true },
        { "videos", 2, "videoPreviewNextButtonKeyArea", "videoPreviewPreviousButtonKeyArea",
            "videoPreviewPlayButtonKeyArea", false },
    };
    for (const Viewer& viewer : viewers) {
        SCOPED_TRACE(viewer.page);
        openMediaPage(viewer.page);
        // The grid shows this page's files (it keeps the last page's until it has them).
        const auto cells = [&] {
            // The count comes from the controller on the grid's parent. Without a controller the
            // result is -1, which matches no expected count, so the wait goes on.
            QObject* grid = item("grid")->parentItem()->property("controller").value<QObject*>();
            return grid ? grid->property("count").toInt() : -1;
        };
        ASSERT_TRUE(runUntil([&] { return shows("grid") && cells() == viewer.files; }));
        settleAnimations(250);
        item("grid")->forceActiveFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        ASSERT_TRUE(runUntil([&] { return shows("previewHost") && shows(viewer.next); }));
        settleAnimations(250);
        QQuickItem* over = item("previewLayer");
        // Looks up the view and its model afresh on each call, as stepping may replace them. If
        // either is missing the name is empty.
        const auto shownName = [&] {
            QObject* view = item("previewHost")->property("item").value<QObject*>();
            QObject* model = view ? view->property("model").value<QObject*>() : nullptr;
            return model ? model->property("fileName").toString() : QString();
        };
        const QString first = shownName();

        // Next, from the keyboard, until it can step no further.
        item(viewer.next)->forceActiveFocus(Qt::TabFocusReason);
        // The button's own state ends the loop. With three photos, opened on the first, two
        // presses reach the last; with two videos, one does. The limit of three stops a button
        // that never goes dim, and the assertion after the loop then fails.
        for (int i = 0; i < 3 && item(viewer.next)->isEnabled(); ++i) {
            const QString before = shownName();
            press(Qt::Key_Space);
            ASSERT_TRUE(runUntil([&] { return shownName() != before; })) << "Space on next did not step";
        }
        ASSERT_FALSE(item(viewer.next)->isEnabled()) << "still at " << shownName().toStdString();
        const QString last = shownName();
        // Catches a next button that was dim from the start: the loop would then not have run at
        // all, and the focus checks would prove nothing.
        EXPECT_NE(last, first);
        // Waited for and not checked at once, as the focus may move a little after the button goes
        // dim.
        ASSERT_TRUE(runUntil([&] {
            return focused() && focused()->objectName() == QLatin1StringView(viewer.thenFocused);
        })) << nameOf(focused())
            << " has the focus";
        EXPECT_TRUE(ringShows(focused()));
        EXPECT_TRUE(over->isAncestorOf(focused()));

        // Shift+Tab goes round the viewer to the previous button, which steps back; the picture
        // viewer's arrow keys step too; Escape still closes.
        for (int i = 0; i < 6 && nameOf(focused()) != viewer.previous; ++i) {
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_TRUE(over->isAncestorOf(focused())) << "Shift+Tab reached " << nameOf(focused()) << " beneath";
        }
        ASSERT_EQ(nameOf(focused()), viewer.previous);
        press(Qt::Key_Space);
        EXPECT_TRUE(runUntil([&] { return shownName() != last; })) << "Space on previous did not step back";
        if (viewer.stepsByArrows) {
            // For the photos, Space went back from the third file to the second, so Right has to
            // bring the third again. The focus is on the previous button at that moment, which
            // shows that arrows work from a button as well.
            press(Qt::Key_Right);
            EXPECT_TRUE(runUntil([&] { return shownName() == last; })) << "Right did not step";
        }
        press(Qt::Key_Escape);
        // The viewer has to be gone before the next round opens its page and gives the focus to
        // the grid.
        ASSERT_TRUE(runUntil([&] { return !shows("previewLayer"); }));
    }
}
