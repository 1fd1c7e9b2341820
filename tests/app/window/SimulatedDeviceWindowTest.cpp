/*
 * Runs the window's content and the root view's model over a real HIDDeviceManager, with the
 * device simulated and time moved by a virtual clock. Unplugging the device or dropping its
 * replies reaches the manager through the transport, and from there both MainWindowContent, whose
 * log lines are checked, and ContentViewModel, whose pairing dialog state is read. After
 * content.start(), the tests advance the clock to let the link notice changes, pair or give up.
 */
#include "Fakes.h"

#include "account/AuthManager.h"
#include "app/window/ContentViewModel.h"
#include "app/window/MainWindowContent.h"
#include "core/Log.h"
#include "core/VirtualClock.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/SimulatedHIDTransport.h"
#include "support/IsolatedSettings.h"
#include "support/OfflineUpdateManager.h"
#include "support/TestAccount.h"
#include "ui/AppErrorPresenter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvel;
using namespace std::chrono_literals;
using korvel::test::FakeVolumeLink;
using korvel::test::FakeWindowHost;

namespace {

// The window's content and root view over the real HID link to the simulated device, on a virtual
// clock.
struct WindowOverSimulatedDevice {
    // Member order matters: the clock is installed before the objects that use it and removed
    // after them, and the directory, device, transport and manager each outlive the one built on
    // them.
    VirtualClock clock;
    ScopedClock scoped { clock };
    log::Silence quiet;
    log::Capture capture;
    QTemporaryDir dir;
    SimulatedDevice device { dir.filePath(QStringLiteral("volume")) };
    SimulatedHIDTransport transport { &device };
    HIDDeviceManager hid { &transport };
    FakeVolumeLink usb;
    FakeWindowHost host;
    MainWindowContent content { host, &hid, &usb, false, {} };
    test::TestAccount account;
    AuthManager& auth = account.manager;
    test::IsolatedSettings settings;
    test::OfflineUpdateManager offlineUpdates;
    AppUpdateManager& updates = offlineUpdates.manager;
    AppErrorPresenter errors;
    ContentViewModel model { auth, &hid, &updates, errors };

    // Lets the link's running steps (the post-pairing sequence) finish before everything goes.
    ~WindowOverSimulatedDevice() { clock.advance(5s); }

    bool paired()
    {
        return clock.advanceUntil([&] { return hid.isConnected(); }, 5s);
    }
    // Counts matching log lines since the capture was last cleared, so a result can include
    // earlier shows.
    int shows(const char* reason) const
    {
        return capture.lines()
            .filter(QStringLiteral("[AppWindow] showMainWindow(%1) ").arg(QLatin1StringView(reason)))
            .size();
    }
};

} // namespace

TEST(WindowOverSimulatedDevice, PluggingTheDeviceBackInShowsTheWindow)
{
    WindowOverSimulatedDevice w;
    w.content.start();
    ASSERT_TRUE(w.paired());
    EXPECT_EQ(w.shows("hid-connected"), 1);

    w.device.unplug();
    w.clock.advance(100ms);
    EXPECT_FALSE(w.hid.isConnected());
    EXPECT_TRUE(w.capture.contains(QStringLiteral("[AppWindow] MainWindowContent: hidManager.isConnected → false")));
    w.host.setVisible(false); // as the dashboard does when the device stays away
    // Drops the lines of the first connection, which would otherwise satisfy the checks after the
    // replug.
    w.capture.clear();

    w.device.plugIn();
    ASSERT_TRUE(w.paired());
    EXPECT_TRUE(w.capture.contains(QStringLiteral("[AppWindow] MainWindowContent: hidManager.isConnected → true")));
    // The line lists the main window as not visible although it is visible right after: it is
    // written before the window is shown.
    EXPECT_TRUE(w.capture.contains(QStringLiteral(
        "[AppWindow] showMainWindow(hid-connected) windows=[\"nil visible=false\", \"main visible=false\"]")));
    EXPECT_TRUE(w.host.isMainWindowVisible());
}

TEST(WindowOverSimulatedDevice, ADeviceThatNeverAnswersPairingShowsTheDialogAndRetryPairs)
{
    WindowOverSimulatedDevice w;
    // Only the replies are dropped; the device still records the frames it receives, which is how
    // the attempts are counted below.
    w.device.setDropReplies(0x01, true);
    w.content.start();
    ASSERT_TRUE(w.clock.advanceUntil([&] { return w.model.showsPairingFailed(); }, 10s));
    EXPECT_TRUE(w.capture.contains(QStringLiteral("[HID] Pairing failed — no Cmd01 ack after 6 attempts")));
    EXPECT_EQ(w.shows("pairing-failed"), 1);
    EXPECT_EQ(w.device.receivedFrames(0x01).size(), 6);

    // The device answers again; Retry pairs and the dialog goes away.
    w.device.setDropReplies(0x01, false);
    w.model.retryPairing();
    // Checked before the clock moves: Retry takes the dialog down at once, not when pairing
    // succeeds.
    EXPECT_FALSE(w.model.showsPairingFailed());
    ASSERT_TRUE(w.paired());
    // Six unanswered frames plus one that was answered, so the retry needed a single attempt.
    EXPECT_EQ(w.device.receivedFrames(0x01).size(), 7);
    EXPECT_FALSE(w.model.showsPairingFailed());

    // Closed, then failing again after a replug, the dialog comes back.
    w.device.setDropReplies(0x01, true);
    w.device.unplug();
    w.clock.advance(100ms);
    w.device.plugIn();
    ASSERT_TRUE(w.clock.advanceUntil([&] { return w.model.showsPairingFailed(); }, 10s));
    w.model.closePairingFailed();
    EXPECT_FALSE(w.model.showsPairingFailed());
    w.model.retryPairing();
    ASSERT_TRUE(w.clock.advanceUntil([&] { return w.model.showsPairingFailed(); }, 10s));
    // One show for each failure: the first, the one after the replug and the one after the last
    // retry. Closing the dialog adds none.
    EXPECT_EQ(w.shows("pairing-failed"), 3);
}
