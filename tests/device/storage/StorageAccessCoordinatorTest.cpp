/*
 * Drives StorageAccessCoordinator through fakes for the HID link, the volume, the flusher, power
 * notices and quit alerts, on a virtual clock moved by hand. When a session starts, the
 * coordinator decides from page, window, sleep and quit state whether the computer should hold the
 * storage; its worker then sends Cmd09 to acquire it or Cmd0A to hand it back, and the shared
 * write gate opens or closes to match. A test changes an input, settles or advances the clock, and
 * checks the state, the gate, the command times and the captured log. The last fixture adds a
 * leftover sweep on a real temporary folder.
 */
#include "CoordinatorFakes.h"
#include "FakeSleepInhibitor.h"
#include "QtPrinters.h"
#include "support/Coro.h"

#include "core/VirtualClock.h"
#include "device/storage/LeftoverSweep.h"
#include "device/storage/StorageAccessCoordinator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

using State = StorageAccessCoordinator::State;
using Action = StorageAccessCoordinator::StorageAction;
using Reply = StorageAccessCoordinator::TerminationReply;

// Decodes UTF-8 so that expected log lines containing a dash or an arrow compare equal to the
// captured ones.
QString L(const char* text)
{
    return QString::fromUtf8(text);
}

// The expected flush lines spell out this same path, so a change here has to be made in them as
// well.
const QString Mount = QStringLiteral("/media/user/DEVICE");

// Member order matters: the gate refers to the inhibitor, and the coordinator, built last, refers
// to the gate, the inhibitor, the power monitor and the flusher. Everything it uses must be
// constructed before it and outlive it.
struct CoordinatorTest : ::testing::Test {
    VirtualClock clock;
    ScopedClock scoped { clock };
    log::Silence quiet;
    log::Capture capture;
    test::FakeSleepInhibitor inhibitor;
    DeviceWriteGate gate { inhibitor };
    test::FakeHIDLink hid;
    test::FakeVolumeLink usb;
    test::FakeFlusher flusher;
    test::FakePowerMonitor power;
    test::FakeQuitAlerts alerts;
    std::unique_ptr<StorageAccessCoordinator> coordinator = std::make_unique<StorageAccessCoordinator>(
        StorageAccessCoordinator::Services { gate, inhibitor, power, flusher });

    // Destroys the coordinator first, then ends whatever may still be pending in the fakes: a
    // flush, a command without an answer, an open question. The -1 is neither Quit (0) nor Cancel
    // (1). Draining the events last lets the remaining work finish while the fakes still exist.
    ~CoordinatorTest() override
    {
        coordinator.reset();
        flusher.stop();
        hid.lock.answer(std::unexpected(StorageCommandError::notConnected()));
        alerts.answer(-1);
        VirtualClock::drainEvents();
    }

    // Page and window are set before the link connects, so the session's first decision already
    // sees the final wish. The settle gets the worker as far as sending Cmd09: with a held answer
    // the state is acquiring as soon as this returns.
    void start(bool onMediaPage, bool windowVisible)
    {
        coordinator->setQuitAlerts(&alerts);
        coordinator->attach(hid, usb);
        coordinator->setOnMediaPage(onMediaPage);
        coordinator->setWindowVisible(windowVisible);
        hid.connectDualMode();
        clock.settle();
    }

    // A dual-mode session whose storage the computer holds, with the media page shown.
    void startGranted()
    {
        start(true, true);
        clock.advance(10ms);
        ASSERT_EQ(coordinator->state(), State::granted);
        ASSERT_FALSE(gate.isClosed());
        // Drops the lines of the acquisition, so that events() lists just what follows the grant.
        capture.clear();
    }

    // Attempts an empty write and tells whether the gate let it through. A refusal logs a line of
    // its own, which then shows up in events().
    bool write()
    {
        return gate.performWrite([] {}).has_value();
    }

    // Keeps the coordinator's lines and those of the fakes in their logged order, so one list
    // comparison proves the sequence across both. Lines with other tags are dropped and cannot
    // disturb it.
    QStringList events() const
    {
        QStringList out;
        for (const auto& line : capture.lines())
            if (line.startsWith(QStringLiteral("[StorageAccess]")) || line.startsWith(QStringLiteral("[Fake]")))
                out << line;
        return out;
    }

    // Asks to quit and expects the answer after a settle, without moving the clock on by hand. It
    // therefore suits requests that put no question to the user; the import test starts its
    // request itself so that it can answer in between. The connection for finished lasts as long
    // as the coordinator, so the flag must still exist whenever terminationReady is emitted.
    StorageAccessCoordinator::TerminationReply quit(bool* finished = nullptr)
    {
        if (finished)
            QObject::connect(
                coordinator.get(), &StorageAccessCoordinator::terminationReady, [finished] { *finished = true; });
        auto request = test::start(coordinator->handleTerminationRequest());
        clock.settle();
        EXPECT_TRUE(request.done());
        return request.done() ? request.value() : Reply::cancel;
    }
};

// Checks the pure decision without a clock or fakes. Each of the 7 states gets 1 wanted check, 4
// unwanted ones and 3 gating conditions on 2 bases, which makes 11 per state and 77 in all.
TEST(StorageDecision, NextActionTable)
{
    // One row per state: the action when the computer should have the storage, and the action when
    // it should not.
    struct Case {
        State state;
        Action wanted;
        Action notWanted;
    };
    // The two transitional states ask for nothing, as a command is already out. Unknown and failed
    // lead to a reset when the storage is unwanted, because the owner is not certain; granted
    // leads to a full release. Failed asks for nothing while wanted, which is why a refused Cmd09
    // is not repeated without a retry.
    const Case table[] = {
        { State::inactive, Action::none, Action::none },
        { State::unknown, Action::acquire, Action::reset },
        { State::released, Action::acquire, Action::none },
        { State::acquiring, Action::none, Action::none },
        { State::granted, Action::none, Action::release },
        { State::releasing, Action::none, Action::none },
        { State::failed, Action::none, Action::reset },
    };
    using D = StorageAccessCoordinator::Decision;
    // A decision with every input in favour of holding the storage. The values are positional and
    // follow the field order of Decision, so reordering its fields changes what this means. The
    // state given here is replaced for each row.
    const D wanted { true, true, false, true, true, false, false, State::inactive };
    // Each of these alone makes the storage unwanted.
    const std::vector<std::function<void(D&)>> unwanted = {
        [](D& d) { d.onMediaPage = false; },
        [](D& d) { d.windowVisible = false; },
        [](D& d) { d.isSleeping = true; },
        [](D& d) { d.isTerminating = true; },
    };
    // Each of these alone means there is nothing to decide.
    const std::vector<std::function<void(D&)>> nothing = {
        [](D& d) { d.isDualMode = false; },
        [](D& d) { d.sessionActive = false; },
        [](D& d) { d.isFirmwareOperationActive = true; },
    };
    for (const auto& c : table) {
        const auto name = StorageAccessCoordinator::stateName(c.state).toStdString();
        D d = wanted;
        d.state = c.state;
        EXPECT_EQ(StorageAccessCoordinator::decide(d), c.wanted) << name << " wanted";
        for (std::size_t i = 0; i < unwanted.size(); ++i) {
            D u = d;
            unwanted[i](u);
            EXPECT_EQ(StorageAccessCoordinator::decide(u), c.notWanted) << name << " unwanted #" << i;
        }
        for (std::size_t i = 0; i < nothing.size(); ++i) {
            // Runs each gating condition on a wanted and on an unwanted decision, so that both
            // columns of the table must be suppressed. For granted, the wanted base gives none
            // anyway; it is the unwanted one, otherwise a release, that shows the gate works.
            for (const D& base : { d, [&] {
                                      D u = d;
                                      u.onMediaPage = false;
                                      return u;
                                  }() }) {
                D n = base;
                nothing[i](n);
                EXPECT_EQ(StorageAccessCoordinator::decide(n), Action::none) << name << " gated #" << i;
            }
        }
    }
}

// Dual mode comes from either source: a firmware version of 3.0.0 passes by itself, 2.9.9 does
// not, and the volume's own flag is enough for 1.4 or for no version at all. Leading space and a v
// are accepted, as in the row for 4.1; text without a number counts as no dual mode.
TEST_F(CoordinatorTest, DualModeRule)
{
    struct Case {
        const char* version;
        bool usbDualMode;
        bool dualMode;
    };
    const Case cases[] = {
        { "3.0.0", false, true },
        { " v4.1", false, true },
        { "2.9.9", false, false },
        { "", false, false },
        { "garbage", false, false },
        { "1.4", true, true },
        { "", true, true },
    };
    coordinator->attach(hid, usb);
    for (const auto& c : cases) {
        hid.setFirmwareVersion(QString::fromUtf8(c.version));
        usb.setDualMode(c.usbDualMode);
        EXPECT_EQ(coordinator->isDualMode(), c.dualMode) << c.version << " usb=" << c.usbDualMode;
        // Without a session the gate follows dual mode alone.
        EXPECT_EQ(gate.isClosed(), c.dualMode);
        // A device without dual mode needs no hand-over, so its storage is ready from the start.
        // In dual mode it stays not ready until the computer has been granted it.
        EXPECT_EQ(coordinator->isStorageReady(), !c.dualMode);
        // Takes both sources back to their empty values, so that a row cannot inherit dual mode
        // from the one before.
        hid.setFirmwareVersion(QString());
        usb.setDualMode(false);
    }
    EXPECT_TRUE(capture.contains(L("[StorageAccess] dual mode → true")));
    EXPECT_TRUE(capture.contains(L("[StorageAccess] dual mode → false")));
}

// Page and window both ask for the storage here, so the missing dual mode alone keeps the action
// at none. The five seconds give a mistaken Cmd09 time to show up.
TEST_F(CoordinatorTest, OlderDeviceIsNeverHandedOver)
{
    // An older device pairs without ever starting a dual-mode session.
    hid.preset(true, QStringLiteral("2.1"), 0);
    coordinator->attach(hid, usb);
    coordinator->setOnMediaPage(true);
    coordinator->setWindowVisible(true);
    clock.advance(5s);
    EXPECT_EQ(coordinator->nextAction(), Action::none);
    EXPECT_TRUE(coordinator->isStorageReady());
    EXPECT_FALSE(gate.isClosed());
    EXPECT_TRUE(hid.lock.enterTimes.empty());
}

TEST_F(CoordinatorTest, AttachOnceAndPickUpARunningSession)
{
    // The link is already connected with a session running when the coordinator attaches. The
    // coordinator counts sessions itself: it logs session 1 although the link was preset with 4.
    hid.preset(true, QStringLiteral("3.0.0"), 4);
    coordinator->attach(hid, usb);
    // The second attach must change nothing. Subscribing twice or starting the session again would
    // show as a repeated line in the count below.
    coordinator->attach(hid, usb);
    EXPECT_EQ(capture.count(L("[StorageAccess] session 1 started — mediaPage=false windowVisible=false")), 1);
    clock.settle(); // the worker starts on the next turn and sends the first reset
    ASSERT_EQ(hid.lock.leaveTimes.size(), 1u);
    hid.newSession();
    EXPECT_EQ(capture.count(L("[StorageAccess] session 2 started — mediaPage=false windowVisible=false")), 1);
    EXPECT_EQ(coordinator->state(), State::unknown);
    // Not wanted and nobody knows who owns it: a reset hands it to the device. The second session
    // came while the first one's reset was out, so it is decided (and reset) anew.
    clock.advance(10ms);
    EXPECT_EQ(coordinator->state(), State::released);
    EXPECT_EQ(hid.lock.leaveTimes.size(), 2u);
    EXPECT_TRUE(capture.contains(L("[StorageAccess] Cmd0A acknowledged (reset)")));
}

// The careful release, step by step: the import may finish its files, then the gate closes, the
// write under way is awaited, the volume settles 1.5 s after the last write, is flushed, and only
// then Cmd0A goes out.
TEST_F(CoordinatorTest, ReleaseRunsItsStepsInOrder)
{
    startGranted();
    const Nanos t0 = clock.now();
    // A running import keeps the gate open after the page is left: the state is already releasing,
    // yet writes still pass.
    gate.setImporting(true);
    coordinator->setOnMediaPage(false);
    clock.settle();
    EXPECT_EQ(coordinator->state(), State::releasing);
    EXPECT_FALSE(gate.isClosed());

    clock.advance(2s);
    EXPECT_TRUE(write()) << "a running import still writes its files";
    // Begins a write and keeps it under way until finish() is called. It starts while the gate is
    // still open, so the closing gate cannot refuse it and the release has to wait for it.
    test::HeldWrite held(gate);
    ASSERT_TRUE(held.waitStartedOrRefused());
    log::tagged("Fake", QStringLiteral("import ends"));
    // Ending the import lets the gate close, but the held write is still running. This separates
    // the two waits: new writes are refused while neither a flush nor Cmd0A has happened.
    gate.setImporting(false);

    clock.advance(100ms);
    EXPECT_TRUE(gate.isClosed());
    EXPECT_FALSE(write());
    clock.advance(1s);
    EXPECT_TRUE(flusher.times.empty()) << "the write under way is awaited";
    EXPECT_TRUE(hid.lock.leaveTimes.empty());
    ASSERT_TRUE(held.finish());
    // Taken after the held write ends, so the settle time is measured from that write and not from
    // the earlier short one.
    const Nanos lastWrite = gate.lastWriteEnd();

    // Three seconds leave room for the 1.5 s settle. The flush must fall between 1500 and 1600 ms
    // after the last write, which allows 100 ms for the worker to notice.
    clock.advance(3s);
    ASSERT_EQ(flusher.times.size(), 1u);
    ASSERT_EQ(hid.lock.leaveTimes.size(), 1u);
    EXPECT_GE(flusher.times[0], lastWrite + 1500ms);
    EXPECT_LE(flusher.times[0], lastWrite + 1600ms);
    // The fake flush takes no time here, so Cmd0A carries the same virtual time. Which of the two
    // came first is shown by the log comparison below.
    EXPECT_EQ(hid.lock.leaveTimes[0], flusher.times[0]);
    EXPECT_GT(lastWrite, t0);
    EXPECT_EQ(coordinator->state(), State::released);
    EXPECT_FALSE(coordinator->isWorkerRunning());

    EXPECT_EQ(events(),
        QStringList({
            L("[Fake] import ends"),
            L("[StorageAccess] write gate closed"),
            L("[StorageAccess] write refused — storage handed back to the device"),
            L("[Fake] flush /media/user/DEVICE"),
            L("[StorageAccess] flushed /media/user/DEVICE in 0.0s"),
            L("[Fake] Cmd0A"),
            L("[StorageAccess] Cmd0A acknowledged"),
        }));
}

// A flush that fails is logged but does not keep the storage from the device: Cmd0A still goes
// out. With no mount point there is nothing to flush and the release goes straight to Cmd0A.
TEST_F(CoordinatorTest, ReleaseFlushOutcomes)
{
    struct Case {
        const char* name;
        bool mounted;
        std::expected<void, std::error_code> flush;
        QStringList lines;
    };
    const Case cases[] = {
        { "flushed", true, {},
            { L("[Fake] flush /media/user/DEVICE"), L("[StorageAccess] flushed /media/user/DEVICE in 0.0s"),
                L("[Fake] Cmd0A"), L("[StorageAccess] Cmd0A acknowledged") } },
        { "flush failed", true, std::unexpected(std::error_code(EIO, std::generic_category())),
            { L("[Fake] flush /media/user/DEVICE"),
                L("[StorageAccess] flush of /media/user/DEVICE failed: Input/output error (POSIX error 5)"),
                L("[Fake] Cmd0A"), L("[StorageAccess] Cmd0A acknowledged") } },
        { "not mounted", false, {}, { L("[Fake] Cmd0A"), L("[StorageAccess] Cmd0A acknowledged") } },
    };
    startGranted();
    for (const auto& c : cases) {
        usb.setMountPoint(c.mounted ? Mount : QString());
        flusher.result = c.flush;
        capture.clear();
        // No write was ever made: no import wait, no in-flight wait, no settle.
        const Nanos left = clock.now();
        coordinator->setOnMediaPage(false);
        clock.advance(10ms);
        // The times pile up over the rows, so the last entry belongs to this one. It equals the
        // moment the page was left, which shows that no wait came in between.
        EXPECT_EQ(hid.lock.leaveTimes.back(), left) << c.name;
        QStringList expected { L("[StorageAccess] write gate closed") };
        expected << c.lines;
        EXPECT_EQ(events(), expected) << c.name;
        EXPECT_EQ(coordinator->state(), State::released) << c.name;
        coordinator->setOnMediaPage(true);
        clock.advance(10ms);
        // The next row starts from a grant, so the test stops here if the storage could not be
        // acquired again.
        ASSERT_EQ(coordinator->state(), State::granted) << c.name;
    }
}

TEST_F(CoordinatorTest, ImportLongerThanTenMinutesIsNotWaitedFor)
{
    startGranted();
    gate.setImporting(true);
    coordinator->setOnMediaPage(false);
    clock.advance(599s);
    EXPECT_FALSE(gate.isClosed());
    EXPECT_TRUE(write());
    clock.advance(2s);
    EXPECT_TRUE(capture.contains(L("[StorageAccess] stopped waiting for the import")));
    EXPECT_TRUE(gate.isClosed());
    EXPECT_FALSE(write()) << "the rest of that import is refused";
    EXPECT_EQ(hid.lock.leaveTimes.size(), 1u);
    EXPECT_EQ(coordinator->state(), State::released);
}

// Follows one failed acquire through a retry to a reset. The failed state holds still until
// retryAfterFailure is called or the storage is no longer wanted.
TEST_F(CoordinatorTest, RefusedCmd09WaitsForTheRetry)
{
    // The first Cmd09 is rejected at once, the second times out after 2 s. That delay is what
    // makes the acquiring state visible after the retry.
    hid.lock.enterScript = { { std::unexpected(StorageCommandError::rejected(3)) },
        { std::unexpected(StorageCommandError::timeout(2)), 2s } };
    start(true, true);
    clock.advance(10ms);
    EXPECT_EQ(coordinator->state(), State::failed);
    EXPECT_TRUE(capture.contains(L("[StorageAccess] Cmd09 failed: device answered status 0x03")));
    EXPECT_TRUE(gate.isClosed());
    EXPECT_FALSE(coordinator->isStorageReady());

    // A minute passes with page and window still asking for the storage, so an automatic retry
    // would show as a second Cmd09.
    clock.advance(60s);
    EXPECT_EQ(hid.lock.enterTimes.size(), 1u) << "a failed acquire is not retried by itself";
    EXPECT_TRUE(hid.lock.leaveTimes.empty());
    EXPECT_FALSE(coordinator->isWorkerRunning());

    coordinator->retryAfterFailure();
    clock.settle();
    EXPECT_EQ(coordinator->state(), State::acquiring);
    clock.advance(3s);
    EXPECT_EQ(hid.lock.enterTimes.size(), 2u);
    EXPECT_TRUE(capture.contains(L("[StorageAccess] Cmd09 failed: no reply within 2 s")));
    EXPECT_EQ(coordinator->state(), State::failed);

    // Leaving the page hands the storage to the device whatever it made of the failed Cmd09.
    coordinator->setOnMediaPage(false);
    clock.advance(10ms);
    EXPECT_EQ(hid.lock.leaveTimes.size(), 1u);
    EXPECT_TRUE(capture.contains(L("[StorageAccess] Cmd0A acknowledged (reset)")));
    EXPECT_EQ(coordinator->state(), State::released);
    EXPECT_TRUE(gate.isClosed());

    coordinator->retryAfterFailure(); // not failed any more: nothing
    clock.advance(1s);
    EXPECT_EQ(hid.lock.enterTimes.size(), 2u);
}

// An unanswered Cmd0A still ends in released and is not sent again. One row reaches Cmd0A by a
// release after a grant, the other by a reset of an unknown owner. The two log different lines, so
// the second row cannot pass on what the first one logged.
TEST_F(CoordinatorTest, FailedCmd0AStillEndsReleased)
{
    struct Case {
        const char* name;
        bool granted; // a release after a grant, else a reset of an unknown state
        QString line;
    };
    const Case cases[] = {
        { "release", true, L("[StorageAccess] Cmd0A failed: no reply within 2 s") },
        { "reset", false, L("[StorageAccess] Cmd0A (reset) failed: no reply within 2 s") },
    };
    for (const auto& c : cases) {
        // Each row has its own link and coordinator, while the gate, inhibitor, power monitor and
        // flusher come from the fixture. The fixture's own coordinator is never attached in this
        // test and stays out of the way.
        test::FakeHIDLink link;
        link.lock.leaveScript = { { std::unexpected(StorageCommandError::timeout(2)), 2s } };
        StorageAccessCoordinator sac(StorageAccessCoordinator::Services { gate, inhibitor, power, flusher });
        sac.attach(link, usb);
        sac.setWindowVisible(true);
        sac.setOnMediaPage(c.granted);
        link.connectDualMode();
        clock.advance(10ms);
        if (c.granted) {
            ASSERT_EQ(sac.state(), State::granted);
            sac.setOnMediaPage(false);
        }
        // Cmd0A fails 2 s after it was sent. One second on, the state is still releasing; the
        // further 1100 ms bring it to 2.1 s, just past the timeout.
        clock.advance(1s);
        EXPECT_EQ(sac.state(), State::releasing) << c.name;
        clock.advance(1100ms);
        EXPECT_TRUE(capture.contains(c.line)) << c.name;
        EXPECT_EQ(sac.state(), State::released) << c.name;
        EXPECT_EQ(link.lock.leaveTimes.size(), 1u) << c.name << ": Cmd0A is never repeated";
        // A later wish for the storage asks again.
        sac.setOnMediaPage(true);
        clock.advance(10ms);
        EXPECT_EQ(sac.state(), State::granted) << c.name;
        // The first row had already acquired once, so this is its second Cmd09. In the reset row
        // it is the first.
        EXPECT_EQ(link.lock.enterTimes.size(), c.granted ? 2u : 1u) << c.name;
        sac.setOnMediaPage(false);
        clock.advance(10ms);
        // Disconnects and drains while the row's link and coordinator still exist, as both are
        // destroyed at the end of the loop body.
        link.disconnect();
        VirtualClock::drainEvents();
    }
}

// The import is never ended here before the new session arrives, so the old release is caught in
// its import wait. The session change must break that wait and start a fresh decision without
// opening the gate.
TEST_F(CoordinatorTest, NewSessionDuringAReleaseDecidesAnewAndKeepsTheGateShut)
{
    startGranted();
    gate.setImporting(true);
    coordinator->setOnMediaPage(false);
    clock.advance(1s);
    ASSERT_EQ(coordinator->state(), State::releasing);
    // The third value holds the answer back until answer() is called, which keeps the reset's
    // Cmd0A out while the gate is checked.
    hid.lock.leaveScript = { { {}, 0ms, true } };

    hid.newSession();
    clock.advance(150ms);
    EXPECT_TRUE(capture.contains(L("[StorageAccess] session 2 started — mediaPage=false windowVisible=true")));
    EXPECT_TRUE(capture.contains(L("[StorageAccess] stopped waiting for the import")));
    // The old release stopped; the new session's reset has Cmd0A out.
    EXPECT_TRUE(flusher.times.empty());
    ASSERT_TRUE(hid.lock.isWaiting());
    // The import flag is still set, yet the gate is shut: the grace given to a running import
    // ended with the release that granted it.
    EXPECT_TRUE(gate.isClosed());
    EXPECT_FALSE(write()) << "no write while the storage is being handed back";

    hid.lock.answer({});
    clock.settle();
    EXPECT_TRUE(capture.contains(L("[StorageAccess] Cmd0A acknowledged (reset)")));
    // contains compares whole lines, so the reset's line does not satisfy it. The line without the
    // suffix would mean that the abandoned release had sent a Cmd0A too.
    EXPECT_FALSE(capture.contains(L("[StorageAccess] Cmd0A acknowledged")));
    EXPECT_EQ(coordinator->state(), State::released);
    EXPECT_EQ(hid.lock.leaveTimes.size(), 1u);
    gate.setImporting(false);
}

TEST_F(CoordinatorTest, LinkDropStopsEveryStep)
{
    // While Cmd09 is out: the late failure changes nothing.
    hid.lock.enterScript = { { {}, 0ms, true } };
    // The answer to Cmd09 is held back, so the link drops while the coordinator is still
    // acquiring. The session is over by the time the command fails, and that failure must neither
    // be logged nor move the state to failed.
    start(true, true);
    ASSERT_EQ(coordinator->state(), State::acquiring);
    hid.disconnect();
    clock.advance(3s);
    EXPECT_EQ(coordinator->state(), State::inactive);
    EXPECT_FALSE(capture.containsPart(QStringLiteral("Cmd09 failed")));
    EXPECT_TRUE(capture.contains(L("[StorageAccess] HID disconnected — session reset")));
    EXPECT_TRUE(gate.isClosed());
    EXPECT_FALSE(coordinator->isWorkerRunning());

    // During the import wait of a release: no flush and no Cmd0A.
    hid.connectDualMode();
    // The one scripted answer was used up by the first session, so this Cmd09 is granted without
    // being held.
    clock.advance(10ms);
    ASSERT_EQ(coordinator->state(), State::granted);
    gate.setImporting(true);
    coordinator->setOnMediaPage(false);
    clock.advance(1s);
    capture.clear();
    hid.disconnect();
    clock.advance(1s);
    // The drop closes the gate before the worker gives up its import wait, so no write can slip in
    // between. No flush and no Cmd0A follow, as there is no device left to hand the storage to.
    EXPECT_EQ(events(),
        QStringList({ L("[StorageAccess] HID disconnected — session reset"), L("[StorageAccess] write gate closed"),
            L("[StorageAccess] stopped waiting for the import") }));
    EXPECT_TRUE(hid.lock.leaveTimes.empty());
    EXPECT_EQ(coordinator->state(), State::inactive);
    gate.setImporting(false);
}

// Visibility alone moves the storage, with the page still open. Hiding the window costs one Cmd0A;
// showing it again brings the second Cmd09 after the one of the initial grant.
TEST_F(CoordinatorTest, WindowAndPageChangesFollowTheWish)
{
    startGranted();
    coordinator->setWindowVisible(false);
    clock.advance(10ms);
    EXPECT_EQ(coordinator->state(), State::released);
    coordinator->setWindowVisible(true);
    clock.advance(10ms);
    EXPECT_EQ(coordinator->state(), State::granted);
    EXPECT_EQ(hid.lock.enterTimes.size(), 2u);
    EXPECT_EQ(hid.lock.leaveTimes.size(), 1u);
}

// A Cmd09 that is out is not interrupted: for a full second the state stays acquiring and no Cmd0A
// is sent. The answer then picks the way back, a release if the storage was granted and a reset if
// the command failed.
TEST_F(CoordinatorTest, LeavingThePageWhileCmd09IsOutFinishesItFirst)
{
    struct Case {
        const char* name;
        std::expected<void, StorageCommandError> answer;
        QString line;
    };
    const Case cases[] = {
        { "granted", {}, L("[StorageAccess] Cmd0A acknowledged") },
        { "failed", std::unexpected(StorageCommandError::rejected(0)),
            L("[StorageAccess] Cmd0A acknowledged (reset)") },
    };
    for (const auto& c : cases) {
        test::FakeHIDLink link;
        link.lock.enterScript = { { {}, 0ms, true } };
        StorageAccessCoordinator sac(StorageAccessCoordinator::Services { gate, inhibitor, power, flusher });
        sac.attach(link, usb);
        sac.setWindowVisible(true);
        sac.setOnMediaPage(true);
        link.connectDualMode();
        clock.settle(); // Cmd09 goes out
        ASSERT_EQ(link.lock.enterTimes.size(), 1u) << c.name;
        sac.setOnMediaPage(false);
        clock.advance(1s);
        EXPECT_EQ(sac.state(), State::acquiring) << c.name;
        EXPECT_TRUE(link.lock.leaveTimes.empty()) << c.name;
        // Clears the log just before the answer, so that the acknowledgement found below belongs
        // to this row.
        capture.clear();
        link.lock.answer(c.answer);
        clock.advance(10ms);
        EXPECT_TRUE(capture.contains(c.line)) << c.name;
        EXPECT_EQ(sac.state(), State::released) << c.name;
        link.disconnect();
        VirtualClock::drainEvents();
    }
}

// How an operation ended sets the state the coordinator resumes from. Released storage, or an
// unanswered Cmd0B, gives released; anything else gives unknown. The ordinary decision follows:
// unknown with the page closed sends one Cmd0A, unknown with the page open sends one Cmd09, and
// released sends a command just when the page is open.
TEST_F(CoordinatorTest, FirmwareOperationEndTable)
{
    struct Case {
        bool storageReleased;
        bool cmd0BUnanswered;
        bool onMediaPage;
        QString line;
        State after;
        std::size_t cmd09;
        std::size_t cmd0A;
    };
    const Case cases[] = {
        { true, false, false, L("[StorageAccess] firmware operation ended — storageReleased=true state=released"),
            State::released, 0, 0 },
        { false, true, false,
            L("[StorageAccess] firmware operation ended — storageReleased=false, Cmd0B unanswered — no Cmd0A "
              "state=released"),
            State::released, 0, 0 },
        { false, false, false, L("[StorageAccess] firmware operation ended — storageReleased=false state=unknown"),
            State::released, 0, 1 },
        { false, false, true, L("[StorageAccess] firmware operation ended — storageReleased=false state=unknown"),
            State::granted, 1, 0 },
        { true, false, true, L("[StorageAccess] firmware operation ended — storageReleased=true state=released"),
            State::granted, 1, 0 },
    };
    for (const auto& c : cases) {
        test::FakeHIDLink link;
        StorageAccessCoordinator sac(StorageAccessCoordinator::Services { gate, inhibitor, power, flusher });
        sac.attach(link, usb);
        sac.setWindowVisible(true);
        // Connected with dual-mode firmware but without a session, so the operation starts from
        // the inactive state that the log line names.
        link.preset(true, QStringLiteral("3.0.0"), 0);
        auto begin = test::start(sac.beginFirmwareOperation());
        clock.settle();
        ASSERT_TRUE(begin.done());
        EXPECT_TRUE(sac.isFirmwareOperationActive());
        EXPECT_TRUE(capture.contains(L("[StorageAccess] firmware operation started — state=inactive")));
        EXPECT_EQ(inhibitor.heldOfKind(SleepInhibitor::Kind::idleBlock), 1);
        EXPECT_EQ(inhibitor.taken().back().why, QStringLiteral("Korvel is running a device recovery"));
        // A session that begins during the operation, with or without the page shown, must not set
        // off a command. For five seconds both command lists stay empty.
        link.newSession();
        sac.setOnMediaPage(c.onMediaPage);
        clock.advance(5s);
        EXPECT_TRUE(link.lock.enterTimes.empty() && link.lock.leaveTimes.empty()) << "the coordinator stands aside";

        sac.endFirmwareOperation(c.storageReleased, c.cmd0BUnanswered);
        EXPECT_TRUE(capture.contains(c.line)) << c.line.toStdString();
        // The idle lock lasts exactly as long as the operation: one is held after the begin and
        // none after the end.
        EXPECT_EQ(inhibitor.heldOfKind(SleepInhibitor::Kind::idleBlock), 0);
        clock.advance(1s);
        EXPECT_EQ(sac.state(), c.after) << c.line.toStdString();
        EXPECT_EQ(link.lock.enterTimes.size(), c.cmd09) << c.line.toStdString();
        EXPECT_EQ(link.lock.leaveTimes.size(), c.cmd0A) << c.line.toStdString();
        sac.setOnMediaPage(false);
        clock.advance(1s);
        link.disconnect();
        VirtualClock::drainEvents();
        // Some rows expect the same end line as an earlier one, so the log is emptied to keep a
        // row from passing on old output.
        capture.clear();
    }
}

// Covers an end without a begin, a begin that meets a busy worker, and a second begin.
TEST_F(CoordinatorTest, FirmwareOperationEdges)
{
    start(true, true);
    clock.advance(10ms);
    // An end without a begin does nothing.
    coordinator->endFirmwareOperation(true, false);
    EXPECT_FALSE(capture.containsPart(QStringLiteral("firmware operation ended")));
    EXPECT_EQ(coordinator->state(), State::granted);

    // A begin while the release flushes gives the worker 5 s, then goes on without it.
    flusher.duration = 30s;
    coordinator->setOnMediaPage(false);
    clock.advance(1s);
    ASSERT_EQ(flusher.times.size(), 1u);
    const Nanos begun = clock.now();
    auto begin = test::start(coordinator->beginFirmwareOperation());
    // At 4.9 s the begin is still waiting and at 5.1 s it has returned, which brackets the limit
    // of 5 s. The worker is left running, as its flush has not ended.
    clock.advance(4900ms);
    EXPECT_FALSE(begin.done());
    clock.advance(200ms);
    EXPECT_TRUE(begin.done());
    EXPECT_TRUE(coordinator->isWorkerRunning());
    EXPECT_LE(clock.now() - begun, 5100ms);
    // A second begin returns at once.
    EXPECT_TRUE(test::start(coordinator->beginFirmwareOperation()).done());
    EXPECT_EQ(capture.count(L("[StorageAccess] firmware operation started — state=releasing")), 1);
}

// Walks through the answers that need no release: quitting is immediate without a session, with or
// without dual mode, and is refused while a firmware operation is active.
TEST_F(CoordinatorTest, QuitAnswersWithoutAHandOver)
{
    // Not dual mode, then dual mode without a session: quit at once, no message.
    coordinator->setQuitAlerts(&alerts);
    coordinator->attach(hid, usb);
    EXPECT_EQ(quit(), Reply::terminateNow);
    usb.setDualMode(true);
    EXPECT_EQ(quit(), Reply::terminateNow);
    EXPECT_TRUE(alerts.informed.isEmpty());
    EXPECT_TRUE(alerts.asked.isEmpty());

    // During a firmware operation: refused with a message naming both operations.
    hid.connectDualMode();
    test::start(coordinator->beginFirmwareOperation());
    clock.settle();
    EXPECT_EQ(quit(), Reply::cancel);
    EXPECT_EQ(alerts.informed,
        QStringList { QStringLiteral("A device update or recovery is in progress. Please wait until it finishes.") });
    EXPECT_FALSE(capture.containsPart(QStringLiteral("quitting")));
    // The message is taken back once the operation has ended: it is no longer so.
    EXPECT_FALSE(alerts.informWithdrawn.isCancelled());
    coordinator->endFirmwareOperation(false, false);
    EXPECT_TRUE(alerts.informWithdrawn.isCancelled());
}

// The answer comes at once as terminateLater, and terminationReady follows when the hand-back is
// complete. The quit uses the same steps as an ordinary release: gate, flush, Cmd0A.
TEST_F(CoordinatorTest, QuitWhileGrantedHandsTheStorageBackFirst)
{
    startGranted();
    bool finished = false;
    EXPECT_EQ(quit(&finished), Reply::terminateLater);
    EXPECT_FALSE(finished);
    clock.advance(200ms);
    EXPECT_TRUE(finished);
    EXPECT_EQ(events(),
        QStringList({
            L("[StorageAccess] quitting — releasing storage (abandonImports=false)"),
            L("[StorageAccess] write gate closed"),
            L("[Fake] flush /media/user/DEVICE"),
            L("[StorageAccess] flushed /media/user/DEVICE in 0.0s"),
            L("[Fake] Cmd0A"),
            L("[StorageAccess] Cmd0A acknowledged"),
        }));
    // A second request while quitting waits for the same hand-back.
    EXPECT_EQ(quit(), Reply::terminateLater);
    // Still a single Cmd0A after two requests, so the second one did not start another hand-back.
    EXPECT_EQ(hid.lock.leaveTimes.size(), 1u);
}

// The same question is answered both ways. Cancel must leave the grant and the import untouched;
// Quit gives up the import but still waits for the write under way.
TEST_F(CoordinatorTest, QuitDuringAnImportAsksFirst)
{
    startGranted();
    gate.setImporting(true);
    auto request = test::start(coordinator->handleTerminationRequest());
    clock.settle();
    ASSERT_TRUE(alerts.isAsking());
    // The fake joins the title, the explanation and the button labels with bars. Answers are
    // button indexes, so 0 is Quit and 1 is Cancel.
    EXPECT_EQ(alerts.asked,
        QStringList { QStringLiteral("An import is in progress. Quit anyway?|If you quit now, the file being imported "
                                     "won't be saved to the device.|Quit,Cancel") });

    // Cancel: nothing changes and the import goes on.
    alerts.answer(1);
    clock.advance(1s);
    ASSERT_TRUE(request.done());
    EXPECT_EQ(request.value(), Reply::cancel);
    EXPECT_EQ(coordinator->state(), State::granted);
    EXPECT_TRUE(write());
    EXPECT_TRUE(hid.lock.leaveTimes.empty());

    // Quit: the gate closes at once, the write under way is awaited, then flush and Cmd0A.
    bool finished = false;
    QObject::connect(coordinator.get(), &StorageAccessCoordinator::terminationReady, [&] { finished = true; });
    // Started while the gate is still open, so that the quit meets a write that can no longer be
    // refused.
    test::HeldWrite held(gate);
    ASSERT_TRUE(held.waitStartedOrRefused());
    capture.clear();
    request = test::start(coordinator->handleTerminationRequest());
    clock.settle();
    alerts.answer(0);
    clock.settle();
    ASSERT_TRUE(request.done());
    EXPECT_EQ(request.value(), Reply::terminateLater);
    // The import flag is still set, but the user chose to abandon it, so the gate closes without
    // the wait an ordinary release would make.
    EXPECT_TRUE(gate.isClosed());
    EXPECT_FALSE(write());
    clock.advance(3s);
    EXPECT_TRUE(hid.lock.leaveTimes.empty());
    EXPECT_FALSE(finished);
    held.finish();
    // Two seconds cover the 1.5 s settle after the held write, then the flush and Cmd0A.
    clock.advance(2s);
    EXPECT_TRUE(finished);
    EXPECT_EQ(hid.lock.leaveTimes.size(), 1u);
    // The third line comes from the write tried above after the gate had closed. The flush and
    // Cmd0A lines that follow are left out of this comparison.
    EXPECT_EQ(events().mid(0, 3),
        QStringList({ L("[StorageAccess] quitting — releasing storage (abandonImports=true)"),
            L("[StorageAccess] write gate closed"),
            L("[StorageAccess] write refused — storage handed back to the device") }));
    // That line belongs to a release that was waiting for the import. Its absence shows that the
    // wait was skipped and not merely cut short.
    EXPECT_FALSE(capture.containsPart(QStringLiteral("stopped waiting for the import")));
}

// A quit waits 15 s at most: at 14.9 s it is still pending, at 15.1 s terminationReady has been
// sent. The 60 s flush is not stopped by this, so the worker is still running afterwards.
TEST_F(CoordinatorTest, QuitGivesUpAfterItsDeadline)
{
    startGranted();
    flusher.duration = 60s;
    bool finished = false;
    const Nanos asked = clock.now();
    EXPECT_EQ(quit(&finished), Reply::terminateLater);
    clock.advance(14900ms);
    EXPECT_FALSE(finished);
    clock.advance(200ms);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(capture.contains(L("[StorageAccess] gave up waiting (deadline)")));
    EXPECT_TRUE(coordinator->isWorkerRunning()) << "the flush is still under way";
    EXPECT_LE(clock.now() - asked, 15100ms);
}

// The delay lock is what holds the system awake for the hand-back. It is held from the start, let
// go once Cmd0A is answered, and taken again on waking so that the next sleep is delayed too.
TEST_F(CoordinatorTest, SleepHandsBackBeforeAllowingItAndWakeAcquiresAgain)
{
    startGranted();
    ASSERT_EQ(inhibitor.heldOfKind(SleepInhibitor::Kind::sleepDelay), 1);
    // Holds back the answer to Cmd0A, so the test can see that the lock is kept for as long as the
    // device has not replied.
    hid.lock.leaveScript = { { {}, 0ms, true } };
    power.sleep();
    clock.advance(1s);
    EXPECT_TRUE(capture.contains(L("[StorageAccess] system will sleep — state=granted")));
    EXPECT_EQ(inhibitor.heldOfKind(SleepInhibitor::Kind::sleepDelay), 1) << "sleep waits for Cmd0A";
    hid.lock.answer({});
    clock.advance(200ms);
    EXPECT_EQ(inhibitor.heldOfKind(SleepInhibitor::Kind::sleepDelay), 0);
    EXPECT_EQ(coordinator->state(), State::released);
    EXPECT_EQ(events().last(), L("[StorageAccess] ready to sleep — state=released"));

    // Asleep, the media page still shown: nothing is asked for.
    clock.advance(60s);
    // The count is still that of the first grant. The page is open, so the sleeping flag alone
    // keeps the coordinator from acquiring.
    EXPECT_EQ(hid.lock.enterTimes.size(), 1u);
    power.wake();
    EXPECT_TRUE(capture.contains(L("[StorageAccess] system woke — state=released")));
    EXPECT_EQ(inhibitor.heldOfKind(SleepInhibitor::Kind::sleepDelay), 1);
    clock.advance(10ms);
    EXPECT_EQ(hid.lock.enterTimes.size(), 2u);
    EXPECT_EQ(coordinator->state(), State::granted);
}

// With no session there is nothing to hand back, so the lock goes after a settle. With a session
// and a 60 s flush the lock is given up after 25 s: still held at 24.9 s, gone at 25.1 s.
TEST_F(CoordinatorTest, SleepWithoutASessionOrPastItsDeadline)
{
    coordinator->attach(hid, usb);
    power.sleep();
    clock.settle();
    EXPECT_EQ(inhibitor.heldOfKind(SleepInhibitor::Kind::sleepDelay), 0) << "allowed at once";
    EXPECT_TRUE(capture.contains(L("[StorageAccess] ready to sleep — state=inactive")));
    // Ends the first sleep before the session starts, as a sleeping coordinator would not acquire
    // the storage.
    power.wake();

    coordinator->setOnMediaPage(true);
    coordinator->setWindowVisible(true);
    hid.connectDualMode();
    clock.advance(10ms);
    ASSERT_EQ(coordinator->state(), State::granted);
    flusher.duration = 60s;
    power.sleep();
    clock.advance(24900ms);
    EXPECT_EQ(inhibitor.heldOfKind(SleepInhibitor::Kind::sleepDelay), 1);
    clock.advance(200ms);
    EXPECT_EQ(inhibitor.heldOfKind(SleepInhibitor::Kind::sleepDelay), 0);
    EXPECT_TRUE(capture.contains(L("[StorageAccess] gave up waiting (deadline)")));
}

TEST_F(CoordinatorTest, NoSleepHandlingWithoutTheSystemsNotices)
{
    // Must be set before start(), because attaching is where the coordinator looks for the power
    // notices.
    power.available = false;
    start(true, true);
    clock.advance(10ms);
    EXPECT_TRUE(capture.contains(L("[StorageAccess] sleep and wake notices unavailable: the system's power notices")));
    EXPECT_TRUE(inhibitor.taken().empty());
    // Without the notices the coordinator took no lock and does not react to sleep, so the storage
    // stays granted.
    power.sleep();
    clock.advance(1s);
    EXPECT_EQ(coordinator->state(), State::granted);
}

// Wraps the synchronous sweep in the task type the service expects. The folder and file list are
// taken by value and so live in the coroutine; the gate is a reference and must outlive the task.
QCoro::Task<LeftoverSweep::Outcome> sweepNow(QString root, DeviceWriteGate& gate, RunLeftovers::Files runFiles)
{
    co_return LeftoverSweep::run(root, gate, runFiles);
}

// The sweep after a grant on a real folder, racing the volume tracker's marker file: that write
// begins the moment the gate opens, just before the sweep, and is held under way here.
struct LeftoverSweepCoordinatorTest : CoordinatorTest {
    QTemporaryDir volume;
    // Uses volume in its initializer, so it has to be declared after it. The same path, relative
    // to the volume, appears in the expected log line.
    QString leftover = volume.filePath(QStringLiteral("video/.clip.avi.1f2e.tmp"));
    int sweeps = 0;
    std::unique_ptr<test::HeldWrite> marker;

    LeftoverSweepCoordinatorTest()
    {
        // Replaces the base fixture's coordinator, which has no sweep service, before anything is
        // attached. The lambda counts its calls, so a test can tell a sweep that found nothing to
        // remove from one that never ran.
        coordinator = std::make_unique<StorageAccessCoordinator>(StorageAccessCoordinator::Services {
            gate, inhibitor, power, flusher, [this](QString root, RunLeftovers::Files runFiles) {
                ++sweeps;
                return sweepNow(std::move(root), gate, std::move(runFiles));
            } });
        usb.setMountPoint(volume.path());
        usb.onWriteAllowed = [this](bool allowed) {
            // Only the first opening of the gate starts a held write. The marker stays set after
            // it has finished, so later grants in the same test meet no competing write.
            if (!allowed || marker)
                return;
            marker = std::make_unique<test::HeldWrite>(gate);
            EXPECT_TRUE(marker->waitStartedOrRefused());
        };
    }

    // Puts a partial file on the volume before the first grant. The folder is made first, since
    // opening a file does not create its directory.
    void SetUp() override
    {
        ASSERT_TRUE(volume.isValid());
        ASSERT_TRUE(QDir(volume.path()).mkdir(QStringLiteral("video")));
        QFile file(leftover);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("partial"), 7);
    }

    bool removedLogged() const
    {
        return capture.contains(L("[StorageAccess] removed leftover video/.clip.avi.1f2e.tmp"));
    }
};

// The first sweep runs at the grant but spares the file because of the held write. The worker then
// stays alive waiting for that write, sweeps once more when it ends, and stops; five more seconds
// bring no third sweep.
TEST_F(LeftoverSweepCoordinatorTest, AWriteUnderWayAtTheGrantPutsTheSweepOffUntilItEnds)
{
    startGranted();
    ASSERT_TRUE(marker);
    EXPECT_EQ(sweeps, 1);
    EXPECT_TRUE(QFile::exists(leftover)) << "the write under way may own it";

    clock.advance(5s);
    EXPECT_EQ(sweeps, 1) << "no sweep while the write is under way";
    EXPECT_TRUE(QFile::exists(leftover));
    EXPECT_TRUE(coordinator->isWorkerRunning());

    EXPECT_TRUE(marker->finish());
    clock.advance(100ms);
    EXPECT_EQ(sweeps, 2);
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(removedLogged());
    EXPECT_FALSE(coordinator->isWorkerRunning());
    clock.advance(5s);
    EXPECT_EQ(sweeps, 2);
    EXPECT_EQ(coordinator->state(), State::granted);
}

// A sweep that waits never holds up what comes next: the hand-back, or a firmware operation.
TEST_F(LeftoverSweepCoordinatorTest, AWaitingSweepStandsAsideForTheNextStep)
{
    startGranted();
    ASSERT_TRUE(marker);
    // Leaving the page while the sweep waits: the state turns to releasing within 100 ms although
    // the marker write has not ended, so the release did not queue behind the sweep.
    coordinator->setOnMediaPage(false);
    clock.advance(100ms);
    EXPECT_EQ(coordinator->state(), State::releasing);
    EXPECT_TRUE(marker->finish());
    // The release still waits for the marker write and its 1.5 s settle, hence the limit of 5 s.
    // The sweep count stays at 1, because finishing the write must not wake the abandoned sweep.
    ASSERT_TRUE(clock.advanceUntil([&] { return coordinator->state() == State::released; }, 5s));
    EXPECT_EQ(sweeps, 1);
    EXPECT_TRUE(QFile::exists(leftover)) << "the device owns its storage";

    // The next grant sweeps.
    coordinator->setOnMediaPage(true);
    clock.advance(10ms);
    ASSERT_EQ(coordinator->state(), State::granted);
    // The marker is already set, so no write is under way at this grant and a single sweep removes
    // the file.
    EXPECT_EQ(sweeps, 2);
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(removedLogged());
}

// The grant can come before the volume is mounted (the link pairs faster than the system mounts):
// the sweep goes once the volume is there, and only while the storage is granted.
TEST_F(LeftoverSweepCoordinatorTest, AVolumeMountedAfterTheGrantIsSweptThen)
{
    // Takes the marker write out of this test, so that the missing mount point is the one thing
    // that can delay the sweep.
    usb.onWriteAllowed = {};
    usb.setMountPoint(QString());
    startGranted();
    EXPECT_EQ(sweeps, 0);

    usb.setMountPoint(volume.path());
    clock.advance(10ms);
    EXPECT_EQ(sweeps, 1);
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(removedLogged());

    // Handed back, the volume mounted again: the device owns it, nothing is swept.
    coordinator->setOnMediaPage(false);
    ASSERT_TRUE(clock.advanceUntil([&] { return coordinator->state() == State::released; }, 5s));
    // Clears the mount point first, so that setting it again is a real change and the coordinator
    // sees a new mount. With the state released, that mount must not start a sweep.
    usb.setMountPoint(QString());
    usb.setMountPoint(volume.path());
    clock.advance(10ms);
    EXPECT_EQ(sweeps, 1);
}

TEST_F(LeftoverSweepCoordinatorTest, AWaitingSweepEndsForAFirmwareOperation)
{
    startGranted();
    ASSERT_TRUE(marker);
    auto begin = test::start(coordinator->beginFirmwareOperation());
    // The begin is done within 200 ms, far below the 5 s it may wait for a busy worker, so the
    // waiting sweep ended by itself and did not run into that limit.
    clock.advance(200ms);
    EXPECT_TRUE(begin.done());
    EXPECT_FALSE(coordinator->isWorkerRunning());
    // Ending the write is what would have set off the second sweep. During the operation it must
    // not, and the leftover file stays.
    EXPECT_TRUE(marker->finish());
    clock.advance(1s);
    EXPECT_EQ(sweeps, 1);
    EXPECT_TRUE(QFile::exists(leftover));
}

} // namespace
