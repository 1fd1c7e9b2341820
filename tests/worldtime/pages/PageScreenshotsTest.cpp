/*
 * Drives two QML pages through a run of states on a simulated clock and grabs the window at each
 * one. The fixture pairs a simulated device and builds a city manager; each test then puts a page
 * in a QuickHarness window, changes its view model, manager or device, and calls save. Nothing
 * compares the pictures: a test fails here only on QML warnings.
 */
#include "device/protocol/HIDCmd.h"
#include "support/Coro.h"
#include "support/QuickHarness.h"
#include "support/Screenshots.h"
#include "support/SimulatedDeviceFixture.h"
#include "worldtime/CityDatabase.h"
#include "worldtime/WorldTimeManager.h"
#include "worldtime/pages/ThemeViewModel.h"
#include "worldtime/pages/WorldTimeViewModel.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;
using namespace std::chrono_literals;

namespace {

// Pictures of the World Time and Theme pages over the simulated device, for a person to look at.
// Runs only when KORVEL_SCREENSHOT_DIR names the folder to write them to (scripts/screenshots).
class PageScreenshots : public SimulatedDeviceFixture {
protected:
    // The fixed start keeps the times in the pictures the same on every run: at 14:30 UTC in
    // December, Paris is at 15:30 and Tokyo at 23:30.
    PageScreenshots()
        : SimulatedDeviceFixture(QDateTime(QDate(2026, 12, 16), QTime(14, 30, 0), Qt::UTC))
    {
    }

    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so the bodies can use manager and
        // hid without checking them.
        if (!shots.wanted())
            GTEST_SKIP() << "KORVEL_SCREENSHOT_DIR is not set";
        // Theme 2 is the dark one, so picking 3 later differs from the device's theme and leaves
        // something to save.
        makeDevice(volume.path(), QStringLiteral("3.0.0")).setHomeType(2);
        connectHID();
        waitForPairing();
        WorldTimeManager::Services services;
        services.database = &db;
        // Each call opens the same file in the temporary folder, so the user's own settings stay
        // untouched.
        services.settings = [path = settingsDir.filePath(QStringLiteral("s.ini"))] {
            return std::make_unique<QSettings>(path, QSettings::IniFormat);
        };
        services.computerTimeZone = [] { return QByteArray("Europe/Paris"); };
        services.languageCode = [this] { return language; };
        manager = std::make_unique<WorldTimeManager>(services);
    }

    WorldTimeViewModel* showWorldTime()
    {
        harness = std::make_unique<QuickHarness>(QSize(945, 680));
        harness->show("import Korvel.WorldTime\nWorldTimeView {}\n",
            { { QStringLiteral("worldTimeManager"), QVariant::fromValue(manager.get()) },
                { QStringLiteral("hidManager"), QVariant::fromValue(hid.get()) } });
        auto* model = harness->root->property("model").value<WorldTimeViewModel*>();
        model->setLanguageSource([this] { return language; });
        model->appear();
        return model;
    }

    void save(const QString& name)
    {
        // Settling runs on the simulated clock; the wait after it is real time, in which the
        // window can draw.
        clock.settle();
        QTest::qWait(300);
        shots.save(harness->window, name);
        EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
    }

    void add(const char* text)
    {
        manager->updateSearch(QString::fromUtf8(text));
        // With no suggestion nothing is added and the test goes on, so a failed search shows only
        // in the picture.
        if (!manager->suggestions().isEmpty())
            start(manager->chooseSuggestion(manager->suggestions().front()));
        clock.settle();
    }

    Screenshots shots { QStringLiteral("pages") };
    QString language = QStringLiteral("en");
    QTemporaryDir settingsDir;
    CityDatabase db { QStringLiteral(KORVEL_CITY_DATABASE) };
    std::unique_ptr<WorldTimeManager> manager;
    // Declared after manager and db, so the window is destroyed before the objects its page uses.
    std::unique_ptr<QuickHarness> harness;
};

} // namespace

TEST_F(PageScreenshots, WorldTime)
{
    add("tokyo");
    add("new york");
    WorldTimeViewModel* page = showWorldTime();
    save(QStringLiteral("worldtime-list-banner"));
    page->setSearchText(QStringLiteral("san"));
    save(QStringLiteral("worldtime-suggestions"));
    page->clear();
    page->setSearchText(QStringLiteral("qq"));
    page->submit();
    save(QStringLiteral("worldtime-error"));
    add("london");
    add("cairo");
    // Paris, from the computer's time zone, is already listed, so this is the sixth city and
    // reaches the limit.
    add("lima");
    save(QStringLiteral("worldtime-limit"));
    page->setNetworkMonitor(new NetworkMonitor([] { return false; }, page));
    save(QStringLiteral("worldtime-no-internet"));
    device->unplug();
    clock.advance(5s);
    save(QStringLiteral("worldtime-no-device"));
}

TEST_F(PageScreenshots, WorldTimeInJapanese)
{
    language = QStringLiteral("ja");
    add("東京");
    add("ソウル");
    WorldTimeViewModel* page = showWorldTime();
    page->setSearchText(QStringLiteral("大"));
    save(QStringLiteral("worldtime-ja"));
}

TEST_F(PageScreenshots, Theme)
{
    harness = std::make_unique<QuickHarness>(QSize(945, 680));
    harness->show("import Korvel.WorldTime\nThemeView {}\n",
        { { QStringLiteral("hidManager"), QVariant::fromValue(hid.get()) } });
    auto* page = harness->root->property("model").value<ThemeViewModel*>();
    clock.advance(100ms);
    save(QStringLiteral("theme-dark"));
    page->select(3);
    save(QStringLiteral("theme-retro-picked"));
    // The slow answer holds the saving state: 100 ms after the save it is still pending, and 2 s
    // later the 1500 ms have passed.
    device->setLatency(HIDCmd::code::homeTypeSwitch, 1500ms);
    page->saveTheme();
    clock.advance(100ms);
    save(QStringLiteral("theme-saving"));
    clock.advance(2s);
    save(QStringLiteral("theme-notice"));
}
