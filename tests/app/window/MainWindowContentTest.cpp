/*
 * Drives MainWindowContent through fake HID and volume links, a fake window host and a virtual
 * clock, then checks both its log lines and the calls it makes through its hooks. A test first
 * puts the fakes in their starting state, then calls make() and start(), since the start task acts
 * on what is connected and visible at that moment. Later changes to a fake reach the content as
 * notifications, and their effects are checked straight after the call, with no event loop run.
 * Counters and captured lines add up within a fixture, so later expectations include the earlier
 * steps unless the capture is cleared.
 */
#include "Fakes.h"

#include "app/window/MainWindowContent.h"
#include "core/Log.h"
#include "core/VirtualClock.h"

#include <gtest/gtest.h>

using namespace korvel;
using namespace std::chrono_literals;
using korvel::test::FakeHIDLink;
using korvel::test::FakeVolumeLink;
using korvel::test::FakeWindowHost;

namespace {

// The main window's content with fake links and windows on a virtual clock, recording what it
// asks of the storage coordinator and the update checks.
struct Fixture {
    // The clock comes before the ScopedClock that refers to it, as members are built in
    // declaration order.
    VirtualClock clock;
    ScopedClock scoped { clock };
    log::Silence quiet;
    log::Capture capture;
    FakeWindowHost host;
    FakeHIDLink hid;
    FakeVolumeLink usb;
    int attachCalls = 0;
    QList<bool> windowFlags;
    QList<std::optional<QString>> updateChecks;
    // Declared last so that it is destroyed first, while the links, the host and the lists its
    // hooks write to still exist.
    std::unique_ptr<MainWindowContent> content;

    // Kept apart from construction so that a test can set up the fakes before the content sees
    // them.
    void make(bool launchedAtLogin)
    {
        // The hooks capture this fixture's address, so the fixture must stay where it is once
        // make() has run.
        MainWindowContent::Hooks hooks {
            .attachStorage = [this] { ++attachCalls; },
            .setWindowVisible = [this](bool v) { windowFlags.append(v); },
            .launchUpdateChecks = [this](const std::optional<QString>& v) { updateChecks.append(v); },
        };
        content = std::make_unique<MainWindowContent>(host, &hid, &usb, launchedAtLogin, hooks);
    }
    // Counts captured lines by substring. The closing bracket and the space after it end the
    // reason, so one that merely begins with the same text is not counted.
    int shows(const QString& reason) const
    {
        return capture.lines().filter(QStringLiteral("[AppWindow] showMainWindow(%1) ").arg(reason)).size();
    }
    // Matches a switch to either policy, so the result is the number of switches logged, whatever
    // their direction.
    int policyLines() const { return capture.lines().filter(QStringLiteral("setting activationPolicy")).size(); }
};

} // namespace

TEST(MainWindowContent, StartTask)
{
    struct Case {
        const char* what;
        bool atLogin;
        bool hid;
        bool usb;
        // The host's state before start(). Rows that begin hidden and end visible prove that the
        // connected device brought the window up, not that it was left up.
        bool windowVisibleBefore;
        const char* taskLine;
        bool shownAlreadyConnected;
        bool hidden;
        bool visibleAfter;
        MainWindowContent::ActivationPolicy policy;
    };
    using P = MainWindowContent::ActivationPolicy;
    const Case cases[] = {
        { "at login, no device", true, false, false, true, "hid=false usb=false", false, true, false, P::accessory },
        { "at login, HID up", true, true, false, false, "hid=true usb=false", true, false, true, P::regular },
        { "at login, volume up", true, false, true, false, "hid=false usb=true", true, false, true, P::regular },
        { "normal start, no device", false, false, false, true, "hid=false usb=false", false, false, true, P::regular },
        { "normal start, both up", false, true, true, true, "hid=true usb=true", true, false, true, P::regular },
    };
    for (const auto& c : cases) {
        Fixture f;
        f.host.mainVisible = c.windowVisibleBefore;
        // Connected before the content exists, so start() finds the device already there and logs
        // "task-already-connected", not a change such as "hid-connected".
        f.hid.setConnected(c.hid);
        f.usb.setConnected(c.usb);
        f.make(c.atLogin);
        f.content->start();

        EXPECT_EQ(f.attachCalls, 1) << c.what;
        EXPECT_TRUE(f.capture.contains(
            QStringLiteral("[AppWindow] MainWindowContent.task: %1").arg(QLatin1StringView(c.taskLine))))
            << c.what;
        // One show even with both links up: the "both up" row expects 1, not 2.
        EXPECT_EQ(f.shows(QStringLiteral("task-already-connected")), c.shownAlreadyConnected ? 1 : 0) << c.what;
        EXPECT_EQ(f.capture.contains(QStringLiteral("[AppWindow] launched at login — hiding main window")), c.hidden)
            << c.what;
        EXPECT_EQ(f.host.isMainWindowVisible(), c.visibleAfter) << c.what;
        EXPECT_EQ(f.content->activationPolicy(), c.policy) << c.what;
        // The window's visibility is followed from the start: the coordinator knows it, and a
        // visible window has had its update check and its timer.
        ASSERT_FALSE(f.windowFlags.isEmpty()) << c.what;
        EXPECT_EQ(f.windowFlags.back(), c.visibleAfter) << c.what;
        EXPECT_EQ(f.updateChecks.size(), c.visibleAfter ? 1 : 0) << c.what;
        EXPECT_EQ(f.content->hasUpdateHeartbeat(), c.visibleAfter) << c.what;
    }
}

TEST(MainWindowContent, StartedAtLoginTheDeviceBringsTheWindow)
{
    Fixture f;
    f.host.mainVisible = false;
    f.make(true);
    f.content->start();
    EXPECT_EQ(f.content->activationPolicy(), MainWindowContent::ActivationPolicy::accessory);
    EXPECT_TRUE(f.capture.contains(
        QStringLiteral("[AppWindow] main window isVisible=false — setting activationPolicy to accessory")));
    EXPECT_TRUE(f.updateChecks.isEmpty());
    EXPECT_FALSE(f.content->hasUpdateHeartbeat());

    // Set before connecting: the connection shows the window, which starts the update check within
    // the same call, and that check reads the version.
    f.hid.setFirmwareVersion(QStringLiteral("3.0.0"));
    f.hid.setConnected(true);

    EXPECT_TRUE(f.capture.contains(QStringLiteral("[AppWindow] MainWindowContent: hidManager.isConnected → true")));
    EXPECT_TRUE(f.capture.contains(QStringLiteral(
        "[AppWindow] showMainWindow(hid-connected) windows=[\"nil visible=false\", \"main visible=false\"]")));
    EXPECT_TRUE(
        f.capture.contains(QStringLiteral("[AppWindow] found window, isVisible=false — calling makeKeyAndOrderFront")));
    EXPECT_TRUE(f.host.isMainWindowVisible());
    EXPECT_EQ(f.host.activations, 1);
    EXPECT_TRUE(f.capture.contains(
        QStringLiteral("[AppWindow] main window isVisible=true — setting activationPolicy to regular")));
    EXPECT_EQ(f.updateChecks, (QList<std::optional<QString>> { QStringLiteral("3.0.0") }));
    EXPECT_TRUE(f.content->hasUpdateHeartbeat());
}

TEST(MainWindowContent, ReasonsToShowTheWindow)
{
    Fixture f;
    f.make(false);
    f.content->start();
    // Drops the lines start() wrote, so the counts below cover only the events that follow.
    f.capture.clear();

    // Changes only: the values found at start are not reasons.
    f.hid.setConnected(true);
    f.hid.setConnected(false);
    f.usb.setConnected(true);
    f.usb.setConnected(false);
    f.hid.setPairingState(FakeHIDLink::PairingState::pairing);
    f.hid.setPairingState(FakeHIDLink::PairingState::failed);
    // Leaving the failed state and entering it again is a new change, so the second failure shows
    // the window once more.
    f.hid.setPairingState(FakeHIDLink::PairingState::pairing);
    f.hid.setPairingState(FakeHIDLink::PairingState::failed);
    f.content->showMainWindow(QStringLiteral("second-instance"));

    EXPECT_EQ(f.shows(QStringLiteral("hid-connected")), 1);
    EXPECT_EQ(f.shows(QStringLiteral("usb-connected")), 1);
    EXPECT_EQ(f.shows(QStringLiteral("pairing-failed")), 2);
    EXPECT_EQ(f.shows(QStringLiteral("second-instance")), 1);
    // 1 HID + 1 USB + 2 pairing failures + 1 direct call = 5, so disconnecting and entering
    // pairing show nothing.
    EXPECT_EQ(f.capture.lines().filter(QStringLiteral("showMainWindow(")).size(), 5);
    for (const char* line : { "[AppWindow] MainWindowContent: hidManager.isConnected → false",
             "[AppWindow] MainWindowContent: usbManager.isConnected → false",
             "[AppWindow] MainWindowContent: usbManager.isConnected → true" })
        EXPECT_TRUE(f.capture.contains(QString::fromUtf8(line))) << line;
    // An already visible window is still brought to the front and the program activated.
    EXPECT_EQ(f.host.broughtToFront, 5);
    EXPECT_EQ(f.host.activations, 5);
}

TEST(MainWindowContent, NoMainWindowOpensItAnew)
{
    Fixture f;
    // Must be set before start(), which is when the content looks for a window to follow.
    f.host.mainExists = false;
    f.make(false);
    f.content->start();
    EXPECT_FALSE(f.content->isObservingVisibility());

    f.usb.setConnected(true);
    EXPECT_TRUE(f.capture.contains(
        QStringLiteral("[AppWindow] showMainWindow(usb-connected) windows=[\"nil visible=false\"]")));
    EXPECT_TRUE(f.capture.contains(QStringLiteral("[AppWindow] no window found — calling openWindow(id: main)")));
    EXPECT_EQ(f.host.opened, 1);
    EXPECT_EQ(f.host.activations, 1);
    // Without a window at start the visibility is not followed during this run.
    EXPECT_TRUE(f.windowFlags.isEmpty());
    EXPECT_TRUE(f.updateChecks.isEmpty());
}

TEST(MainWindowContent, VisibilityDrivesTheCoordinatorPolicyAndUpdateChecks)
{
    Fixture f;
    f.hid.setFirmwareVersion(QStringLiteral("3.0.0"));
    f.make(false);
    f.content->start();
    ASSERT_EQ(f.updateChecks.size(), 1);
    EXPECT_EQ(f.policyLines(), 0); // visible and regular from the start

    // Every four hours while visible, with the firmware version of that moment.
    f.hid.setFirmwareVersion(QStringLiteral("3.1.0"));
    // One second short of four hours (4 × 3600 = 14400), so the next second pins the exact moment
    // of the check. The count still being 1 also shows that a new firmware version alone starts
    // none.
    f.clock.advance(14399s);
    EXPECT_EQ(f.updateChecks.size(), 1);
    f.clock.advance(1s);
    ASSERT_EQ(f.updateChecks.size(), 2);
    EXPECT_EQ(f.updateChecks.back(), QStringLiteral("3.1.0"));
    // With no version known the check still runs and is handed an empty optional.
    f.hid.setFirmwareVersion(std::nullopt);
    f.clock.advance(14400s);
    ASSERT_EQ(f.updateChecks.size(), 3);
    EXPECT_EQ(f.updateChecks.back(), std::nullopt);

    // Closing the window: accessory, the coordinator is told, the timer stops.
    f.host.setVisible(false);
    EXPECT_EQ(f.windowFlags.back(), false);
    EXPECT_FALSE(f.content->hasUpdateHeartbeat());
    EXPECT_EQ(f.policyLines(), 1);
    // Long enough for two periods of four hours, so a timer left running would raise the count
    // from 3 to 5.
    f.clock.advance(10h);
    EXPECT_EQ(f.updateChecks.size(), 3);

    // Two visible reports in a row start two checks and restart the timer.
    f.host.setVisible(true);
    // Emitted directly to repeat the report without a change in the window. The checks go 3 + 1 +
    // 1 = 5, while the policy, already regular, adds no line for the repeat.
    Q_EMIT f.host.mainWindowVisibleChanged(true);
    EXPECT_EQ(f.updateChecks.size(), 5);
    EXPECT_EQ(f.policyLines(), 2);
    EXPECT_EQ(f.windowFlags.mid(f.windowFlags.size() - 2), (QList<bool> { true, true }));
    f.clock.advance(14400s);
    // A leftover first timer would make this 7.
    EXPECT_EQ(f.updateChecks.size(), 6); // one timer, not two
}

TEST(MainWindowContent, HidingAnAlreadyHiddenWindowWritesNoPolicyLine)
{
    Fixture f;
    f.host.mainVisible = false;
    f.make(false);
    f.content->start();
    // The one line comes from start(), which finds the window hidden and switches to accessory
    // even though this is not a login start.
    EXPECT_EQ(f.policyLines(), 1);
    Q_EMIT f.host.mainWindowVisibleChanged(false);
    EXPECT_EQ(f.policyLines(), 1);
    // The hook gets every report, repeated or not; only the policy line depends on a change.
    EXPECT_EQ(f.windowFlags, (QList<bool> { false, false }));
}

TEST(MainWindowContent, StartRunsOnce)
{
    Fixture f;
    f.make(false);
    f.content->start();
    f.content->start();
    EXPECT_EQ(f.attachCalls, 1);
    // Had the second start() subscribed to the link again, this one connection would log two
    // shows.
    f.hid.setConnected(true);
    EXPECT_EQ(f.shows(QStringLiteral("hid-connected")), 1);
}
