/*
 * Checks the sidebar's decision rules as plain functions, without a device or a dashboard: which
 * rows are listed, enabled, badged and highlighted, when a device counts as dual mode, and what
 * user name is shown. The tests run through tables of inputs and expected results. Row lists are
 * compared as joined names, so a wrong order fails too and a failure message can be read directly.
 */
#include "dashboard/SidebarRules.h"
#include "dashboard/SidebarNames.h"
#include "pagekit/SidebarItem.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::sidebarNames;
using Item = SidebarItem;

namespace {

// Written out by hand and not filtered from the full list, so it also fixes the order of the
// remaining rows.
const QList<SidebarItem> withoutTheme { Item::worldTime, Item::photos, Item::videos, Item::background, Item::firmware,
    Item::feedback, Item::about };

} // namespace

TEST(SidebarRules, ThemeIsListedOnlyForFirmwareTwoAndLater)
{
    struct Case {
        std::optional<QString> firmware;
        bool themeListed;
    };
    // The prefix may be a small or capital v, with a space before it, and " v2" counts as 2.0.
    // Text that is not a version counts as too old.
    const Case cases[] = {
        { std::nullopt, false },
        { QStringLiteral(""), false },
        { QStringLiteral("1.4"), false },
        { QStringLiteral("V1.9.9"), false },
        { QStringLiteral("not a version"), false },
        { QStringLiteral("2.0"), true },
        { QStringLiteral(" v2"), true },
        { QStringLiteral("3.0.0"), true },
    };
    for (const auto& c : cases) {
        const auto expected = c.themeListed ? allSidebarItems() : withoutTheme;
        EXPECT_EQ(sidebarNames(SidebarRules::visibleItems(c.firmware)), sidebarNames(expected))
            << c.firmware.value_or("<none>").toStdString();
    }
    // Theme sits between Background and Device.
    EXPECT_EQ(sidebarNames(allSidebarItems()),
        QStringLiteral("worldTime photos videos background theme firmware feedback about"));
}

// An HID link that is not ready holds back only photos, videos and background. A volume opens
// those only when there is no HID link: with both links up they still wait for the HID link to be
// ready.
TEST(SidebarRules, RowEnableRule)
{
    using C = SidebarRules::Conditions;
    struct Case {
        const char* what;
        C conditions;
        QList<SidebarItem> enabled;
    };
    const QList<SidebarItem> all = allSidebarItems();
    // Conditions left out are false. The crop editor case has every link up and still enables
    // nothing, which shows that the busy states override the links.
    const Case cases[] = {
        { "no device", C {}, { Item::worldTime, Item::about } },
        { "HID link up, not yet ready", C { .hidConnected = true },
            { Item::worldTime, Item::theme, Item::firmware, Item::feedback, Item::about } },
        { "HID link ready", C { .hidConnected = true, .isHIDReady = true }, all },
        { "volume only", C { .usbConnected = true }, all },
        { "dual mode, HID not ready", C { .hidConnected = true, .usbConnected = true },
            { Item::worldTime, Item::theme, Item::firmware, Item::feedback, Item::about } },
        { "crop editor open",
            C { .isMediaEditing = true, .hidConnected = true, .usbConnected = true, .isHIDReady = true }, {} },
        { "firmware operation", C { .isFirmwareOperationInProgress = true, .hidConnected = true, .isHIDReady = true },
            {} },
        { "switching to storage", C { .isSwitchingToStorage = true }, {} },
    };
    for (const auto& c : cases) {
        QList<SidebarItem> enabled;
        // Goes through all items, listed or not, so Theme can appear as enabled although no
        // firmware version is involved here.
        for (auto item : all)
            if (SidebarRules::isRowEnabled(item, c.conditions))
                enabled << item;
        EXPECT_EQ(sidebarNames(enabled), sidebarNames(c.enabled)) << c.what;
    }
}

TEST(SidebarRules, DualModeComesFromTheVolumeOrFirmwareThree)
{
    struct Case {
        bool usbDualMode;
        std::optional<QString> firmware;
        bool dual;
    };
    // Either source is enough: a volume reported as dual mode wins even over firmware 1.4, and
    // without it the version has to reach 3, so 2.9 fails.
    const Case cases[] = {
        { false, std::nullopt, false },
        { true, std::nullopt, true },
        { false, QStringLiteral("2.9"), false },
        { false, QStringLiteral("3.0.0"), true },
        { true, QStringLiteral("1.4"), true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SidebarRules::isDualModeDevice(c.usbDualMode, c.firmware), c.dual)
            << c.usbDualMode << ' ' << c.firmware.value_or("<none>").toStdString();
}

TEST(SidebarRules, BadgesOnlyOnDeviceAndAbout)
{
    for (auto item : allSidebarItems()) {
        // The four masks cover every mix of the two flags: bit 0 is the firmware update, bit 1 the
        // app update. Mask 2, for example, allows a badge on about only.
        for (int mask = 0; mask < 4; ++mask) {
            const bool firmwareUpdate = mask & 1;
            const bool appUpdate = mask & 2;
            const bool expected = (item == Item::firmware && firmwareUpdate) || (item == Item::about && appUpdate);
            EXPECT_EQ(SidebarRules::hasBadge(item, firmwareUpdate, appUpdate), expected)
                << sidebarCaseName(item).toStdString() << " mask " << mask;
        }
    }
}

// The table asks about photos while worldTime is selected, so only hovering can highlight it, and
// only when photos itself is hovered and enabled.
TEST(SidebarRules, HighlightForTheSelectedRowAndAnEnabledHoveredOne)
{
    struct Case {
        const char* what;
        std::optional<SidebarItem> hovered;
        bool enabled;
        bool photosHighlighted;
    };
    const Case cases[] = {
        { "hovered and enabled", Item::photos, true, true },
        { "hovered but disabled", Item::photos, false, false },
        { "another row hovered", Item::videos, true, false },
        { "nothing hovered", std::nullopt, true, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SidebarRules::isHighlighted(Item::photos, Item::worldTime, c.hovered, c.enabled), c.photosHighlighted)
            << c.what;
    // The selected row keeps its highlight while it is disabled.
    EXPECT_TRUE(SidebarRules::isHighlighted(Item::photos, Item::photos, std::nullopt, false));
}

TEST(SidebarRules, UserNameIsTheAddressBeforeItsFirstAt)
{
    struct Case {
        std::optional<QString> email;
        const char* name;
    };
    // Cuts at the first at sign, so "a@b@c" gives "a". Without one the whole text is the name;
    // with nothing before it, or no address at all, the name is empty.
    const Case cases[] = {
        { QStringLiteral("ada.lovelace@example.com"), "ada.lovelace" },
        { QStringLiteral("a@b@c"), "a" },
        { QStringLiteral("no-at-sign"), "no-at-sign" },
        { QStringLiteral("@example.com"), "" },
        { std::nullopt, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SidebarRules::userName(c.email), QString::fromUtf8(c.name)) << c.name;
}
