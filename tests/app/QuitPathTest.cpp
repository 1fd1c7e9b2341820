#include "app/AppLaunchDelegate.h"
#include "app/window/AppAlerts.h"

#include "core/Log.h"
#include "core/VirtualClock.h"
#include "device/storage/CoordinatorFakes.h"
#include "device/storage/FakeSleepInhibitor.h"
#include "support/Coro.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace korvel;
using namespace korvel::test;
using namespace std::chrono_literals;

namespace {

// The application's side of a quit against the real coordinator, with a fake device end, fake
// power and flush, and the alerts answered as the window would.
class QuitPathTest : public ::testing::Test {
protected:
    QuitPathTest()
    {
        alerts.setBringWindowForward([this] { ++windowBroughtForward; });
        coordinator.setQuitAlerts(&alerts);
    }

    ~QuitPathTest() override
    {
        // Let a worker still in its step finish, so that nothing is left suspended.
        flusher.stop();
        clock.advance(1s);
        if (hid.lock.isWaiting())
            hid.lock.answer({});
        clock.advance(1s);
    }

    // A dual-mode device whose storage the computer holds (media page shown in the visible window).
    void holdStorage()
    {
        hid.connectDualMode();
        usb.setDualMode(true);
        coordinator.attach(hid, usb);
        coordinator.setWindowVisible(true);
        coordinator.setOnMediaPage(true);
        ASSERT_TRUE(
            clock.advanceUntil([&] { return coordinator.state() == StorageAccessCoordinator::State::granted; }, 5s));
        capture.clear();
        cmd0ABefore = static_cast<int>(hid.lock.leaveTimes.size());
    }

    // Cmd0A sent since the storage was held.
    int cmd0ACount() const { return static_cast<int>(hid.lock.leaveTimes.size()) - cmd0ABefore; }

    VirtualClock clock;
    ScopedClock scoped { clock };
    log::Silence silence;
    log::Capture capture;
    FakeSleepInhibitor inhibitor;
    DeviceWriteGate gate { inhibitor };
    FakePowerMonitor power;
    FakeFlusher flusher;
    StorageAccessCoordinator coordinator { StorageAccessCoordinator::Services { gate, inhibitor, power, flusher } };
    FakeHIDLink hid;
    FakeVolumeLink usb;
    AppAlerts alerts;
    int windowBroughtForward = 0;
    int cmd0ABefore = 0;
    AppLaunchDelegate delegate { [this]() -> StorageAccessCoordinator& { return coordinator; }, alerts };
    QSignalSpy terminated { &delegate, &AppLaunchDelegate::terminate };
    QSignalSpy cancelled { &delegate, &AppLaunchDelegate::quitCancelled };
};

} // namespace

TEST_F(QuitPathTest, WithoutAStorageSessionKorvelQuitsAtOnce)
{
    usb.setDualMode(false);
    hid.preset(true, QStringLiteral("2.1"), 0);
    coordinator.attach(hid, usb);
    delegate.requestQuit(QStringLiteral("tray"));
    clock.settle();
    EXPECT_EQ(terminated.count(), 1);
    EXPECT_FALSE(alerts.isPresented());
    EXPECT_EQ(cmd0ACount(), 0);
}

TEST_F(QuitPathTest, HeldStorageIsHandedBackBeforeKorvelEnds)
{
    holdStorage();
    delegate.requestQuit(QStringLiteral("SIGTERM"));
    clock.settle();
    EXPECT_EQ(terminated.count(), 0);
    EXPECT_FALSE(alerts.isPresented());
    ASSERT_TRUE(clock.advanceUntil([&] { return terminated.count() == 1; }, 15s));
    EXPECT_EQ(cmd0ACount(), 1);
    EXPECT_EQ(flusher.times.size(), 1u);
    const QStringList lines = capture.lines();
    ASSERT_FALSE(lines.isEmpty());
    const auto first
        = lines.indexOf(QStringLiteral("[StorageAccess] quitting — releasing storage (abandonImports=false)"));
    const auto cmd0A = lines.indexOf(QStringLiteral("[Fake] Cmd0A"));
    EXPECT_GE(first, 0);
    EXPECT_LT(first, cmd0A);
}

TEST_F(QuitPathTest, QuittingDuringAnImportAsksFirstAndCancelKeepsKorvelRunning)
{
    holdStorage();
    gate.setImporting(true);

    delegate.requestQuit(QStringLiteral("tray"));
    delegate.requestQuit(QStringLiteral("SIGTERM")); // while one is being decided: dropped
    clock.settle();
    ASSERT_TRUE(alerts.isPresented());
    EXPECT_EQ(alerts.message(), QStringLiteral("An import is in progress. Quit anyway?"));
    EXPECT_EQ(alerts.informativeText(),
        QStringLiteral("If you quit now, the file being imported won't be saved to the device."));
    EXPECT_EQ(alerts.buttons(), (QStringList { QStringLiteral("Quit"), QStringLiteral("Cancel") }));
    EXPECT_EQ(windowBroughtForward, 1);

    alerts.answer(1);
    clock.advance(20s);
    EXPECT_FALSE(alerts.isPresented());
    EXPECT_EQ(terminated.count(), 0);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(cmd0ACount(), 0);
    EXPECT_EQ(coordinator.state(), StorageAccessCoordinator::State::granted);
    EXPECT_FALSE(gate.isClosed());

    // A later quit asks again; "Quit" abandons the import and hands the storage back.
    delegate.requestQuit(QStringLiteral("tray"));
    clock.settle();
    ASSERT_TRUE(alerts.isPresented());
    alerts.answer(0);
    ASSERT_TRUE(clock.advanceUntil([&] { return terminated.count() == 1; }, 16s));
    EXPECT_TRUE(capture.contains(QStringLiteral("[StorageAccess] quitting — releasing storage (abandonImports=true)")));
    EXPECT_EQ(cmd0ACount(), 1);
}

// The import ends while the question is open: the question goes away by itself and the quit goes
// on as for an idle window, the import no longer abandoned. An answer given before that holds.
TEST_F(QuitPathTest, TheQuestionGoesAwayWhenTheImportEnds)
{
    holdStorage();
    gate.setImporting(true);
    delegate.requestQuit(QStringLiteral("tray"));
    clock.settle();
    ASSERT_TRUE(alerts.isPresented());
    QSignalSpy presented(&alerts, &AppAlerts::presentedChanged);

    clock.advance(1s);
    EXPECT_TRUE(alerts.isPresented()) << "asked for as long as the import runs";
    gate.setImporting(false);
    clock.advance(StorageAccessCoordinator::defaultPollInterval);
    clock.settle();
    EXPECT_FALSE(alerts.isPresented());
    EXPECT_EQ(presented.count(), 1);
    EXPECT_EQ(cancelled.count(), 0);
    ASSERT_TRUE(clock.advanceUntil([&] { return terminated.count() == 1; }, 15s));
    EXPECT_EQ(cmd0ACount(), 1);
    EXPECT_TRUE(
        capture.contains(QStringLiteral("[StorageAccess] quitting — releasing storage (abandonImports=false)")));
}

TEST_F(QuitPathTest, AnAnswerGivenBeforeTheImportEndsHolds)
{
    holdStorage();
    gate.setImporting(true);
    delegate.requestQuit(QStringLiteral("tray"));
    clock.settle();
    ASSERT_TRUE(alerts.isPresented());
    alerts.answer(1); // "Cancel"
    gate.setImporting(false);
    clock.advance(20s);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(terminated.count(), 0);
    EXPECT_EQ(cmd0ACount(), 0);
}

// The session's log-out waits for the quit's outcome: refused, the session manager is told to
// stay; carried out, only once the storage is back with the device.
TEST_F(QuitPathTest, AwaitedQuitAnswersOnlyOnceItIsDecidedAndCarriedOut)
{
    holdStorage();
    gate.setImporting(true);
    auto refused = test::start(delegate.quitAndWait(QStringLiteral("log-out")));
    clock.settle();
    ASSERT_TRUE(alerts.isPresented());
    EXPECT_FALSE(refused.done());
    alerts.answer(1); // "Cancel"
    clock.settle();
    ASSERT_TRUE(refused.done());
    EXPECT_FALSE(refused.value());

    auto carriedOut = test::start(delegate.quitAndWait(QStringLiteral("log-out")));
    clock.settle();
    ASSERT_TRUE(alerts.isPresented());
    alerts.answer(0); // "Quit"
    clock.settle();
    EXPECT_FALSE(carriedOut.done()) << "answered before the storage was handed back";
    ASSERT_TRUE(clock.advanceUntil([&] { return carriedOut.done(); }, 16s));
    EXPECT_TRUE(carriedOut.value());
    EXPECT_EQ(terminated.count(), 1);
    EXPECT_EQ(cmd0ACount(), 1);

    // Asked again once Korvel is ending: answered at once.
    auto again = test::start(delegate.quitAndWait(QStringLiteral("log-out")));
    ASSERT_TRUE(again.done());
    EXPECT_TRUE(again.value());
}

TEST_F(QuitPathTest, DeadlinePassedLogsAndQuits)
{
    holdStorage();
    hid.lock.leaveScript.push_back({ {}, 0ms, true }); // Cmd0A never answered
    flusher.duration = 14s; // and a slow flush before it
    delegate.requestQuit(QStringLiteral("shutdown"));
    clock.advance(14900ms);
    EXPECT_EQ(terminated.count(), 0);
    ASSERT_TRUE(clock.advanceUntil([&] { return terminated.count() == 1; }, 1s));
    EXPECT_TRUE(capture.contains(QStringLiteral("[StorageAccess] gave up waiting (deadline)")));
}

TEST_F(QuitPathTest, FirmwareOperationRefusesTheQuit)
{
    holdStorage();
    auto begin = test::start(coordinator.beginFirmwareOperation());
    ASSERT_TRUE(clock.advanceUntil([&] { return begin.done(); }, 6s));

    delegate.requestQuit(QStringLiteral("tray"));
    clock.settle();
    EXPECT_EQ(terminated.count(), 0);
    EXPECT_EQ(cancelled.count(), 1);
    ASSERT_TRUE(alerts.isPresented());
    EXPECT_EQ(alerts.buttons(), QStringList { QStringLiteral("OK") });
    EXPECT_TRUE(alerts.message().contains(QStringLiteral("update or recovery")));
    alerts.answer(0);
    EXPECT_FALSE(alerts.isPresented());
    coordinator.endFirmwareOperation(false, false);
}

TEST_F(QuitPathTest, RelaunchStartsANewCopyAndQuitsOnlyWhenItStarted)
{
    struct Call {
        QString program;
        QStringList arguments;
    };
    std::vector<Call> calls;
    bool fail = true;
    delegate.setProcessStarter([&](const QString& program, const QStringList& args) -> std::expected<qint64, QString> {
        calls.push_back({ program, args });
        if (fail)
            return std::unexpected(QStringLiteral("No such file or directory"));
        return 4321;
    });
    const QStringList current { QStringLiteral("--launched-at-login"), QStringLiteral("--simulated-device"),
        QStringLiteral("--wait-for-pid"), QStringLiteral("17") };

    EXPECT_FALSE(delegate.relaunch(QStringLiteral("/opt/korvel/korvel"), current));
    clock.advance(1s);
    EXPECT_EQ(terminated.count(), 0);
    EXPECT_TRUE(capture.contains(
        QStringLiteral("[SingleInstance] relaunch failed — /opt/korvel/korvel: No such file or directory")));
    ASSERT_TRUE(alerts.isPresented());
    EXPECT_EQ(alerts.informativeText(), QStringLiteral("No such file or directory"));
    alerts.answer(0);

    fail = false;
    EXPECT_TRUE(delegate.relaunch(QStringLiteral("/opt/korvel/korvel"), current));
    EXPECT_EQ(terminated.count(), 0); // the quit comes from the event loop, after this call
    clock.settle();
    EXPECT_EQ(terminated.count(), 1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].program, QStringLiteral("/opt/korvel/korvel"));
    EXPECT_EQ(calls[1].arguments,
        (QStringList {
            QStringLiteral("--wait-for-pid"), QString::number(getpid()), QStringLiteral("--simulated-device") }));
}

TEST(AppAlerts, OneAtATimeInOrderAndEachAnsweredOnce)
{
    log::Silence silence;
    int forward = 0;
    std::optional<Started<int>> second;
    {
        AppAlerts alerts;
        alerts.setBringWindowForward([&] { ++forward; });
        auto first
            = test::start(alerts.present({ QStringLiteral("one"), {}, { QStringLiteral("A"), QStringLiteral("B") } }));
        second = test::start(alerts.present({ QStringLiteral("two"), {}, { QStringLiteral("C") } }));
        EXPECT_EQ(alerts.message(), QStringLiteral("one"));
        EXPECT_EQ(forward, 1);

        alerts.answer(7); // not a button: dismissed
        VirtualClock::drainEvents();
        ASSERT_TRUE(first.done());
        EXPECT_EQ(first.value(), -1);
        EXPECT_EQ(alerts.message(), QStringLiteral("two"));
        EXPECT_EQ(forward, 2);
        EXPECT_FALSE(second->done());
    }
    // Gone with an alert still up: its waiter hears "dismissed" rather than waiting forever.
    VirtualClock::drainEvents();
    ASSERT_TRUE(second->done());
    EXPECT_EQ(second->value(), -1);
}

// A notice told again while it is up is not queued a second time, so one answer closes it; the
// operation it tells of ending takes it away unanswered, and the next alert shows.
TEST(AppAlerts, ANoticeToldTwiceShowsOnceAndGoesWhenWithdrawn)
{
    log::Silence silence;
    AppAlerts alerts;
    for (const bool answered : { true, false }) {
        SCOPED_TRACE(answered ? "answered" : "withdrawn");
        CancellationSource ended;
        alerts.inform(QStringLiteral("busy"), ended.token());
        alerts.inform(QStringLiteral("busy"), ended.token());
        alerts.show(QStringLiteral("next"));
        EXPECT_EQ(alerts.message(), QStringLiteral("busy"));
        if (answered)
            alerts.answer(0);
        else
            ended.cancel();
        EXPECT_EQ(alerts.message(), QStringLiteral("next"));
        alerts.answer(0);
        EXPECT_FALSE(alerts.isPresented());
    }
}
