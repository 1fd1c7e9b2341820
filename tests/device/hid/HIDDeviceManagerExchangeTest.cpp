/*
 * Drives the outgoing commands of HIDDeviceManager through a scripted transport and a clock moved
 * by hand, and checks what is written, what is logged and how each wait ends. A test connects with
 * pairReady, or merely matches a device with plugIn, then starts a task and feeds it replies
 * through deliver or a scripted answer. Limits are probed one millisecond before they are due and
 * again when they are. A second call is treated differently by kind: a plain awaited reply gives
 * way to the newer call, while a waiting storage command or home type switch keeps its place and
 * the newcomer is refused.
 */
#include "HIDLinkFixture.h"

using namespace korvel;
using namespace korvel::test;
using Code = StorageCommandError::Code;

namespace {

const HIDCmd::ShortFrame cmd09 = HIDCmd::Cmd09;

// sendRaw turns a frame of whatever length into one 32-byte report and logs the report, not the
// frame. The outcome of the write decides between the OK and ERR line and is also returned.
TEST_F(HIDLink, RawWritePadsOrCutsToOneReport)
{
    plugIn();
    capture.clear();

    struct Case {
        QByteArray frame;
        QByteArray report;
    };
    // 40 bytes lose their last 8, an empty frame becomes 32 zeros, and a 4-byte frame gains 28
    // zeros. The 4-byte literal needs its explicit length because it ends in a zero byte, which
    // would otherwise be taken as the end of the string.
    QByteArray forty(40, '\x11');
    const Case cases[] = {
        { forty, QByteArray(32, '\x11') },
        { QByteArray(), QByteArray(32, '\0') },
        { QByteArray("\x5A\x04\x07\x00", 4), QByteArray("\x5A\x04\x07\x00", 4) + QByteArray(28, '\0') },
    };
    for (const auto& c : cases) {
        // plugIn has already written a pairing report, and each case adds one more, so the list is
        // emptied to make index 0 the report under test.
        transport.writes.clear();
        EXPECT_EQ(hid->sendRaw(c.frame, QStringLiteral("probe")), HIDTransport::Success);
        ASSERT_EQ(transport.writes.size(), 1u);
        const auto& r = transport.writes[0].report;
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(r.data()), 32), c.report);
        EXPECT_TRUE(capture.contains(QStringLiteral("[HID] TX OK  probe: ") + HIDCmd::hex(c.report)));
    }

    // A failed write is logged with the padded report too: the 4 command bytes followed by 28
    // zeros, after the transport's result code in hex.
    transport.writeResult = HIDTransport::ErrorGeneric;
    EXPECT_EQ(hid->sendRaw(HIDCmd::Cmd07, QStringLiteral("Cmd07 polling")), HIDTransport::ErrorGeneric);
    EXPECT_TRUE(capture.contains(
        QStringLiteral("[HID] TX ERR Cmd07 polling: 0xe00002bc  5A 04 07 00") + QStringLiteral(" 00").repeated(28)));
}

// Without a matched device sendRaw stops before the transport. FakeHIDTransport records even
// failing writes, so an empty list proves that writeReport was not called.
TEST_F(HIDLink, RawWriteWithoutDeviceLogsAndReportsNoDevice)
{
    EXPECT_EQ(hid->sendRaw(HIDCmd::Cmd02, QStringLiteral("Cmd02 disk")), HIDTransport::ErrorNoDevice);
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] sendRaw(Cmd02 disk): no device")));
    EXPECT_TRUE(transport.writes.empty());
}

// The older device's switch to its volume is one disk command, sent whatever the device answers.
TEST_F(HIDLink, StorageModeSwitchWritesTheDiskCommand)
{
    EXPECT_EQ(hid->switchToStorageMode(), HIDTransport::ErrorNoDevice);
    EXPECT_TRUE(transport.writes.empty());

    plugIn();
    capture.clear();
    // Matching a device starts pairing, whose Cmd01 would otherwise be counted as the first write
    // here.
    transport.writes.clear();
    EXPECT_EQ(hid->switchToStorageMode(), HIDTransport::Success);
    ASSERT_EQ(transport.writes.size(), 1u);
    const auto& r = transport.writes[0].report;
    const QByteArray disk(reinterpret_cast<const char*>(HIDCmd::Cmd02.data()), HIDCmd::Cmd02.size());
    // Only the length of the command is compared; the rest of the 32-byte report is padding.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(r.data()), disk.size()), disk);
    EXPECT_TRUE(capture.containsPart(QStringLiteral("[HID] TX OK  Cmd02 disk: ")));
}

// The wait is matched on the command byte alone. Status 0x09 still yields true, because the result
// says that the device answered, not that it agreed.
TEST_F(HIDLink, AwaitedReplyOfAnyStatusEndsTheWait)
{
    pairReady();
    auto waiting = start(hid->sendAwaitingReply(0x07, HIDCmd::Cmd07, QStringLiteral("Cmd07 polling")));
    deliver(replyReport(0x02, 0x01)); // another command does not end it
    EXPECT_FALSE(waiting.done());
    deliver(replyReport(0x07, 0x09));
    ASSERT_TRUE(waiting.done());
    EXPECT_TRUE(waiting.value());
}

TEST_F(HIDLink, AwaitedReplyTimesOutAfterTwoSeconds)
{
    pairReady();
    auto waiting = start(hid->sendAwaitingReply(0x02, HIDCmd::Cmd02, QStringLiteral("Cmd02 disk")));
    // The limit is exact: still waiting at 1999 ms, finished with false at 2000 ms. A silent
    // device is reported as false and a log line, not as an error.
    clock.advance(1999ms);
    EXPECT_FALSE(waiting.done());
    clock.advance(1ms);
    ASSERT_TRUE(waiting.done());
    EXPECT_FALSE(waiting.value());
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] Cmd02 disk: no reply within 2 s — going on")));
    deliver(replyReport(0x02, 0x01)); // late: nobody waits
}

// There is one place for an awaited reply. The second call takes it and the first ends with false
// without the clock moving, so a caller can't be left hanging by a newer one.
TEST_F(HIDLink, AwaitedReplyEndsAtOnceOnAFailedWriteOrALaterCall)
{
    pairReady();
    auto first = start(hid->sendAwaitingReply(0x07, HIDCmd::Cmd07, QStringLiteral("Cmd07 polling")));
    auto second = start(hid->sendAwaitingReply(0x02, HIDCmd::Cmd02, QStringLiteral("Cmd02 disk")));
    clock.settle();
    ASSERT_TRUE(first.done());
    EXPECT_FALSE(first.value());
    EXPECT_FALSE(second.done());
    deliver(replyReport(0x02, 0x01));
    ASSERT_TRUE(second.done());
    EXPECT_TRUE(second.value());

    // A report that could not be written will get no answer, so the wait ends at once instead of
    // running for two seconds. The timer count also covers the two earlier calls, whose time-outs
    // must be cancelled as well.
    transport.writeResult = HIDTransport::ErrorNoDevice;
    auto failed = start(hid->sendAwaitingReply(0x07, HIDCmd::Cmd07, QStringLiteral("Cmd07 polling")));
    clock.settle();
    ASSERT_TRUE(failed.done());
    EXPECT_FALSE(failed.value());
    EXPECT_EQ(clock.pendingTimers(), 0u) << "no time-out is left running";
}

// Status 0x01 is success, and another status becomes a rejection that carries the status byte.
// Silence becomes a time-out that carries the limit in seconds, and both values appear in the
// description.
TEST_F(HIDLink, StorageCommandOutcomes)
{
    pairReady();
    struct Case {
        const char* name;
        QByteArray answer; // empty: the device stays silent
        int timeoutSeconds;
        // Simulated time from sending to the result: the transport's latency when there is an
        // answer, the whole time-out when there is none.
        Nanos waited;
        std::optional<StorageCommandError> error;
        const char* description;
    };
    const Case cases[] = {
        { "accepted", replyReport(0x09, 0x01), 2, 100ms, std::nullopt, "" },
        { "rejected", replyReport(0x09, 0x03), 2, 100ms, StorageCommandError::rejected(3),
            "device answered status 0x03" },
        { "rejected AB", replyReport(0x09, 0xAB), 2, 100ms, StorageCommandError::rejected(0xAB),
            "device answered status 0xAB" },
        { "silent", {}, 10, 10s, StorageCommandError::timeout(10), "no reply within 10 s" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        capture.clear();
        // Scripted answers stay in the transport between cases. Without this the silent case would
        // still receive the 0xAB reply of the case before it.
        transport.answers.clear();
        if (!c.answer.isEmpty())
            transport.answers[0x09] = c.answer;
        transport.latency = 100ms;
        const Nanos begin = clock.now();
        auto run = start(hid->sendStorageCommand(0x09, cmd09, QStringLiteral("Cmd09 storage enter"), c.timeoutSeconds));
        // Both edges are checked: an answer due after 100 ms must leave the task waiting at 99 ms
        // and finish it at 100 ms, and the 10 s time-out is probed in the same way.
        clock.advance(c.waited - 1ms);
        EXPECT_FALSE(run.done());
        clock.advance(1ms);
        ASSERT_TRUE(run.done());
        EXPECT_EQ(clock.now() - begin, c.waited);
        if (!c.error) {
            EXPECT_TRUE(run.value().has_value());
        } else {
            ASSERT_FALSE(run.value().has_value());
            EXPECT_EQ(run.value().error(), *c.error);
            EXPECT_EQ(run.value().error().description(), QString::fromLatin1(c.description));
        }
        // The time-out line must appear for the silent case and be absent for the others, so an
        // answered command must not log it.
        EXPECT_EQ(capture.contains(QStringLiteral("[HID] Cmd09 storage enter: no reply within 10 s")),
            c.error && c.error->code == Code::timeout);
    }
}

// Storage commands share one slot. While Cmd09 holds it, Cmd0B is refused with busy before
// anything is written, and the refusal leaves the waiting command and its reply untouched.
TEST_F(HIDLink, SecondStorageCommandIsBusyAndTheFirstStillCompletes)
{
    pairReady();
    auto first = start(hid->enterStorageMode());
    auto second = start(hid->sendStorageCommand(0x0B, HIDCmd::Cmd0B, QStringLiteral("Cmd0B recovery end"), 10));
    clock.settle();
    ASSERT_TRUE(second.done());
    EXPECT_EQ(second.value().error(), StorageCommandError::busy());
    EXPECT_EQ(second.value().error().description(), QStringLiteral("another storage command is in flight"));
    // Comparing the whole list works because pairReady leaves no earlier writes behind.
    EXPECT_EQ(transport.commands(), std::vector<std::uint8_t> { 0x09 }) << "a busy command is not written";

    deliver(replyReport(0x0A, 0x01)); // an answer to another storage command leaves Cmd09 waiting
    EXPECT_FALSE(first.done());
    deliver(replyReport(0x09, 0x01));
    ASSERT_TRUE(first.done());
    EXPECT_TRUE(first.value().has_value());
}

// After a time-out the manager still remembers the last storage command and when it was sent, so
// that a late answer can be named in the log. It does not change the result already returned.
TEST_F(HIDLink, LateStorageReplyIsLoggedAndIgnored)
{
    pairReady();
    auto run = start(hid->enterStorageMode());
    clock.advance(2s);
    ASSERT_TRUE(run.done());
    EXPECT_EQ(run.value().error(), StorageCommandError::timeout(2));
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] Cmd09 storage enter: no reply within 2 s")));
    // The age is counted from the sending, not from the time-out: 2 s of waiting plus 0.5 s gives
    // the 2.5 s in the log line.
    clock.advance(500ms);
    deliver(replyReport(0x09, 0x01));
    EXPECT_TRUE(
        capture.contains(QStringLiteral("[HID] late reply to Cmd09 storage enter: 2.5 s after it was sent — ignored")))
        << capture.lines().join(u'\n').toStdString();

    // Only a reply to the last command written counts as late; it resolves nothing else either.
    capture.clear();
    // Writing Cmd0A replaces Cmd09 as the last command, so a further Cmd09 reply is neither logged
    // as late nor taken as the answer to Cmd0A.
    auto next = start(hid->leaveStorageMode());
    deliver(replyReport(0x09, 0x01));
    EXPECT_FALSE(capture.containsPart(QStringLiteral("late reply")));
    EXPECT_FALSE(next.done());
    deliver(replyReport(0x0A, 0x01));
    ASSERT_TRUE(next.done());
    EXPECT_TRUE(next.value().has_value());
}

// A matched device is not enough for a storage command; pairing must have succeeded. Losing the
// connection during the wait gives the same notConnected error as never having had one.
TEST_F(HIDLink, StorageCommandFailsAtOnceWhenDisconnectedOrRemoved)
{
    // Not connected (matched, not paired).
    plugIn();
    auto early = start(hid->enterStorageMode());
    clock.settle();
    ASSERT_TRUE(early.done());
    EXPECT_EQ(early.value().error(), StorageCommandError::notConnected());
    EXPECT_EQ(early.value().error().description(), QStringLiteral("device not connected"));
    EXPECT_EQ(transport.timesOf(0x09).size(), 0u);

    // Removed while waiting: fails at once, never after the time-out.
    pairReady();
    auto waiting = start(hid->sendStorageCommand(0x0B, HIDCmd::Cmd0B, QStringLiteral("Cmd0B recovery end"), 10));
    clock.advance(1s);
    // Settling runs the queued work without moving the clock, so an unchanged time shows that the
    // removal ended the wait and not a timer.
    const Nanos removedAt = clock.now();
    transport.unplug();
    clock.settle();
    ASSERT_TRUE(waiting.done());
    EXPECT_EQ(clock.now(), removedAt);
    EXPECT_EQ(waiting.value().error(), StorageCommandError::notConnected());
    // Goes well past the 10 s limit, of which 1 s had run, to show that the time-out was cancelled
    // and logs nothing afterwards.
    clock.advance(20s);
    EXPECT_FALSE(capture.containsPart(QStringLiteral("no reply within 10 s")));
}

// A failed write must undo both traces of the command. The slot is freed, or the next command
// would be busy, and the command is not kept as the last one sent, or the reply below would be
// logged as late.
TEST_F(HIDLink, FailedStorageWriteIsSendFailedAndNotRememberedAsSent)
{
    pairReady();
    transport.writeResult = HIDTransport::ErrorGeneric;
    auto run = start(hid->enterStorageMode());
    clock.settle();
    ASSERT_TRUE(run.done());
    EXPECT_EQ(run.value().error(), StorageCommandError::sendFailed());
    EXPECT_EQ(run.value().error().description(), QStringLiteral("HID send failed"));
    deliver(replyReport(0x09, 0x01));
    EXPECT_FALSE(capture.containsPart(QStringLiteral("late reply")));
    transport.writeResult = HIDTransport::Success;
    auto again = start(hid->enterStorageMode());
    deliver(replyReport(0x09, 0x01));
    EXPECT_TRUE(again.done()) << "the slot was emptied by the failed write";
}

// Calls go through the StorageLockDevice interface, which is how code that knows nothing of HID
// reaches these commands. Both directions use a time-out of 2 s.
TEST_F(HIDLink, StorageLockDeviceSendsCmd09AndCmd0A)
{
    pairReady();
    struct Case {
        bool enter;
        std::uint8_t code;
        const char* label;
    };
    for (const Case& c : { Case { true, 0x09, "Cmd09 storage enter" }, Case { false, 0x0A, "Cmd0A storage leave" } }) {
        StorageLockDevice& lock = *hid;
        auto run = start(c.enter ? lock.enterStorageMode() : lock.leaveStorageMode());
        EXPECT_EQ(transport.writes.back().command(), c.code);
        // Label and command byte must agree: the first pass expects "Cmd09 storage enter: 5A 04 09
        // 00", the second the same form with 0A.
        EXPECT_TRUE(capture.containsPart(QStringLiteral("TX OK  %1: 5A 04 %2 00")
                                             .arg(QLatin1String(c.label), HIDCmd::hex(QByteArray(1, char(c.code))))));
        // Letting the command time out also empties the storage slot; otherwise the second pass
        // would get busy.
        clock.advance(2s);
        ASSERT_TRUE(run.done());
        EXPECT_EQ(run.value().error(), StorageCommandError::timeout(2));
    }
}

// An accepted switch publishes the requested type without asking the device again. A rejection or
// silence leaves the published type as it was.
TEST_F(HIDLink, HomeTypeSwitchOutcomes)
{
    pairReady("2.0");
    deliver(homeTypeReply(1));
    struct Case {
        const char* name;
        int requested;
        QByteArray answer;
        Nanos waited;
        std::optional<HIDDeviceManager::HomeTypeError> error;
        // The cases build on each other: the type starts at 1, the first case sets it to 3, and
        // the two failures must leave that 3 in place.
        int homeTypeAfter;
    };
    using E = HIDDeviceManager::HomeTypeError;
    const Case cases[] = {
        { "accepted", 3, replyReport(0x08, 0x01), 50ms, std::nullopt, 3 },
        { "rejected", 2, replyReport(0x08, 0x00), 50ms, E::rejected(0), 3 },
        { "silent", 1, {}, 2s, E::timeout(), 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        capture.clear();
        transport.answers.clear();
        if (!c.answer.isEmpty())
            transport.answers[0x08] = c.answer;
        transport.latency = 50ms;
        auto run = start(hid->switchHomeType(c.requested));
        EXPECT_TRUE(
            capture.containsPart(QStringLiteral("TX OK  Cmd08 switch home type %1: 5A 04 08 0%1").arg(c.requested)));
        clock.advance(c.waited - 1ms);
        EXPECT_FALSE(run.done());
        clock.advance(1ms);
        ASSERT_TRUE(run.done());
        if (c.error) {
            EXPECT_EQ(run.value().error(), *c.error);
        } else {
            EXPECT_TRUE(run.value().has_value());
        }
        EXPECT_EQ(hid->homeType(), c.homeTypeAfter);
        // The time-out line is expected for the silent case alone, since c.error is empty or a
        // rejection in the others.
        EXPECT_EQ(capture.contains(QStringLiteral("[HID] Cmd08: no reply within 2 s")), c.error == E::timeout());
    }
}

// A second switch gets notConnected although the device is connected: this error type is used for
// both refusals. Removal then ends the first switch with the same error.
TEST_F(HIDLink, HomeTypeSwitchIsRefusedWhileAnotherWaitsOrWithoutConnection)
{
    auto disconnected = start(hid->switchHomeType(2));
    clock.settle();
    ASSERT_TRUE(disconnected.done());
    EXPECT_EQ(disconnected.value().error(), HIDDeviceManager::HomeTypeError::notConnected());

    pairReady();
    auto first = start(hid->switchHomeType(2));
    auto second = start(hid->switchHomeType(3));
    clock.settle();
    ASSERT_TRUE(second.done());
    EXPECT_EQ(second.value().error(), HIDDeviceManager::HomeTypeError::notConnected());
    transport.unplug();
    clock.settle();
    ASSERT_TRUE(first.done());
    EXPECT_EQ(first.value().error(), HIDDeviceManager::HomeTypeError::notConnected());

    pairReady();
    transport.writeResult = HIDTransport::ErrorGeneric;
    // The type travels in one byte, so 300 goes out as FF, while the label in the log keeps the
    // number that was asked for.
    auto failed = start(hid->switchHomeType(300));
    clock.settle();
    ASSERT_TRUE(failed.done());
    EXPECT_EQ(failed.value().error(), HIDDeviceManager::HomeTypeError::sendFailed());
    EXPECT_TRUE(capture.containsPart(QStringLiteral("TX ERR Cmd08 switch home type 300: 0xe00002bc  5A 04 08 FF")));
}

// Builds n groups that differ in index and names and share the remaining values. For n = 0 the
// list is empty, which the skip test relies on.
QList<HIDCmd::CityTimeGroup> cities(int n)
{
    QList<HIDCmd::CityTimeGroup> out;
    for (int i = 0; i < n; ++i)
        out.append({ i, 0, QStringLiteral("City %1").arg(i), QStringLiteral("C%1").arg(i), 26, 12, 16, 10, 30 });
    return out;
}

// The pause lies between packets and none follows the last. Six packets therefore need five
// pauses, 5 x 50 = 250 ms, and the task is done as soon as the sixth is written.
TEST_F(HIDLink, WorldTimePacketsGoOutFiftyMillisecondsApart)
{
    pairReady();
    auto run = start(hid->sendWorldTime(cities(6)));
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] sendWorldTime: sending 6 packet(s)")));
    clock.advance(249ms);
    EXPECT_FALSE(run.done());
    clock.advance(1ms);
    ASSERT_TRUE(run.done());
    // These are absolute clock times, so they also show that pairReady uses up no simulated time.
    EXPECT_EQ(transport.timesOf(0x06), (std::vector<Nanos> { 0ms, 50ms, 100ms, 150ms, 200ms, 250ms }));
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(capture.containsPart(QStringLiteral("TX OK  Cmd06 group%1/6: 5A 20 06 0%1").arg(i)));
    // Byte 31 is the last of the report, so this packet fills all 32 bytes and gets no padding,
    // unlike the short commands.
    EXPECT_EQ(transport.writes.back().report[31], 0xA5);
}

TEST_F(HIDLink, WorldTimeSendIsSkippedWithoutConnectionOrGroups)
{
    struct Case {
        bool connected;
        int groups;
        const char* line;
    };
    // The disconnected case has to come first, because pairReady in the second pass leaves the
    // fixture connected.
    for (const Case& c : { Case { false, 3, "[HID] sendWorldTime: skipped — not connected" },
             Case { true, 0, "[HID] sendWorldTime: skipped — no groups" } }) {
        if (c.connected)
            pairReady();
        auto run = start(hid->sendWorldTime(cities(c.groups)));
        clock.settle();
        EXPECT_TRUE(run.done());
        EXPECT_TRUE(capture.contains(QString::fromUtf8(c.line)));
        EXPECT_TRUE(transport.timesOf(0x06).empty());
    }
}

// Removal does not cancel the sending loop. Packets go out at 0 and 50 ms, the device leaves at 60
// ms, and the attempt at 100 ms ends in sendRaw's no-device line, so two writes are recorded and
// the task still finishes.
TEST_F(HIDLink, WorldTimeSendGoesOnAfterRemovalAndLogsTheMissingDevice)
{
    pairReady();
    auto run = start(hid->sendWorldTime(cities(3)));
    clock.advance(60ms);
    transport.unplug();
    clock.advance(100ms);
    ASSERT_TRUE(run.done());
    EXPECT_EQ(transport.timesOf(0x06).size(), 2u);
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] sendRaw(Cmd06 group3/3): no device")));
}

} // namespace
