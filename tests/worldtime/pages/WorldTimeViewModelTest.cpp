#include "worldtime/pages/WorldTimeViewModel.h"

#include "support/QuickHarness.h"
#include "support/SimulatedDeviceFixture.h"
#include "ui/UnopenedAddressNotice.h"
#include "worldtime/CityDatabase.h"
#include "worldtime/WorldTimeManager.h"
#include "worldtime/pages/ThemeViewModel.h"

#include <QDir>
#include <QQuickItem>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;
using namespace std::chrono_literals;

namespace {

// The page over the simulated device and a manager on the built city database, on a clock that
// starts at 12:00:30.
class WorldTimePageTest : public SimulatedDeviceFixture {
protected:
    WorldTimePageTest()
        : SimulatedDeviceFixture(QDateTime(QDate(2026, 1, 1), QTime(12, 0, 30), Qt::UTC))
    {
    }

    void SetUp() override
    {
        makeDevice(volume.path(), QStringLiteral("3.0.0"));
        connectHID();
        ASSERT_TRUE(waitForPairing());
        WorldTimeManager::Services services;
        services.database = &db;
        services.settings = [path = settingsDir.filePath(QStringLiteral("s.ini"))] {
            return std::make_unique<QSettings>(path, QSettings::IniFormat);
        };
        services.computerTimeZone = [] { return QByteArray("Europe/Paris"); };
        manager = std::make_unique<WorldTimeManager>(services);
        page.setManager(manager.get());
        page.setHidManager(hid.get());
        page.setLanguageSource([] { return QStringLiteral("en"); });
        page.setNetworkMonitor(new NetworkMonitor([this] { return online; }, &page));
        page.appear();
    }

    void addCities(const QStringList& names)
    {
        for (const QString& name : names) {
            manager->updateSearch(name);
            ASSERT_FALSE(manager->suggestions().isEmpty()) << name.toStdString();
            page.chooseSuggestion(0);
            clock.settle();
        }
    }
    QStringList listed() const
    {
        QStringList names;
        for (const WorldCity& c : manager->cities())
            names.append(c.englishName);
        return names;
    }
    QString idOf(int row) const { return manager->cities()[row].id.toString(QUuid::WithoutBraces); }

    QTemporaryDir settingsDir;
    CityDatabase db { QStringLiteral(KORVEL_CITY_DATABASE) };
    std::unique_ptr<WorldTimeManager> manager;
    bool online = true;
    WorldTimeViewModel page;
};

} // namespace

TEST_F(WorldTimePageTest, SearchFieldErrorsAndLimit)
{
    // Return with nothing offered keeps the text and shows the message; typing clears it.
    page.setSearchText(QStringLiteral("q"));
    page.submit();
    clock.settle();
    EXPECT_EQ(page.searchText(), QStringLiteral("q"));
    EXPECT_EQ(page.errorText(), QStringLiteral("Location not found."));
    page.setSearchText(QStringLiteral("tok"));
    EXPECT_TRUE(page.errorText().isEmpty());
    ASSERT_TRUE(page.showSuggestions());
    EXPECT_EQ(page.suggestionModel()->data(page.suggestionModel()->index(0, 0), SuggestionListModel::titleRole),
        QStringLiteral("Tokyo · Tokyo"));

    // Return adds the first suggestion and empties the field.
    page.submit();
    clock.settle();
    EXPECT_TRUE(page.searchText().isEmpty());
    EXPECT_EQ(listed(), (QStringList { "Paris", "Tokyo" }));

    // A click empties the field first; the choice's message stays.
    page.setSearchText(QStringLiteral("tok"));
    page.chooseSuggestion(0);
    clock.settle();
    EXPECT_TRUE(page.searchText().isEmpty());
    EXPECT_EQ(page.errorText(), QStringLiteral("Tokyo is already in your list."));

    addCities({ "London", "Cairo", "Lima", "Oslo" });
    EXPECT_TRUE(page.isLimitReached());
    page.deleteCity(idOf(5));
    EXPECT_FALSE(page.isLimitReached());

    page.setSearchText(QStringLiteral("lon"));
    page.clear();
    EXPECT_TRUE(page.searchText().isEmpty());
    EXPECT_FALSE(page.showSuggestions());
}

TEST_F(WorldTimePageTest, NetworkBannerAndMinute)
{
    online = false;
    page.tryAgain();
    EXPECT_FALSE(page.isNetworkAvailable());
    const QStringList before = listed();
    online = true;
    page.tryAgain();
    EXPECT_TRUE(page.isNetworkAvailable());
    EXPECT_EQ(listed(), before);

    // Without a location service the banner shows once the page recomputes it.
    EXPECT_TRUE(page.showLocationBanner());
    manager->setLocationServicesDenied(false);
    page.applicationBecameActive();
    EXPECT_TRUE(page.showLocationBanner());

    // The texts change exactly at the next minute boundary (12:01:00), not before.
    const QString time = page.featuredTime();
    clock.advance(29s);
    EXPECT_EQ(page.featuredTime(), time);
    clock.advance(1s);
    EXPECT_NE(page.featuredTime(), time);
}

TEST_F(WorldTimePageTest, DragReordersAndAlwaysEnds)
{
    addCities({ "Tokyo", "London", "Cairo" });
    struct Case {
        int from;
        int to;
        QStringList order;
    };
    const Case cases[] = {
        { 0, 2, { "Tokyo", "London", "Paris", "Cairo" } }, // from < to: placed after the target
        { 3, 0, { "Cairo", "Tokyo", "London", "Paris" } },
    };
    for (const Case& c : cases) {
        page.dragStarted(idOf(c.from));
        EXPECT_EQ(page.draggingCityId(), idOf(c.from));
        page.dragEntered(idOf(c.to));
        EXPECT_EQ(listed(), c.order);
        page.dragEnded();
        EXPECT_TRUE(page.draggingCityId().isEmpty());
    }
    // Entering a row without a drag, or the dragged row itself, moves nothing.
    const QStringList order = listed();
    page.dragEntered(idOf(1));
    page.dragStarted(idOf(1));
    page.dragEntered(idOf(1));
    page.dragEnded();
    EXPECT_EQ(listed(), order);
}

TEST_F(WorldTimePageTest, EveryStateLoadsWithoutWarnings)
{
    QuickHarness harness(QSize(1000, 700));
    ASSERT_TRUE(harness.show("import Korvel.WorldTime\nWorldTimeView {}\n",
        { { QStringLiteral("worldTimeManager"), QVariant::fromValue(manager.get()) },
            { QStringLiteral("hidManager"), QVariant::fromValue(hid.get()) } }))
        << harness.qml.warnings.join(u'\n').toStdString();
    auto* model = harness.root->property("model").value<WorldTimeViewModel*>();
    ASSERT_NE(model, nullptr);
    model->setSearchText(QStringLiteral("tok"));
    clock.settle();
    EXPECT_TRUE(findItem(harness.root.get(), QStringLiteral("suggestionPanel"))->isVisible());
    model->chooseSuggestion(0);
    clock.settle();
    model->setSearchText(QStringLiteral("tok"));
    model->submit();
    clock.settle();
    EXPECT_TRUE(findItem(harness.root.get(), QStringLiteral("errorLine"))->isVisible());
    addCities({ "London", "Cairo", "Lima", "Oslo" });
    EXPECT_TRUE(findItem(harness.root.get(), QStringLiteral("limitText"))->isVisible());
    device->unplug();
    clock.advance(5s);
    EXPECT_TRUE(findItem(harness.root.get(), QStringLiteral("noDevice"))->isVisible());

    QuickHarness theme(QSize(1000, 700));
    device->plugIn();
    for (int i = 0; i < 50 && !hid->postPairingDone(); ++i)
        clock.advance(100ms);
    ASSERT_TRUE(theme.show("import Korvel.WorldTime\nThemeView {}\n",
        { { QStringLiteral("hidManager"), QVariant::fromValue(hid.get()) } }))
        << theme.qml.warnings.join(u'\n').toStdString();
    auto* themeModel = theme.root->property("model").value<ThemeViewModel*>();
    ASSERT_NE(themeModel, nullptr);
    themeModel->select(3);
    themeModel->saveTheme();
    clock.advance(500ms);
    EXPECT_TRUE(findItem(theme.root.get(), QStringLiteral("savedNotice"))->isVisible());
    QCoreApplication::processEvents();
    EXPECT_TRUE(harness.qml.warnings.isEmpty()) << harness.qml.warnings.join(u'\n').toStdString();
    EXPECT_TRUE(theme.qml.warnings.isEmpty()) << theme.qml.warnings.join(u'\n').toStdString();
}

namespace {

// The page in a window, used with the keyboard alone.
class WorldTimeKeysTest : public WorldTimePageTest {
protected:
    void SetUp() override
    {
        WorldTimePageTest::SetUp();
        harness = std::make_unique<QuickHarness>(QSize(1000, 900));
        ASSERT_TRUE(harness->show("import Korvel.WorldTime\nWorldTimeView {}\n",
            { { QStringLiteral("worldTimeManager"), QVariant::fromValue(manager.get()) },
                { QStringLiteral("hidManager"), QVariant::fromValue(hid.get()) } }))
            << harness->qml.warnings.join(u'\n').toStdString();
        view = harness->root->property("model").value<WorldTimeViewModel*>();
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        UnopenedAddressNotice::shared().close();
        EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
        harness.reset();
    }

    QString focused() const
    {
        QQuickItem* item = harness->window.activeFocusItem();
        return item ? item->objectName() : QString();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(&harness->window, key, modifiers);
        clock.settle();
    }
    void type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(&harness->window, *c);
        clock.settle();
    }
    // Tab until the named item has the keyboard; the names it passed on the way, that one last.
    QStringList tabTo(const QString& name)
    {
        QStringList passed;
        for (int i = 0; i < 30 && focused() != name; ++i) {
            press(Qt::Key_Tab);
            passed << focused();
        }
        return passed;
    }
    QString rowName(int row) const { return QStringLiteral("cityRow_") + idOf(row); }
    QQuickItem* item(const QString& name) const { return findItem(harness->root.get(), name); }

    std::unique_ptr<QuickHarness> harness;
    WorldTimeViewModel* view = nullptr;
};

} // namespace

// Up and Down in the search field move over the suggestions and Return adds the one reached; the
// clear control is reached by Tab and gives the keyboard back to the field.
TEST_F(WorldTimeKeysTest, SuggestionsAnswerTheArrowsAndReturnAddsTheOneReached)
{
    const QStringList passed = tabTo(QStringLiteral("searchField"));
    ASSERT_EQ(focused(), QStringLiteral("searchField")) << passed.join(u',').toStdString();
    EXPECT_EQ(passed.first(), QStringLiteral("openSettingsKeyArea")) << "the banner's button comes first";
    type("to");
    ASSERT_TRUE(view->showSuggestions());
    const QList<SearchSuggestion> offered = manager->suggestions();
    ASSERT_GE(offered.size(), 3);

    struct Step {
        Qt::Key key;
        int highlighted;
    };
    const Step steps[] = {
        { Qt::Key_Down, 0 },
        { Qt::Key_Down, 1 },
        { Qt::Key_Down, 2 },
        { Qt::Key_Up, 1 },
        { Qt::Key_Up, 0 },
        { Qt::Key_Up, -1 }, // back in the field
        { Qt::Key_Up, -1 },
        { Qt::Key_Down, 0 },
        { Qt::Key_Down, 1 },
    };
    for (const Step& s : steps) {
        press(s.key);
        EXPECT_EQ(view->highlightedSuggestion(), s.highlighted);
    }
    for (int i = 0; i < offered.size() + 2; ++i)
        press(Qt::Key_Down);
    EXPECT_EQ(view->highlightedSuggestion(), offered.size() - 1) << "Down stops at the last row";
    for (int i = 0; i < offered.size() - 2; ++i)
        press(Qt::Key_Up);
    ASSERT_EQ(view->highlightedSuggestion(), 1);

    const qsizetype before = manager->cities().size();
    press(Qt::Key_Return);
    ASSERT_EQ(manager->cities().size(), before + 1);
    EXPECT_EQ(manager->cities().last().englishName, offered[1].title.section(QStringLiteral(" · "), 1));
    EXPECT_TRUE(view->searchText().isEmpty());
    EXPECT_EQ(view->highlightedSuggestion(), -1);
    EXPECT_EQ(focused(), QStringLiteral("searchField"));

    // New suggestions start without a highlight: Return adds the first, as before.
    type("cair");
    ASSERT_TRUE(view->showSuggestions());
    const QString first = manager->suggestions().first().title.section(QStringLiteral(" · "), 1);
    press(Qt::Key_Return);
    EXPECT_EQ(manager->cities().last().englishName, first);

    type("lon");
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("clearSearchKeyArea"));
    EXPECT_TRUE(harness->window.activeFocusItem()->property("visualFocus").toBool());
    press(Qt::Key_Space);
    EXPECT_TRUE(view->searchText().isEmpty());
    EXPECT_FALSE(view->showSuggestions());
    EXPECT_EQ(focused(), QStringLiteral("searchField"));
}

// The suggestion list drawn over the city rows holds the keyboard while it shows: Tab goes round
// the field and its clear control, never to a row beneath (where Space would delete a city the
// user cannot see). Escape puts the list away and leaves the text; Down or more typing brings it
// back, and only with the list away does Tab go on to the rows.
TEST_F(WorldTimeKeysTest, TheSuggestionListHoldsTheKeysUntilEscapePutsItAway)
{
    addCities({ QStringLiteral("Tokyo"), QStringLiteral("Cairo") });
    const QStringList cities = listed();
    ASSERT_EQ(tabTo(QStringLiteral("searchField")).last(), QStringLiteral("searchField"));
    type("ber");
    ASSERT_TRUE(view->showSuggestions());
    const QStringList section { QStringLiteral("searchField"), QStringLiteral("clearSearchKeyArea") };
    for (int i = 0; i < 5; ++i) {
        press(Qt::Key_Tab);
        EXPECT_TRUE(section.contains(focused())) << "Tab reached " << focused().toStdString();
    }
    for (int i = 0; i < 5; ++i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(section.contains(focused())) << "Shift+Tab reached " << focused().toStdString();
    }
    ASSERT_EQ(focused(), QStringLiteral("searchField"));
    press(Qt::Key_Space);
    EXPECT_EQ(listed(), cities);
    EXPECT_EQ(view->searchText(), QStringLiteral("ber "));
    EXPECT_TRUE(view->showSuggestions());

    struct Step {
        const char* what;
        std::function<void()> keys;
        bool shown;
    };
    const Step steps[] = {
        { "Escape in the field", [&] { press(Qt::Key_Escape); }, false },
        { "Down", [&] { press(Qt::Key_Down); }, true },
        { "Escape on the clear control",
            [&] {
                press(Qt::Key_Tab);
                ASSERT_EQ(focused(), QStringLiteral("clearSearchKeyArea"));
                press(Qt::Key_Escape);
                press(Qt::Key_Backtab, Qt::ShiftModifier);
            },
            false },
        { "typing",
            [&] {
                press(Qt::Key_Backspace);
                type("l");
            },
            true },
        { "Escape again", [&] { press(Qt::Key_Escape); }, false },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.keys();
        EXPECT_EQ(view->showSuggestions(), step.shown);
        EXPECT_EQ(item(QStringLiteral("suggestionPanel"))->isVisible(), step.shown);
        EXPECT_TRUE(view->searchText().startsWith(QStringLiteral("ber"))) << view->searchText().toStdString();
        EXPECT_EQ(focused(), QStringLiteral("searchField"));
    }
    EXPECT_EQ(listed(), cities);

    // With the list away Tab goes on to the rows; a list that arrives then stays away.
    const QStringList passed = tabTo(rowName(0));
    ASSERT_EQ(focused(), rowName(0)) << passed.join(u',').toStdString();
    manager->updateSearch(QStringLiteral("berl"));
    EXPECT_FALSE(view->showSuggestions());
    EXPECT_EQ(focused(), rowName(0));
}

// The keyboard's suggestion and the one under the pointer never look alike: the pointer lightens
// its row, the keyboard's wears the ring.
TEST_F(WorldTimeKeysTest, OneSuggestionLooksChosen)
{
    ASSERT_EQ(tabTo(QStringLiteral("searchField")).last(), QStringLiteral("searchField"));
    type("to");
    ASSERT_TRUE(view->showSuggestions());
    QList<QQuickItem*> rows;
    const std::function<void(QQuickItem*)> collect = [&](QQuickItem* at) {
        for (QQuickItem* child : at->childItems()) {
            if (child->property("highlighted").isValid() && child->property("title").isValid())
                rows << child;
            else
                collect(child);
        }
    };
    collect(item(QStringLiteral("suggestionPanel")));
    ASSERT_GE(rows.size(), 3);
    const auto look = [](QQuickItem* row) {
        QQuickItem* ring = findItem(row, QStringLiteral("suggestionRing"));
        return row->property("color").value<QColor>().name() + (ring && ring->isVisible() ? " ring" : "");
    };
    QQuickItem* hovered = rows[2];
    // The pointer comes in from outside the list, wherever the last test left it, onto the row where
    // it lies now (the list may still be laying itself out).
    QTest::mouseMove(&harness->window, QPoint(2, 2));
    int nudge = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QPointF centre
                = hovered->mapToScene(QPointF(hovered->width() / 2 + (nudge++ % 2), hovered->height() / 2));
            QTest::mouseMove(&harness->window, centre.toPoint());
            return hovered->property("hovered").toBool();
        },
        5000));
    const QString plain = look(rows[1]);

    press(Qt::Key_Down);
    ASSERT_EQ(view->highlightedSuggestion(), 0);
    EXPECT_NE(look(rows[0]), look(hovered)) << look(rows[0]).toStdString();
    EXPECT_NE(look(rows[0]), plain);
    EXPECT_NE(look(hovered), plain);
    EXPECT_EQ(look(rows[1]), plain);

    // The keyboard reaches the hovered row: it wears both, and no other row looks chosen.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(view->highlightedSuggestion(), 2);
    EXPECT_EQ(look(rows[0]), plain);
    EXPECT_EQ(look(rows[1]), plain);
    EXPECT_NE(look(hovered), plain);
}

// The sixth city replaces the field with the limit text: the keyboard goes to the list, and what is
// typed then goes nowhere, also once a city deleted from the keyboard brings the field back.
TEST_F(WorldTimeKeysTest, AtTheLimitTheHiddenFieldTakesNoTyping)
{
    addCities({ "Tokyo", "London", "Cairo", "Lima" });
    ASSERT_EQ(manager->cities().size(), 5);
    tabTo(QStringLiteral("searchField"));
    type("oslo");
    press(Qt::Key_Return);
    ASSERT_EQ(manager->cities().size(), 6);
    ASSERT_TRUE(view->isLimitReached());
    ASSERT_TRUE(harness->laidOut());
    EXPECT_TRUE(item(QStringLiteral("limitText"))->isVisible());
    EXPECT_EQ(focused(), rowName(0)) << "the keyboard goes to the list";

    type("Sydney");
    press(Qt::Key_Return);
    type("Berlin");
    EXPECT_TRUE(view->searchText().isEmpty());
    EXPECT_FALSE(view->showSuggestions());
    EXPECT_TRUE(view->errorText().isEmpty());

    // Its delete control is next; Space deletes the city and the field comes back empty.
    ASSERT_FALSE(manager->cities()[0].isResolving);
    const QUuid second = manager->cities()[1].id;
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("deleteCityKeyArea"));
    EXPECT_TRUE(harness->window.activeFocusItem()->property("visualFocus").toBool());
    press(Qt::Key_Space);
    ASSERT_EQ(manager->cities().size(), 5);
    EXPECT_FALSE(view->isLimitReached());
    ASSERT_TRUE(harness->laidOut());
    EXPECT_TRUE(item(QStringLiteral("searchField"))->isVisible());
    EXPECT_TRUE(view->searchText().isEmpty());
    EXPECT_TRUE(view->errorText().isEmpty());
    ASSERT_EQ(manager->cities()[0].id, second);
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == rowName(0); })) << "the row in its place has it";

    type("Sydney");
    EXPECT_TRUE(view->searchText().isEmpty());
    EXPECT_EQ(manager->cities().size(), 5);
}

// Alt+Up and Alt+Down on a city's row move the city a place at a time, as a drag does; the row
// keeps the keyboard and is drawn in its new place.
TEST_F(WorldTimeKeysTest, AltArrowsMoveTheFocusedCity)
{
    addCities({ "Tokyo", "London" });
    ASSERT_EQ(listed(), (QStringList { "Paris", "Tokyo", "London" }));
    const QString london = rowName(2);
    const QStringList passed = tabTo(london);
    ASSERT_EQ(focused(), london) << passed.join(u',').toStdString();
    EXPECT_TRUE(passed.contains(rowName(0)) && passed.contains(rowName(1)));

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList order;
    };
    const Step steps[] = {
        { Qt::Key_Up, Qt::AltModifier, { "Paris", "London", "Tokyo" } },
        { Qt::Key_Up, Qt::AltModifier, { "London", "Paris", "Tokyo" } },
        { Qt::Key_Up, Qt::AltModifier, { "London", "Paris", "Tokyo" } }, // first already
        { Qt::Key_Up, Qt::NoModifier, { "London", "Paris", "Tokyo" } }, // the arrow alone moves nothing
        { Qt::Key_Down, Qt::AltModifier, { "Paris", "London", "Tokyo" } },
        { Qt::Key_Down, Qt::AltModifier, { "Paris", "Tokyo", "London" } },
        { Qt::Key_Down, Qt::AltModifier, { "Paris", "Tokyo", "London" } }, // last already
    };
    for (const Step& s : steps) {
        press(s.key, s.modifiers);
        EXPECT_EQ(listed(), s.order);
        EXPECT_EQ(focused(), london);
        ASSERT_TRUE(harness->laidOut());
        // The rows are drawn in the list's order.
        QList<qreal> tops;
        for (int row = 0; row < 3; ++row)
            tops << item(rowName(row))->mapToScene(QPointF(0, 0)).y();
        EXPECT_TRUE(std::is_sorted(tops.cbegin(), tops.cend())) << s.order.join(u',').toStdString();
    }
    // The order is saved, as after a drag.
    WorldTimeManager::Services services;
    services.database = &db;
    services.settings = [path = settingsDir.filePath(QStringLiteral("s.ini"))] {
        return std::make_unique<QSettings>(path, QSettings::IniFormat);
    };
    services.computerTimeZone = [] { return QByteArray("Europe/Paris"); };
    WorldTimeManager reloaded(services);
    QStringList saved;
    for (const WorldCity& c : reloaded.cities())
        saved << c.englishName;
    EXPECT_EQ(saved, (QStringList { "Paris", "Tokyo", "London" }));
}

// In a window too low for the page, whatever Tab or Shift+Tab brings the keyboard to is scrolled
// into view: the sixth city's row and its delete control lie below the window's edge until then,
// and the page's first controls above it on the way back.
TEST_F(WorldTimeKeysTest, TheFocusedControlIsScrolledIntoView)
{
    addCities({ "Tokyo", "London", "Cairo", "Lima", "Oslo" });
    ASSERT_EQ(manager->cities().size(), 6);
    harness->window.resize(1000, 560);
    harness->root->setSize(harness->window.size());
    ASSERT_TRUE(harness->laidOut());
    QQuickItem* content = item(QStringLiteral("content"));
    ASSERT_TRUE(content);
    QQuickItem* last = item(rowName(5));
    ASSERT_TRUE(last);
    const QRectF area = content->mapRectToScene(content->boundingRect());
    ASSERT_GT(last->mapRectToScene(last->boundingRect()).bottom(), area.bottom()) << "the window is low enough";

    // The banner above the page's scrolling part is always in view.
    const auto inView = [&](QQuickItem* focus) {
        return focus && (!content->isAncestorOf(focus) || area.contains(focus->mapRectToScene(focus->boundingRect())));
    };
    const auto walk = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, const std::function<bool(QQuickItem*)>& until) {
        for (int i = 0; i < 40; ++i) {
            press(key, modifiers);
            QQuickItem* focus = harness->window.activeFocusItem();
            EXPECT_TRUE(QTest::qWaitFor([&] { return inView(focus); }))
                << focused().toStdString() << " lies outside the page's visible area";
            if (until(focus))
                return true;
        }
        return false;
    };
    // Forward to the last row's delete control.
    ASSERT_TRUE(walk(Qt::Key_Tab, Qt::NoModifier, [&](QQuickItem* focus) {
        return focus && focus->objectName() == u"deleteCityKeyArea" && last->isAncestorOf(focus);
    }));
    EXPECT_GT(content->property("contentY").toReal(), 0);
    // And back to the banner's button at the top.
    ASSERT_TRUE(walk(Qt::Key_Backtab, Qt::ShiftModifier,
        [&](QQuickItem* focus) { return focus && focus->objectName() == u"openSettingsKeyArea"; }));
    EXPECT_EQ(focused(), QStringLiteral("openSettingsKeyArea"));
}

// "Open Settings" on a desktop without a settings program says so in the window, with a log line.
TEST_F(WorldTimeKeysTest, OpenSettingsWithoutASettingsProgramSaysSo)
{
    log::Capture capture;
    ASSERT_TRUE(view->showLocationBanner());
    tabTo(QStringLiteral("openSettingsKeyArea"));
    ASSERT_EQ(focused(), QStringLiteral("openSettingsKeyArea"));
    EXPECT_FALSE(UnopenedAddressNotice::shared().isShown());
    press(Qt::Key_Space);
    ASSERT_TRUE(UnopenedAddressNotice::shared().isShown());
    EXPECT_EQ(
        UnopenedAddressNotice::shared().message(), QStringLiteral("Korvel could not open the location settings."));
    EXPECT_TRUE(UnopenedAddressNotice::shared().address().isEmpty());
    EXPECT_TRUE(capture.contains(QStringLiteral("[Desktop] the desktop did not open the location settings")))
        << capture.lines().join(u'\n').toStdString();
}
