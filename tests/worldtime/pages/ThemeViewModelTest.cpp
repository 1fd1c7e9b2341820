#include "worldtime/pages/ThemeViewModel.h"

#include "support/QuickHarness.h"
#include "support/SimulatedDeviceFixture.h"
#include "ui/AppErrorPresenter.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

class ThemeViewModelTest : public test::SimulatedDeviceFixture {
protected:
    void SetUp() override
    {
        makeDevice(volume.path(), QStringLiteral("3.0.0"));
        connectHID();
        ASSERT_TRUE(waitForPairing());
        capture.clear();
    }
    int polls() const { return capture.count(QStringLiteral("[HID] Cmd07 polling → 0")); }
    QStringList themeLines() const { return capture.lines().filter(QStringLiteral("[Theme]")); }

    log::Capture capture;
};

} // namespace

TEST_F(ThemeViewModelTest, PollsEveryThreeSecondsWhileShown)
{
    ThemeViewModel page;
    page.setHidManager(hid.get());
    page.appear();
    clock.settle();
    const auto sent = [&] { return capture.lines().filter(QStringLiteral("Cmd07 polling")).size(); };
    EXPECT_EQ(sent(), 1) << capture.lines().join(u'\n').toStdString();
    clock.advance(ThemeViewModel::pollInterval - 1ms);
    EXPECT_EQ(sent(), 1);
    clock.advance(1ms);
    EXPECT_EQ(sent(), 2);
    page.disappear();
    clock.advance(10s);
    EXPECT_EQ(sent(), 2);
}

TEST_F(ThemeViewModelTest, SelectionFollowsTheDeviceAndSaving)
{
    ThemeViewModel page;
    page.setHidManager(hid.get());
    page.appear();
    clock.advance(100ms);
    const int current = page.currentTheme();
    ASSERT_NE(current, 0);
    EXPECT_EQ(page.selection(), current);
    EXPECT_FALSE(page.canSave());
    EXPECT_FALSE(page.buttonsVisible());

    page.select(3 == current ? 2 : 3);
    const int picked = page.selection();
    EXPECT_TRUE(page.canSave());
    page.saveTheme();
    EXPECT_TRUE(page.isSaving());
    // Presses are ignored while saving.
    page.select(1);
    page.cancel();
    EXPECT_EQ(page.selection(), picked);
    clock.advance(500ms);
    EXPECT_FALSE(page.isSaving());
    EXPECT_TRUE(page.showSavedDialog());
    EXPECT_EQ(page.currentTheme(), picked);
    EXPECT_FALSE(page.canSave());
    page.confirmNotice();
    EXPECT_FALSE(page.showSavedDialog());

    // An unplugged device: the [Theme] line and the shared error, the pick kept.
    page.select(picked == 1 ? 2 : 1);
    const int second = page.selection();
    AppErrorPresenter::shared().clear();
    device->unplug();
    clock.advance(5s);
    page.saveTheme();
    clock.advance(3s);
    EXPECT_FALSE(page.isSaving());
    EXPECT_EQ(page.selection(), second);
    ASSERT_EQ(themeLines().size(), 1);
    EXPECT_TRUE(themeLines()[0].startsWith(QStringLiteral("[Theme] switch to ")));
    EXPECT_EQ(AppErrorPresenter::shared().message(),
        QStringLiteral("Couldn't change the theme. Please check the device connection and try again."));
}

// The preview's tiles show the picked theme, also when the user goes back to a theme whose pictures
// were drawn before: rows clicked back and forth, the tiles' pixels as the window draws them.
TEST_F(ThemeViewModelTest, ThePreviewShowsThePickedThemeBackAndForth)
{
    test::QuickHarness harness(QSize(1000, 700));
    ASSERT_TRUE(harness.show("import Korvel.WorldTime\nThemeView {}\n",
        { { QStringLiteral("hidManager"), QVariant::fromValue(hid.get()) } }))
        << harness.qml.warnings.join(u'\n').toStdString();
    auto* page = harness.root->property("model").value<ThemeViewModel*>();
    ASSERT_NE(page, nullptr);
    clock.advance(100ms);
    ASSERT_EQ(page->selection(), 1) << "the device shows the light theme";

    struct Tile {
        const char* name;
        QImage light;
        QImage dark;
    };
    Tile tiles[] = { { "previewTile_index", {}, {} }, { "previewTile_timer", {}, {} } };
    const auto drawn = [&](const char* name) {
        QQuickItem* tile = test::findItem(harness.root.get(), QString::fromLatin1(name));
        const QRectF box = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
        return harness.window.grabWindow().copy(box.toAlignedRect());
    };
    // The mean grey of the tile, and whether anything in it is near white: the light pictures are
    // bright, the dark ones dark with white marks, the empty disc dark throughout.
    const auto measure = [](const QImage& image) {
        qint64 sum = 0;
        int brightest = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                sum += qGray(image.pixel(x, y));
                brightest = std::max(brightest, qGray(image.pixel(x, y)));
            }
        }
        return std::pair { sum / std::max<qint64>(1, qint64(image.width()) * image.height()), brightest > 200 };
    };
    // The first time, each picture is told apart from the other, and from the empty disc, by its
    // brightness.
    for (Tile& tile : tiles) {
        ASSERT_TRUE(test::waitUntil([&] { return measure(tile.light = drawn(tile.name)).first > 120; }, 5000))
            << tile.name;
    }
    ASSERT_TRUE(harness.clickItem(QStringLiteral("themeRow_dark")));
    ASSERT_EQ(page->selection(), 2);
    for (Tile& tile : tiles) {
        ASSERT_TRUE(test::waitUntil(
            [&] {
                const auto [mean, marked] = measure(tile.dark = drawn(tile.name));
                return mean < 80 && marked;
            },
            5000))
            << tile.name;
    }
    // Then back and forth between pictures drawn before.
    const struct {
        const char* row;
        QImage Tile::*picture;
    } clicks[]
        = { { "themeRow_light", &Tile::light }, { "themeRow_dark", &Tile::dark }, { "themeRow_light", &Tile::light } };
    for (const auto& click : clicks) {
        ASSERT_TRUE(harness.clickItem(QString::fromLatin1(click.row)));
        for (const Tile& tile : tiles) {
            EXPECT_TRUE(test::waitUntil([&] { return drawn(tile.name) == tile.*click.picture; }, 3000))
                << click.row << ": " << tile.name << " shows another picture";
        }
    }
    EXPECT_TRUE(harness.qml.warnings.isEmpty()) << harness.qml.warnings.join(u'\n').toStdString();
}

// The page with the keyboard alone: Tab reaches each theme row, Up and Down pick the theme before
// and after, Space picks the focused one; Tab then reaches Cancel and Save. A button pressed hands
// the keyboard to the row of the theme now picked, and the notice gives it back there.
TEST_F(ThemeViewModelTest, AThemeIsChosenAndSavedWithTheKeyboard)
{
    test::QuickHarness harness(QSize(1000, 700));
    ASSERT_TRUE(harness.show("import Korvel.WorldTime\nThemeView {}\n",
        { { QStringLiteral("hidManager"), QVariant::fromValue(hid.get()) } }))
        << harness.qml.warnings.join(u'\n').toStdString();
    auto* page = harness.root->property("model").value<ThemeViewModel*>();
    ASSERT_NE(page, nullptr);
    clock.advance(100ms);
    ASSERT_EQ(page->currentTheme(), 1);
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(&harness.window, key);
        clock.settle();
    };
    // The row or button the keyboard is on: the named item that holds the focused key area.
    const auto focused = [&] {
        QQuickItem* item = harness.window.activeFocusItem();
        while (item && item->objectName() == u"keyArea")
            item = item->parentItem();
        return item ? item->objectName() : QString();
    };
    const auto ringShown = [&] {
        QQuickItem* item = harness.window.activeFocusItem();
        return item && item->property("visualFocus").toBool();
    };

    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("themeRow_light"));
    EXPECT_TRUE(ringShown());
    struct Step {
        Qt::Key key;
        const char* row; // where the keyboard is then
        int selection;
    };
    const Step steps[] = {
        { Qt::Key_Down, "themeRow_dark", 2 },
        { Qt::Key_Down, "themeRow_retro", 3 },
        { Qt::Key_Down, "themeRow_retro", 3 }, // the last row keeps it
        { Qt::Key_Up, "themeRow_dark", 2 },
        { Qt::Key_Up, "themeRow_light", 1 },
        { Qt::Key_Up, "themeRow_light", 1 },
        { Qt::Key_Tab, "themeRow_dark", 1 }, // Tab moves without picking
        { Qt::Key_Space, "themeRow_dark", 2 },
        { Qt::Key_Tab, "themeRow_retro", 2 },
        { Qt::Key_Tab, "cancelButton", 2 },
        { Qt::Key_Space, "themeRow_light", 1 }, // Cancel: back to the device's own theme
        { Qt::Key_Down, "themeRow_dark", 2 },
        { Qt::Key_Down, "themeRow_retro", 3 },
        { Qt::Key_Tab, "cancelButton", 3 },
        { Qt::Key_Tab, "saveButton", 3 },
    };
    for (const Step& s : steps) {
        press(s.key);
        EXPECT_EQ(focused(), QLatin1StringView(s.row)) << "after key " << s.key << " towards " << s.row;
        EXPECT_EQ(page->selection(), s.selection) << s.row;
        EXPECT_TRUE(ringShown()) << s.row;
    }

    device->clearReceivedFrames();
    press(Qt::Key_Space);
    EXPECT_TRUE(page->isSaving());
    EXPECT_EQ(focused(), QStringLiteral("themeRow_retro"));
    clock.advance(500ms);
    ASSERT_TRUE(page->showSavedDialog());
    EXPECT_EQ(device->homeType(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == u"savedNotice"; })) << focused().toStdString();
    press(Qt::Key_Return);
    EXPECT_FALSE(page->showSavedDialog());
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == u"themeRow_retro"; })) << focused().toStdString();
    EXPECT_TRUE(harness.qml.warnings.isEmpty()) << harness.qml.warnings.join(u'\n').toStdString();
}
