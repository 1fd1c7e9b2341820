#include "MediaRoadFixture.h"

#include "app/window/MenuBarContent.h"

#include <QAction>
#include <QSignalSpy>

using namespace korvel;
using namespace korvel::test;

namespace {

class MediaRoad : public MediaRoadFixture {};

} // namespace

// Unplugging the device on a media page: the page shows that no device is there, and with neither
// link back after 2 s the window hides. Plugging it in brings the window back, the device pairs
// and the storage is acquired again for the page.
TEST_F(MediaRoad, UnplugAndPlugInOnAMediaPage)
{
    start(QStringLiteral("3.0.0"));
    ASSERT_TRUE(openPage("photos"));
    ASSERT_TRUE(runUntil([&] { return device().storageGrantedToHost(); }));
    ASSERT_TRUE(pageShows(MediaScreen::listing));
    // The first grant's own write is done before the cable goes: the simulated volume outlives an
    // unplug, where a real one would take a late write nowhere.
    const QString marker = device().volumePath() + QStringLiteral("/.metadata_never_index");
    ASSERT_TRUE(runUntil([&] { return QFile::exists(marker); }));

    device().unplug();
    ASSERT_TRUE(runUntil([&] { return !app->hidManager().isConnected(); }));
    shot(QStringLiteral("7-01-unplugged"));
    ASSERT_TRUE(runUntil([&] { return !window()->isVisible(); }));
    EXPECT_TRUE(capture.containsPart(QStringLiteral("main window isVisible=false")));

    device().clearReceivedFrames();
    device().plugIn();
    ASSERT_TRUE(runUntil([&] { return window()->isVisible(); }));
    ASSERT_TRUE(runUntil([&] { return app->hidManager().postPairingDone(); }));
    EXPECT_EQ(device().receivedCommands().value(0), HIDCmd::code::pairing);
    // The dashboard went back to World Time when it hid the window; Photos acquires anew.
    ASSERT_TRUE(openPage("photos"));
    ASSERT_TRUE(runUntil([&] { return device().storageGrantedToHost(); }));
    ASSERT_TRUE(pageShows(MediaScreen::listing));
    shot(QStringLiteral("7-02-plugged-in-again"));
}
