/*
 * Follows the link of HIDDeviceManager from discovery through pairing and the exchanges after it
 * to removal and destruction. Transport signals drive it: a match opens the device and starts the
 * Cmd01 attempts, an accepted ack sends Cmd05, and the version in its reply decides whether Cmd07
 * and Cmd02 follow. Matching and removal are handled on a later turn, so a test must settle or
 * advance the clock before it looks at the state. Much of that state is cleared on removal, but
 * the firmware version and the dual-mode session count stay.
 */
#include "HIDLinkFixture.h"

#include <QSignalSpy>

using namespace korvel;
using namespace korvel::test;
using PairingState = HIDDeviceManager::PairingState;

namespace {

// Builds its own transport and manager because the constructor already starts the transport; the
// result has to be set before the manager exists. A refused start is only logged and leaves the
// manager idle.
TEST(HIDDiscovery, StartUpLogsTheTransportsResult)
{
    struct Case {
        HIDTransport::Result result;
        const char* line;
    };
    const Case cases[] = {
        { HIDTransport::Success, "[HID] IOHIDManagerOpen: SUCCESS — scanning VID=0x1b3f PID=0x880f" },
        { HIDTransport::ErrorNotPermitted,
            "[HID] IOHIDManagerOpen: FAILED — 0xe00002e2 (sandbox may be blocking IOHIDLibUserClient)" },
    };
    for (const auto& c : cases) {
        log::Silence silence;
        log::Capture capture;
        FakeHIDTransport transport;
        transport.startResult = c.result;
        HIDDeviceManager hid(&transport);
        EXPECT_TRUE(capture.contains(QString::fromUtf8(c.line))) << capture.lines().join(u'\n').toStdString();
        EXPECT_EQ(hid.pairingState(), PairingState::idle);
        EXPECT_FALSE(hid.hasDevice());
    }
}

// The callback itself only logs; opening, naming and pairing run on the next turn. A device that
// cannot be opened is still named and paired, so a failed open is not the end of the link.
TEST_F(HIDLink, MatchedDeviceIsOpenedNamedAndPairedOnALaterTurn)
{
    struct Case {
        std::optional<QString> product;
        std::optional<QString> serial;
        HIDTransport::Result open;
        QString name;
        // Lines that must appear in the log; others may be there too.
        QStringList lines;
    };
    // A missing product name falls back to QRT4410, while a missing serial stays empty and is
    // logged as nil. In the last case deviceName keeps the raw text and only the log line is
    // escaped: the line feed becomes \n and byte 1B becomes \x1B.
    const Case cases[] = {
        { QStringLiteral("Desk Clock"), QStringLiteral("A1"), HIDTransport::Success, QStringLiteral("Desk Clock"),
            { QStringLiteral("[HID] IOHIDDeviceOpen: SUCCESS"),
                QStringLiteral("[HID] Device name: Desk Clock, SN: A1") } },
        { std::nullopt, std::nullopt, HIDTransport::ErrorExclusiveAccess, QStringLiteral("QRT4410"),
            { QStringLiteral("[HID] IOHIDDeviceOpen: FAILED — 0xe00002c5"),
                QStringLiteral("[HID] Device name: QRT4410, SN: nil") } },
        // USB strings are the device's own text: a forged line stays inside the one it is in.
        { QStringLiteral("QRT4410\n[HID] Pairing ack received"), QStringLiteral("A1\r\x1b[2K"), HIDTransport::Success,
            QStringLiteral("QRT4410\n[HID] Pairing ack received"),
            { QStringLiteral("[HID] Device name: QRT4410\\n[HID] Pairing ack received, SN: A1\\r\\x1B[2K") } },
    };
    for (const auto& c : cases) {
        capture.clear();
        // The device is matched again in each case without a removal in between, and each match
        // restarts pairing. Emptying the list lets the check below expect exactly one Cmd01.
        transport.writes.clear();
        transport.openResult = c.open;
        const HIDDeviceInfo info { QStringLiteral("/dev/hidraw1"), c.product, c.serial };
        transport.plugIn(info);
        EXPECT_TRUE(capture.contains(QStringLiteral("[HID] ▶ Device matching callback fired")));
        EXPECT_TRUE(transport.writes.empty()) << "the work runs on a later turn, not inside the callback";
        clock.settle();
        ASSERT_FALSE(transport.opened.empty());
        EXPECT_EQ(transport.opened.back().path, QStringLiteral("/dev/hidraw1"));
        EXPECT_TRUE(capture.contains(QStringLiteral("[HID] onConnect — opening device")));
        for (const auto& line : c.lines)
            EXPECT_TRUE(capture.contains(line)) << line.toStdString();
        // The forged words do occur within the name line, so this must look for a whole line and
        // not for a part of one.
        EXPECT_FALSE(capture.contains(QStringLiteral("[HID] Pairing ack received")));
        for (const auto& line : capture.lines())
            EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r')) << line.toStdString();
        EXPECT_EQ(hid->deviceName(), c.name);
        EXPECT_EQ(hid->serialNumber(), c.serial);
        EXPECT_TRUE(hid->hasDevice());
        EXPECT_EQ(hid->pairingState(), PairingState::pairing);
        EXPECT_EQ(transport.commands(), std::vector<std::uint8_t> { 0x01 }) << "a failed open still pairs";
    }
}

// Each attempt is followed by one second of waiting, the last one included. Writes therefore fall
// at 0 to 5 s, but failure is declared at 6 s.
TEST_F(HIDLink, UnansweredPairingWritesSixAttemptsOneSecondApartThenFails)
{
    plugIn();
    EXPECT_TRUE(capture.containsPart(QStringLiteral("TX OK  Cmd01 pairing (attempt 1/6): 5A 04 01 00 00")));
    clock.advance(5s);
    EXPECT_EQ(transport.timesOf(0x01), (std::vector<Nanos> { 0s, 1s, 2s, 3s, 4s, 5s }));
    EXPECT_TRUE(capture.containsPart(QStringLiteral("Cmd01 pairing (attempt 6/6)")));
    // At 5.999 s the sixth attempt can still be answered, so the state must not have changed yet.
    clock.advance(999ms);
    EXPECT_EQ(hid->pairingState(), PairingState::pairing);
    clock.advance(1ms);
    EXPECT_EQ(hid->pairingState(), PairingState::failed);
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] Pairing failed — no Cmd01 ack after 6 attempts")));
    EXPECT_FALSE(hid->isConnected());
    clock.advance(30s);
    EXPECT_EQ(transport.timesOf(0x01).size(), 6u) << "the loop does not restart by itself";
}

// A refusal neither stops the loop nor triggers an extra attempt. The refusal comes at 1.5 s, the
// next write keeps its place at 2 s, and by 2.5 s there are three.
TEST_F(HIDLink, RefusedAckIsRetriedAndAnAcceptedOnePairs)
{
    plugIn();
    clock.advance(1500ms);
    deliver(replyReport(0x01, 0x00));
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] Pairing ack with status 0x00 — will retry")));
    EXPECT_EQ(hid->pairingState(), PairingState::pairing);
    EXPECT_FALSE(hid->isConnected());
    clock.advance(1s);
    EXPECT_EQ(transport.timesOf(0x01).size(), 3u);

    // Cmd05 goes out before isConnected turns true.
    std::size_t writesWhenConnected = 0;
    // Notes how many reports had been written when the signal fired. With three pairing attempts
    // and Cmd05 that is 4; a signal sent before Cmd05 would note 3, and one that never came would
    // leave 0.
    QObject::connect(hid.get(), &HIDDeviceManager::isConnectedChanged, hid.get(),
        [&] { writesWhenConnected = transport.writes.size(); });
    deliver(replyReport(0x01, 0x01));
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] Pairing ack received")));
    EXPECT_EQ(hid->pairingState(), PairingState::paired);
    EXPECT_TRUE(hid->isConnected());
    ASSERT_EQ(writesWhenConnected, transport.writes.size());
    EXPECT_EQ(transport.writes.back().command(), 0x05);
    EXPECT_TRUE(capture.containsPart(QStringLiteral("TX OK  Cmd05 version: 5A 04 05 00")));
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] Publishing isConnected = true")));
    // Runs past the time that all six attempts would have taken, to show that the ack ended the
    // loop and that no later failure overwrites the paired state.
    clock.advance(10s);
    EXPECT_EQ(transport.timesOf(0x01).size(), 3u) << "the pairing loop stopped";
    EXPECT_EQ(hid->pairingState(), PairingState::paired);
}

// An ack counts only while pairing is under way. Once the state is failed, the same report changes
// nothing until startPairing is called, which begins again with a full set of six attempts.
TEST_F(HIDLink, AckAfterFailureIsIgnoredAndARetryStartsAtAttemptOne)
{
    plugIn();
    clock.advance(6s);
    ASSERT_EQ(hid->pairingState(), PairingState::failed);
    deliver(replyReport(0x01, 0x01));
    EXPECT_EQ(hid->pairingState(), PairingState::failed);
    EXPECT_FALSE(hid->isConnected());
    EXPECT_FALSE(capture.contains(QStringLiteral("[HID] Pairing ack received")));

    capture.clear();
    hid->startPairing();
    EXPECT_EQ(hid->pairingState(), PairingState::pairing);
    EXPECT_TRUE(capture.containsPart(QStringLiteral("Cmd01 pairing (attempt 1/6)")));
    deliver(replyReport(0x01, 0x01));
    EXPECT_EQ(hid->pairingState(), PairingState::paired);
}

TEST_F(HIDLink, RestartWhilePairingCancelsTheRunningLoop)
{
    plugIn();
    clock.advance(2500ms);
    hid->startPairing();
    // Time enough for the new loop to give up at 2.5 + 6 = 8.5 s. The old one would have failed at
    // 6 s, so a single failure line shows that it was cancelled and did not merely stop writing.
    clock.advance(20s);
    // Old loop: 0, 1, 2 s. New loop: 2.5 s onward, six attempts; nothing else.
    EXPECT_EQ(
        transport.timesOf(0x01), (std::vector<Nanos> { 0s, 1s, 2s, 2500ms, 3500ms, 4500ms, 5500ms, 6500ms, 7500ms }));
    EXPECT_EQ(capture.count(QStringLiteral("[HID] Pairing failed — no Cmd01 ack after 6 attempts")), 1);
    EXPECT_EQ(hid->pairingState(), PairingState::failed);
}

// startPairing does not check for a device. The loop runs its full six seconds, sendRaw turns each
// attempt away with a log line, and the state ends as failed just as with a silent device.
TEST_F(HIDLink, PairingWithoutADeviceWritesNothingAndFails)
{
    hid->startPairing();
    clock.advance(6s);
    EXPECT_TRUE(transport.writes.empty());
    EXPECT_EQ(capture.count(QStringLiteral("[HID] sendRaw(Cmd01 pairing (attempt 1/6)): no device")), 1);
    EXPECT_EQ(capture.count(QStringLiteral("[HID] sendRaw(Cmd01 pairing (attempt 6/6)): no device")), 1);
    EXPECT_EQ(hid->pairingState(), PairingState::failed);
}

// The version chooses the exchanges: none for 1.4 or an empty text, Cmd07 for 2.1, Cmd07 and then
// Cmd02 for 3.0. An empty text is published as no version, and the sequence still counts as done.
TEST_F(HIDLink, PostPairingDependsOnTheReportedVersion)
{
    struct Case {
        QByteArray version;
        std::optional<QString> published;
        std::vector<std::uint8_t> commandsAfterVersion;
        int dualModeSession;
    };
    const Case cases[] = {
        { "1.4", QStringLiteral("1.4"), {}, 0 },
        { "", std::nullopt, {}, 0 },
        { "2.1", QStringLiteral("2.1"), { 0x07 }, 0 },
        { "3.0", QStringLiteral("3.0"), { 0x07, 0x02 }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        // These hide the fixture's own objects on purpose of scope: the version and the session
        // count outlive a removal, so each case needs a manager without a past.
        FakeHIDTransport transport;
        HIDDeviceManager hid(&transport);
        transport.answers[0x07] = homeTypeReply(2);
        transport.answers[0x02] = replyReport(0x02, 0x01);
        transport.latency = 300ms;
        transport.plugIn(device());
        clock.settle();
        transport.deliver(replyReport(0x01, 0x01));
        clock.settle();
        // Drops Cmd01 and Cmd05, so the list holds only what the version reply sets off.
        transport.writes.clear();
        capture.clear();
        transport.deliver(versionReply(c.version));
        clock.settle();
        EXPECT_EQ(hid.firmwareVersion(), c.published);
        EXPECT_TRUE(capture.contains(
            QStringLiteral("[HID] Firmware version: %1").arg(c.published.value_or(QStringLiteral("nil")))));
        // Every exchange ends as soon as the device answers.
        clock.advance(300ms * static_cast<int>(c.commandsAfterVersion.size()));
        EXPECT_EQ(transport.commands(), c.commandsAfterVersion);
        EXPECT_TRUE(hid.postPairingDone());
        EXPECT_FALSE(hid.isPostPairingRunning());
        EXPECT_EQ(hid.dualModeSession(), c.dualModeSession);
        EXPECT_EQ(
            capture.contains(QStringLiteral("[HID] dual-mode pairing complete (session 1)")), c.dualModeSession == 1);
        if (!c.commandsAfterVersion.empty()) {
            EXPECT_EQ(hid.homeType(), 2);
        }
    }
}

// Silence delays the sequence but does not stop it: Cmd07 waits until 2 s, Cmd02 until 4 s, then
// the sequence is done. The dual-mode session is counted even though Cmd02 was never answered.
TEST_F(HIDLink, SilentDeviceCostsTwoSecondsPerPostPairingExchange)
{
    pairWithoutVersion();
    deliver(versionReply("3.2.1"));
    clock.advance(1999ms);
    EXPECT_EQ(transport.commands().back(), 0x07);
    clock.advance(1ms);
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] Cmd07 polling: no reply within 2 s — going on")));
    EXPECT_EQ(transport.commands().back(), 0x02);
    clock.advance(1999ms);
    EXPECT_FALSE(hid->postPairingDone());
    clock.advance(1ms);
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] Cmd02 disk: no reply within 2 s — going on")));
    EXPECT_TRUE(hid->postPairingDone());
    EXPECT_EQ(hid->dualModeSession(), 1);
}

// pairReady has already been through the exchanges for this version. A further version reply
// writes Cmd07 once from 2.5 and nothing from 1.9, without running the sequence again.
TEST_F(HIDLink, UnsolicitedVersionReplyPollsTheHomeTypeOnlyFromVersionTwo)
{
    struct Case {
        QByteArray version;
        std::size_t cmd07Writes;
    };
    for (const Case& c : { Case { "2.5", 1 }, Case { "1.9", 0 } }) {
        SCOPED_TRACE(c.version.toStdString());
        pairReady(c.version);
        deliver(versionReply(c.version));
        EXPECT_EQ(transport.timesOf(0x07).size(), c.cmd07Writes);
        // Longer than the 2 s an awaited reply may take, so a second exchange or a follow-up would
        // have shown itself.
        clock.advance(5s);
        EXPECT_EQ(transport.timesOf(0x07).size(), c.cmd07Writes) << "a plain write, no exchange";
        // Ends the link so that the next pass pairs from the start with its own version.
        transport.unplug();
        clock.settle();
    }
}

// The device is removed once during the Cmd07 wait and once during the Cmd02 wait. In both places
// the sequence must stop without being marked done and without going on to its next step.
TEST_F(HIDLink, RemovalDuringAPostPairingWaitEndsItAtOnce)
{
    for (const std::uint8_t waitingFor : { std::uint8_t(0x07), std::uint8_t(0x02) }) {
        SCOPED_TRACE(int(waitingFor));
        transport.answers.clear();
        // An answer to Cmd07 lets the sequence move on, so that the removal hits the Cmd02 wait
        // instead.
        if (waitingFor == 0x02)
            transport.answers[0x07] = homeTypeReply(1);
        pairWithoutVersion();
        deliver(versionReply("3.0"));
        ASSERT_EQ(transport.commands().back(), waitingFor);
        ASSERT_TRUE(hid->isPostPairingRunning());
        // The count is not reset by removal, so it is compared with its value before the removal
        // and not with a fixed number.
        const int sessions = hid->dualModeSession();
        clock.advance(500ms);
        const Nanos removedAt = clock.now();
        transport.unplug();
        clock.settle();
        EXPECT_EQ(clock.now(), removedAt);
        EXPECT_FALSE(hid->isPostPairingRunning());
        EXPECT_FALSE(hid->postPairingDone());
        // Passes the point where the 2 s limit would have expired, to catch a leftover timer that
        // marks the sequence done or logs a time-out.
        clock.advance(5s);
        EXPECT_FALSE(hid->postPairingDone());
        EXPECT_EQ(hid->dualModeSession(), sessions);
        EXPECT_FALSE(capture.containsPart(QStringLiteral("no reply within 2 s")));
        EXPECT_EQ(clock.pendingTimers(), 0u);
    }
}

TEST_F(HIDLink, RemovalResetsTheLinkButKeepsTheVersion)
{
    pairReady("3.0.0");
    // Gives the home type a value first, or the check that removal clears it would prove nothing.
    deliver(homeTypeReply(3));
    ASSERT_EQ(hid->homeType(), 3);
    QSignalSpy disconnects(hid.get(), &HIDDeviceManager::disconnectCountChanged);
    transport.unplug();
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] ▶ Device removal callback fired")));
    // Only the callback line is logged at once. The reset and the onDisconnect line need this
    // turn.
    clock.settle();
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] onDisconnect")));
    EXPECT_EQ(disconnects.count(), 1);
    EXPECT_EQ(hid->disconnectCount(), 1);
    EXPECT_EQ(hid->pairingState(), PairingState::idle);
    EXPECT_FALSE(hid->isConnected());
    EXPECT_FALSE(hid->hasDevice());
    EXPECT_EQ(hid->deviceName(), QString());
    EXPECT_EQ(hid->serialNumber(), std::nullopt);
    EXPECT_EQ(hid->homeType(), std::nullopt);
    EXPECT_FALSE(hid->postPairingDone());
    EXPECT_EQ(hid->firmwareVersion(), QStringLiteral("3.0.0"));
    EXPECT_EQ(hid->dualModeSession(), 1);
    EXPECT_EQ(transport.closes, 1);

    // Published to QML as undefined / the values.
    EXPECT_FALSE(hid->homeTypeValue().isValid());
    EXPECT_FALSE(hid->serialNumberValue().isValid());
    EXPECT_EQ(hid->property("firmwareVersion").toString(), QStringLiteral("3.0.0"));
    // Removal keeps the version, so this call is the way to drop it; the property is then
    // undefined as well.
    hid->clearFirmwareVersion();
    EXPECT_FALSE(hid->property("firmwareVersion").isValid());
}

// The manager does not compare the removed device with the one it uses. hidraw2 was matched last
// and is still present, yet the removal of hidraw1 ends the connection.
TEST_F(HIDLink, RemovalOfAnyMatchingDeviceResetsTheLink)
{
    plugIn(device("/dev/hidraw1"));
    plugIn(device("/dev/hidraw2"));
    deliver(replyReport(0x01, 0x01));
    ASSERT_TRUE(hid->isConnected());
    transport.unplug(device("/dev/hidraw1"));
    clock.settle();
    EXPECT_FALSE(hid->isConnected());
    EXPECT_FALSE(hid->hasDevice());
}

TEST_F(HIDLink, HomeTypeReplyIsTakenOnlyWhenValidAndNoSwitchWaits)
{
    pairReady("2.0");
    struct Case {
        QByteArray report;
        std::optional<int> homeType;
    };
    // The expected values carry over: 2 holds through the refused and the short reply, and 200
    // holds through the one without the marker. The type lies in byte 5, so a reply cut to 5 bytes
    // ends just before it.
    const Case cases[] = {
        { homeTypeReply(2), 2 }, { homeTypeReply(3, 0x02), 2 }, // refused
        { homeTypeReply(3).left(5), 2 }, // too short for byte 5
        { homeTypeReply(200), 200 }, // taken as the device says
        { homeTypeReply(1).replace(0, 1, "\x5B"), 200 }, // no marker
    };
    for (const auto& c : cases) {
        deliver(c.report);
        EXPECT_EQ(hid->homeType(), c.homeType) << HIDCmd::hex(c.report).toStdString();
    }
    // While Cmd08 is unanswered, a Cmd07 reply is ignored, as it could report the type from before
    // the switch. The accepted Cmd08 then publishes the requested 1, not the 3 that was ignored.
    auto pending = start(hid->switchHomeType(1));
    deliver(homeTypeReply(3));
    EXPECT_EQ(hid->homeType(), 200) << "a waiting switch owns the home type";
    deliver(replyReport(0x08, 0x01));
    ASSERT_TRUE(pending.done());
    EXPECT_EQ(hid->homeType(), 1);
}

// The version text takes bytes 4 to 19, so a usable reply has at least 20 bytes. One of 19 bytes,
// one with status 0x02 and one of 3 bytes must leave the known version alone.
TEST_F(HIDLink, VersionReplyNeedsStatusOneAndTwentyBytes)
{
    pairReady("3.0.0");
    const QByteArray cases[]
        = { versionReply("9.9").left(19), replyReport(0x05, 0x02, "9.9"), QByteArray("\x5A\x04\x05") };
    for (const auto& report : cases) {
        deliver(report);
        EXPECT_EQ(hid->firmwareVersion(), QStringLiteral("3.0.0"));
    }
    // Zero bytes are dropped and do not end the text, so 1, NUL, point, 2 reads as 1.2. The
    // explicit length keeps the inner NUL in the test data.
    deliver(versionReply(QByteArray("1\0.2", 4)));
    EXPECT_EQ(hid->firmwareVersion(), QStringLiteral("1.2"));
}

// A storage command and a home type switch can wait side by side, as each has its own slot.
// Destroying the manager must finish both with an error, or the code awaiting them would never
// resume.
TEST_F(HIDLink, DestroyingTheManagerReleasesEveryWaiter)
{
    pairReady();
    auto storage = start(hid->enterStorageMode());
    auto home = start(hid->switchHomeType(2));
    hid.reset();
    clock.settle();
    ASSERT_TRUE(storage.done());
    EXPECT_EQ(storage.value().error(), StorageCommandError::notConnected());
    ASSERT_TRUE(home.done());
    EXPECT_FALSE(home.value().has_value());
}

} // namespace
