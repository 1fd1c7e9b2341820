#include "worldtime/pages/WorldTimeViewModel.h"

#include "support/QuickHarness.h"
#include "support/SimulatedDeviceFixture.h"
#include "worldtime/CityDatabase.h"
#include "worldtime/WorldTimeManager.h"
#include "worldtime/pages/ThemeViewModel.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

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
