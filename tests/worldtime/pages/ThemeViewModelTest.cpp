#include "worldtime/pages/ThemeViewModel.h"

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
