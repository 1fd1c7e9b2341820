#include "SignedInRoadFixture.h"

#include "account/AuthManager.h"
#include "app/session/Session.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/protocol/HIDCmd.h"
#include "worldtime/WorldTimeManager.h"
#include "worldtime/pages/ThemeViewModel.h"
#include "worldtime/pages/WorldTimeViewModel.h"

#include <QSettings>

using namespace korvel;
using namespace korvel::test;

namespace {

// A user with an account, signed in on an earlier run, whose dashboard is up with the paired device.
class HomeScreenRoad : public SignedInRoadFixture {
protected:
    void SetUp() override { startSignedIn(); }

    WorldTimeManager* cities() const { return app->session() ? &app->session()->worldTimeManager() : nullptr; }
    QStringList names() const
    {
        QStringList out;
        for (const WorldCity& c : cities()->cities())
            out << c.englishName;
        return out;
    }
    // Types a city's name into the search field and picks the first suggestion.
    void addCity(WorldTimeViewModel& page, const QString& query, const QString& expected)
    {
        const qsizetype before = cities()->cities().size();
        ASSERT_TRUE(type("searchField", query)) << query.toStdString();
        ASSERT_TRUE(runUntil([&] { return page.showSuggestions(); })) << query.toStdString();
        shot(QStringLiteral("3-search-%1").arg(query.toLower()));
        QTest::keyClick(window(), Qt::Key_Return);
        ASSERT_TRUE(runUntil([&] { return cities()->cities().size() == before + 1; })) << query.toStdString();
        EXPECT_EQ(cities()->cities().last().englishName, expected);
    }
    // Device time passes until the device holds the list the page shows.
    bool deviceShowsTheList(qsizetype from)
    {
        return runUntil([&] { return citiesOnDevice(from) == names(); }, 30000);
    }
    QQuickItem* rowOf(const QString& name) const
    {
        const auto& list = cities()->cities();
        const auto it
            = std::find_if(list.cbegin(), list.cend(), [&](const WorldCity& c) { return c.englishName == name; });
        return it == list.cend() ? nullptr : item(QStringLiteral("cityRow_") + it->id.toString(QUuid::WithoutBraces));
    }
    // Drags the row of the city `from` with the mouse to the middle of the row where `to` is when
    // the drag begins: pressed over the city's name, moved a few points at a time with the window
    // redrawn in between, released there. Returns each order the list took on the way, and
    // whether the dragged row was drawn faded all along.
    std::pair<QList<QStringList>, bool> dragRow(const QString& from, const QString& to)
    {
        QList<QStringList> orders;
        settleRealTime(300);
        QQuickItem* dragged = rowOf(from);
        QQuickItem* target = rowOf(to);
        if (!dragged || !target) {
            ADD_FAILURE() << "no row for " << from.toStdString() << " or " << to.toStdString();
            return {};
        }
        const QPoint start = dragged->mapToScene(QPointF(40, dragged->height() / 2)).toPoint();
        const QPoint end = target->mapToScene(QPointF(40, target->height() / 2)).toPoint();
        bool faded = true;
        QTest::mousePress(window(), Qt::LeftButton, {}, start);
        step();
        const int direction = end.y() > start.y() ? 4 : -4;
        for (QPoint at = start; at.y() != end.y();) {
            at.setY(std::abs(end.y() - at.y()) < 4 ? end.y() : at.y() + direction);
            QTest::mouseMove(window(), at);
            step();
            if (orders.isEmpty() || orders.last() != names())
                orders << names();
            if (std::abs(at.y() - start.y()) > 12)
                faded = faded && rowOf(from)->opacity() == 0.45;
        }
        QTest::mouseRelease(window(), Qt::LeftButton, {}, end);
        step();
        return { orders, faded };
    }
};

} // namespace

// The World Time page: three cities added by searching, put in another order by dragging a row
// with the mouse and one removed; after each change the device receives the whole list with each
// city's local time.
TEST_F(HomeScreenRoad, WorldTimeCitiesAreAddedOrderedRemovedAndReachTheDevice)
{
    ASSERT_TRUE(openPage("worldTime"));
    WorldTimeViewModel* page = pageModel<WorldTimeViewModel>();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(cities(), nullptr);
    // The computer's own city comes first once its location is known or given up on.
    ASSERT_TRUE(runUntil([&] { return !cities()->cities().isEmpty() && !cities()->cities().first().isResolving; }));
    const QStringList start = names();
    ASSERT_TRUE(deviceShowsTheList(0)) << citiesOnDevice().join(u',').toStdString();
    shot(QStringLiteral("3-01-world-time-first-city"));

    qsizetype mark = device().receivedFrames().size();
    addCity(*page, QStringLiteral("Tokyo"), QStringLiteral("Tokyo"));
    addCity(*page, QStringLiteral("Paris"), QStringLiteral("Paris"));
    EXPECT_EQ(names(), (start + QStringList { QStringLiteral("Tokyo"), QStringLiteral("Paris") }));
    ASSERT_TRUE(deviceShowsTheList(mark)) << citiesOnDevice(mark).join(u',').toStdString();
    shot(QStringLiteral("3-02-world-time-three-cities"));

    // Each packet carries the city's local time: Tokyo is UTC+9 all year.
    const auto frames = device().receivedFrames();
    const auto tokyo = std::find_if(frames.rbegin(), frames.rend(),
        [](const ReceivedHIDFrame& f) { return f.worldTime && f.worldTime->group.location == u"Tokyo"; });
    ASSERT_NE(tokyo, frames.rend());
    EXPECT_EQ(tokyo->worldTime->group.utcOffsetHours, 9);
    const QDateTime tokyoNow = clock.wallNow().toUTC().addSecs(9 * 3600);
    EXPECT_EQ(tokyo->worldTime->group.hour, tokyoNow.time().hour());

    // Lima comes fourth; its row is dragged with the mouse to the top, each row it crosses moving
    // down by one, then back down below Tokyo. Each new order reaches the device.
    addCity(*page, QStringLiteral("Lima"), QStringLiteral("Lima"));
    const QString first = start.first();
    ASSERT_EQ(
        names(), (QStringList { first, QStringLiteral("Tokyo"), QStringLiteral("Paris"), QStringLiteral("Lima") }));
    shot(QStringLiteral("3-02a-world-time-four-cities"));
    struct Drag {
        const char* from;
        QString to;
        QList<QStringList> orders;
    };
    const Drag drags[] = {
        { "Lima", first,
            { { first, "Tokyo", "Paris", "Lima" }, { first, "Tokyo", "Lima", "Paris" },
                { first, "Lima", "Tokyo", "Paris" }, { "Lima", first, "Tokyo", "Paris" } } },
        { "Lima", QStringLiteral("Tokyo"),
            { { "Lima", first, "Tokyo", "Paris" }, { first, "Lima", "Tokyo", "Paris" },
                { first, "Tokyo", "Lima", "Paris" } } },
    };
    for (const Drag& d : drags) {
        mark = device().receivedFrames().size();
        const auto [orders, faded] = dragRow(QString::fromLatin1(d.from), d.to);
        const auto text = [](const QList<QStringList>& list) {
            QStringList out;
            for (const QStringList& order : list)
                out << order.join(u',');
            return out.join(QStringLiteral(" | ")).toStdString();
        };
        EXPECT_EQ(orders, d.orders) << d.from << " to " << d.to.toStdString() << ": " << text(orders);
        EXPECT_TRUE(faded) << "the dragged row is drawn at 45 % while it moves";
        EXPECT_TRUE(page->draggingCityId().isEmpty());
        EXPECT_EQ(rowOf(QString::fromLatin1(d.from))->opacity(), 1.0);
        ASSERT_TRUE(deviceShowsTheList(mark)) << citiesOnDevice(mark).join(u',').toStdString();
    }
    shot(QStringLiteral("3-02b-world-time-dragged"));

    // Tokyo goes, as its row's delete button asks.
    mark = device().receivedFrames().size();
    const QUuid tokyoId = cities()->cities().at(names().indexOf(QStringLiteral("Tokyo"))).id;
    page->deleteCity(tokyoId.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(runUntil([&] { return !names().contains(QStringLiteral("Tokyo")); }));
    ASSERT_TRUE(deviceShowsTheList(mark)) << citiesOnDevice(mark).join(u',').toStdString();
    EXPECT_FALSE(citiesOnDevice(mark).contains(QStringLiteral("Tokyo")));
    shot(QStringLiteral("3-03-world-time-after-order-and-remove"));

    // The list is kept for the next start.
    const QByteArray saved = QSettings().value(QStringLiteral("savedWorldCities")).toByteArray();
    EXPECT_TRUE(saved.contains("Paris"));
    EXPECT_FALSE(saved.contains("Tokyo"));

    // An hour later the device hears the times again, without any change.
    mark = device().receivedFrames().size();
    runFor(3601s, 500ms);
    EXPECT_EQ(citiesOnDevice(mark), names());
}

// The World Time page with the keyboard: Down twice and Return add the second suggestion, and
// Alt+Up on its row moves the city to the top; the device receives the new order as after a drag.
TEST_F(HomeScreenRoad, ACityAddedAndMovedWithTheKeyboardReachesTheDevice)
{
    ASSERT_TRUE(openPage("worldTime"));
    WorldTimeViewModel* page = pageModel<WorldTimeViewModel>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return !cities()->cities().isEmpty() && !cities()->cities().first().isResolving; }));
    const QString first = names().first();
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(window(), key, modifiers);
        step();
    };

    ASSERT_TRUE(type("searchField", QStringLiteral("San")));
    ASSERT_TRUE(runUntil([&] { return page->showSuggestions(); }));
    const QList<SearchSuggestion> offered = cities()->suggestions();
    ASSERT_GE(offered.size(), 2);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(page->highlightedSuggestion(), 1);
    shot(QStringLiteral("3-07-world-time-suggestion-by-keys"));
    press(Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return cities()->cities().size() == 2; }));
    const QString added = offered[1].title.section(QStringLiteral(" · "), 1);
    ASSERT_EQ(names(), (QStringList { first, added }));

    const QString row = QStringLiteral("cityRow_") + cities()->cities().last().id.toString(QUuid::WithoutBraces);
    const auto focused
        = [&] { return window()->activeFocusItem() ? window()->activeFocusItem()->objectName() : QString(); };
    for (int i = 0; i < 10 && focused() != row; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(focused(), row);
    const qsizetype mark = device().receivedFrames().size();
    press(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(names(), (QStringList { added, first }));
    EXPECT_EQ(focused(), row);
    shot(QStringLiteral("3-08-world-time-moved-by-keys"));
    ASSERT_TRUE(deviceShowsTheList(mark)) << citiesOnDevice(mark).join(u',').toStdString();
}

// The Theme page: the dark theme picked and saved switches the device's home screen (Cmd08) and
// the page then shows it as the current one.
TEST_F(HomeScreenRoad, ThemeIsSwitchedAndSaved)
{
    ASSERT_EQ(device().homeType(), 1);
    ASSERT_TRUE(openPage("theme"));
    ThemeViewModel* page = pageModel<ThemeViewModel>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(runUntil([&] { return page->currentTheme() == 1; }));
    EXPECT_FALSE(page->canSave());
    shot(QStringLiteral("3-04-theme-page"));

    ASSERT_TRUE(click("themeRow_dark"));
    ASSERT_TRUE(runUntil([&] { return page->selection() == 2 && page->canSave(); }));
    shot(QStringLiteral("3-05-theme-dark-picked"));
    device().clearReceivedFrames();
    ASSERT_TRUE(click("saveButton"));
    ASSERT_TRUE(runUntil([&] { return device().homeType() == 2; }));
    EXPECT_TRUE(device().receivedCommands().contains(HIDCmd::code::homeTypeSwitch));
    ASSERT_TRUE(runUntil([&] { return page->showSavedDialog(); }));
    shot(QStringLiteral("3-06-theme-saved"));
    page->confirmNotice();
    ASSERT_TRUE(runUntil([&] { return page->currentTheme() == 2 && !page->canSave(); }));
    EXPECT_EQ(app->hidManager().homeType(), 2);
}
