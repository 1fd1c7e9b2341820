/*
 * Checks the rules behind the media page as tables of plain values: which screen a device status
 * leads to, what a screen says and offers, which folder the file manager opens, and the folder and
 * capacity of a sidebar page. The functions are called directly, without a device, window or event
 * loop, so the rows do not depend on one another. Texts are compared in full, so a change of
 * wording has to be made here too.
 */
#include "media/library/MediaStateScreen.h"
#include "media/library/MediaPageLimits.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

using State = StorageAccessCoordinator::State;

// Several rows meet more than one condition in order to pin down which is tried first. The
// unplugged row also has access denied and a failed coordinator, and still gives noDevice; the
// refused row has no mount point either, and gives accessNeeded; the row without a volume has
// failed too, and gives mounting. Failure leads to deviceNotReady in dual mode, while an older
// device goes on to its listing.
TEST(MediaStateScreen, TheFirstCaseThatAppliesWins)
{
    struct Case {
        const char* what;
        // Filled by position, so a field added to or moved within MediaDeviceStatus shifts the
        // meaning of the rows.
        MediaDeviceStatus status;
        MediaScreen expected;
        // Empty for the listing, which shows files in place of a message.
        const char* title;
    };
    // connected, accessDenied, mount point, coordinator state, dual mode, storage ready
    const Case cases[] = {
        { "no device", { false, true, true, State::failed, true, true }, MediaScreen::noDevice, "No Device" },
        { "access refused wins over mounting", { true, true, false, State::inactive, false, true },
            MediaScreen::accessNeeded, "Access Needed" },
        { "no volume yet", { true, false, false, State::failed, true, false }, MediaScreen::mounting, "Mounting…" },
        { "dual mode, failed", { true, false, true, State::failed, true, false }, MediaScreen::deviceNotReady,
            "Device Not Ready" },
        { "failed on an older device lists", { true, false, true, State::failed, false, true }, MediaScreen::listing,
            "" },
        { "dual mode, granted", { true, false, true, State::granted, true, true }, MediaScreen::listing, "" },
        { "dual mode, acquiring", { true, false, true, State::acquiring, true, false }, MediaScreen::preparing,
            "Preparing Device…" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MediaScreen screen = MediaStateScreen::choose(c.status);
        EXPECT_EQ(screen, c.expected);
        EXPECT_EQ(MediaStateScreen::content(screen).title, QString::fromUtf8(c.title));
    }
}

TEST(MediaStateScreen, ScreensCarryTheirMessagesAndButtons)
{
    struct Case {
        MediaScreen screen;
        const char* symbol;
        const char* message;
        // Empty in the rows whose action is none; title and action have to agree, or the screen
        // would offer a button that does nothing.
        const char* button;
        MediaScreenAction action;
    };
    const Case cases[] = {
        { MediaScreen::noDevice, "externaldrive.badge.xmark", "Connect the ombrix device to view files.", "",
            MediaScreenAction::none },
        { MediaScreen::accessNeeded, "lock.doc",
            "Korvel doesn't have permission to read the device storage. Unmount or unplug the device and connect it "
            "again, so that your desktop mounts it for you.",
            "Show in File Manager", MediaScreenAction::showInFileManager },
        { MediaScreen::mounting, "externaldrive.badge.questionmark", "Waiting for the volume to become available.", "",
            MediaScreenAction::none },
        { MediaScreen::deviceNotReady, "exclamationmark.triangle",
            "The device didn't respond. Make sure it's connected, then try again.", "Try Again",
            MediaScreenAction::tryAgain },
        { MediaScreen::preparing, "hourglass", "Waiting for the device to get ready.", "", MediaScreenAction::none },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        const auto content = MediaStateScreen::content(c.screen);
        EXPECT_EQ(content.symbol, QString::fromUtf8(c.symbol));
        EXPECT_EQ(content.message, QString::fromUtf8(c.message));
        EXPECT_EQ(content.buttonTitle, QString::fromUtf8(c.button));
        EXPECT_EQ(content.action, c.action);
    }
    // An empty folder is not a MediaScreen value: the page is then on its listing, and the text
    // comes from a function of its own.
    EXPECT_EQ(MediaStateScreen::emptyFolder().title, QStringLiteral("Empty Folder"));
    EXPECT_EQ(MediaStateScreen::emptyFolder().message, QStringLiteral("No files found on the device."));
}

TEST(MediaStateScreen, ShowInFileManagerLeadsToTheFolderHoldingTheVolume)
{
    struct Case {
        const char* name;
        // An optional that holds an empty QString does have a value, so the last row shows that
        // testing has_value() alone is not enough: it has to give no folder, just as nullopt does.
        std::optional<QString> mountPath;
        // The place of a volume that could not be read; it counts when there is no usable mount
        // path.
        std::optional<QString> refusedVolume;
        QUrl folder;
    };
    const QString mounted = QStringLiteral("/media/u/DEVICE");
    const QString refused = QStringLiteral("/run/media/other/DEVICE");
    // The answer is the parent folder, so that the volume appears as an entry in it:
    // /media/u/DEVICE gives /media/u. With nothing known the URL is empty.
    const Case cases[] = {
        { "the mounted volume", mounted, std::nullopt, QUrl::fromLocalFile(QStringLiteral("/media/u")) },
        { "a refused volume has no mount point, but its place is known", std::nullopt, refused,
            QUrl::fromLocalFile(QStringLiteral("/run/media/other")) },
        { "the mounted volume comes first", mounted, refused, QUrl::fromLocalFile(QStringLiteral("/media/u")) },
        { "nothing known: nothing to open", std::nullopt, std::nullopt, QUrl() },
        { "an empty path is not a place", QString(), std::nullopt, QUrl() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MediaStateScreen::folderHoldingVolume(c.mountPath, c.refusedVolume), c.folder);
    }
}

TEST(MediaPageLimits, FoldersCapacitiesAndTexts)
{
    struct Case {
        SidebarItem item;
        const char* folder;
        // Has no value for a page without a media folder. The theme row shows that such a page
        // gets an empty folder name and an empty text.
        std::optional<int> capacity;
        const char* capacityText;
    };
    // The folder names are directories on the volume and case counts, as in Ani_bg. The number in
    // the text has to match the capacity beside it.
    const Case cases[] = {
        { SidebarItem::photos, "photo", 1000, "1000 photos" },
        { SidebarItem::videos, "video", 100, "100 videos" },
        { SidebarItem::background, "Ani_bg", 10, "10 backgrounds" },
        { SidebarItem::theme, "", std::nullopt, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(MediaPageLimits::folderName(c.item), QString::fromUtf8(c.folder));
        EXPECT_EQ(MediaPageLimits::capacity(c.item), c.capacity);
        EXPECT_EQ(MediaPageLimits::capacityText(c.item), QString::fromUtf8(c.capacityText));
    }
}

} // namespace
} // namespace korvel
