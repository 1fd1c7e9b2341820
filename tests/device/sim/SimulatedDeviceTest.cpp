/*
 * Checks the simulated device through the transport a host would use: frames go in by writeReport,
 * and replies, matches and removals come back as signals that the fixture stores in vectors. A
 * test first has to discover and open the device, normally through connectLink, because a write
 * without an open device fails. It then sets knobs for status, latency, lost replies or failures,
 * writes frames and moves the virtual clock to the moment an answer is due. Results are compared
 * on both sides, in what the host received and in what the device now holds.
 */
#include "device/sim/SimulatedDevice.h"
#include "device/protocol/HIDCmd.h"
#include "support/SimulatedDeviceFixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

// Matches are only recorded here, not opened, so a test decides when the link opens and can check
// what happens before that.
class SimulatedDeviceTest : public test::SimulatedDeviceFixture {
protected:
    // Connects the signals but does not start discovery, which leaves a test free to change the
    // device first. Steps that need ASSERT sit in connectLink, as GoogleTest's fatal assertions
    // cannot be used in a constructor.
    SimulatedDeviceTest()
    {
        makeDevice(volume.filePath(QStringLiteral("vol")));
        transport = std::make_unique<SimulatedHIDTransport>(device.get());
        QObject::connect(transport.get(), &HIDTransport::deviceMatched,
            [this](const HIDDeviceInfo& info) { matched.push_back(info); });
        QObject::connect(transport.get(), &HIDTransport::deviceRemoved,
            [this](const HIDDeviceInfo& info) { removed.push_back(info); });
        QObject::connect(
            transport.get(), &HIDTransport::inputReport, [this](const QByteArray& report) { input.push_back(report); });
    }

    // Starts discovery and opens the device it reports, as the HID link does.
    void connectLink()
    {
        ASSERT_EQ(transport->start(), HIDTransport::Success);
        clock.settle();
        // Guards the back() below, which is undefined on an empty vector. Taking the last match
        // opens the device as most recently reported.
        ASSERT_FALSE(matched.empty());
        ASSERT_EQ(transport->open(matched.back()), HIDTransport::Success);
    }

    // Hands the transport's result back unchecked, so tests of failing writes can compare it.
    HIDTransport::Result write(const HIDCmd::ShortFrame& frame)
    {
        return transport->writeReport(HIDCmd::toReport(frame));
    }

    // The only reply that arrived since the last call.
    std::optional<HIDCmd::Reply> takeReply()
    {
        // With two or more reports waiting, nothing is cleared, so later calls keep returning
        // nullopt until the test empties input itself.
        if (input.size() != 1)
            return std::nullopt;
        auto r = HIDCmd::parseReply(input.front());
        input.clear();
        return r;
    }

    std::vector<HIDDeviceInfo> matched;
    std::vector<HIDDeviceInfo> removed;
    std::vector<QByteArray> input;
};

} // namespace

TEST_F(SimulatedDeviceTest, DiscoveryReportsIdentityOnALaterTurnAndCreatesTheVolume)
{
    EXPECT_EQ(transport->start(), HIDTransport::Success);
    // start returns before the match is reported, so a caller may still connect its handlers after
    // it. settle then delivers the match without moving time.
    EXPECT_TRUE(matched.empty());
    clock.settle();
    ASSERT_EQ(matched.size(), 1u);
    EXPECT_EQ(matched[0].product, QStringLiteral("QRT4410"));
    EXPECT_EQ(matched[0].serialNumber, QStringLiteral("SIM-0001"));
    for (const char* folder : { "photo", "video", "Ani_bg", "Ani_Ox", "Lang" })
        EXPECT_TRUE(QDir(device->volumePath()).exists(QLatin1StringView(folder))) << folder;

    // Missing descriptor strings show on the next match.
    device->setProductName(std::nullopt);
    device->setSerialNumber(std::nullopt);
    device->unplug();
    device->plugIn();
    // plugIn reports the match before it returns, so unlike start it needs no settle here.
    ASSERT_EQ(matched.size(), 2u);
    EXPECT_FALSE(matched[1].product.has_value());
    EXPECT_FALSE(matched[1].serialNumber.has_value());
}

TEST_F(SimulatedDeviceTest, AnswersEveryCommandAfterItsLatency)
{
    connectLink();
    // A value other than the initial 1, so the Cmd07 check at the end cannot pass on the default.
    // The switch frame in the table also asks for 2 and leaves it unchanged.
    device->setHomeType(2);
    struct Case {
        HIDCmd::ShortFrame frame;
        std::uint8_t command;
    };
    // 0x06 is left out because world-time packets get no answer. No update.bin is written here,
    // and the device is still on HID after Cmd0C to answer Cmd0D.
    const std::vector<Case> cases { { HIDCmd::Cmd01, 0x01 }, { HIDCmd::Cmd02, 0x02 }, { HIDCmd::Cmd03, 0x03 },
        { HIDCmd::Cmd04, 0x04 }, { HIDCmd::Cmd05, 0x05 }, { HIDCmd::Cmd07, 0x07 },
        { HIDCmd::makeSwitchHomeType(2), 0x08 }, { HIDCmd::Cmd09, 0x09 }, { HIDCmd::Cmd0A, 0x0A },
        { HIDCmd::Cmd0B, 0x0B }, { HIDCmd::Cmd0C, 0x0C }, { HIDCmd::Cmd0D, 0x0D } };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.command));
        ASSERT_EQ(write(c.frame), HIDTransport::Success);
        // settle runs whatever is due now without moving time, so a reply that ignored its latency
        // would show up here.
        clock.settle();
        EXPECT_TRUE(input.empty()) << "answered before its latency";
        clock.advance(SimulatedDevice::DefaultLatency);
        const auto reply = takeReply();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->bytes.size(), 32);
        EXPECT_EQ(reply->command, c.command);
        EXPECT_TRUE(reply->accepted());
    }

    ASSERT_EQ(write(HIDCmd::Cmd05), HIDTransport::Success);
    clock.advance(5ms);
    const auto version = takeReply();
    ASSERT_TRUE(version);
    EXPECT_EQ(HIDCmd::parseVersionReply(*version)->version, QStringLiteral("3.0.0"));

    ASSERT_EQ(write(HIDCmd::Cmd07), HIDTransport::Success);
    clock.advance(5ms);
    const auto home = takeReply();
    ASSERT_TRUE(home);
    EXPECT_EQ(HIDCmd::parseHomeTypeReply(*home), 2);
}

TEST_F(SimulatedDeviceTest, StatusLatencyAndDropKnobs)
{
    connectLink();
    device->setReplyStatus(0x01, 0x00);
    // Latency is set per command: Cmd05 must be silent at 1499 ms and answer at 1500 ms, while
    // Cmd01 still answers within 5 ms.
    device->setLatency(0x05, 1500ms);
    // This knob holds until it is switched off, as the five lost Cmd0B replies show.
    // dropNextReplies counts down instead and then lets replies through again.
    device->setDropReplies(0x0B, true);
    device->dropNextReplies(0x07, 2);

    write(HIDCmd::Cmd01);
    clock.advance(5ms);
    auto pairing = takeReply();
    ASSERT_TRUE(pairing);
    EXPECT_EQ(pairing->status, 0x00);

    write(HIDCmd::Cmd05);
    clock.advance(1499ms);
    EXPECT_TRUE(input.empty());
    clock.advance(1ms);
    EXPECT_TRUE(takeReply());

    for (int i = 0; i < 5; ++i)
        write(HIDCmd::Cmd0B);
    clock.advance(10s);
    EXPECT_TRUE(input.empty());

    for (int i = 0; i < 3; ++i) {
        write(HIDCmd::Cmd07);
        clock.advance(5ms);
        // input is not cleared inside the loop, so the size is a running total: 0 after the first
        // and second Cmd07, 1 after the third.
        EXPECT_EQ(input.size(), i < 2 ? 0u : 1u) << "Cmd07 number " << i + 1;
    }
    input.clear();

    device->setDropReplies(0x0B, false);
    write(HIDCmd::Cmd0B);
    clock.advance(5ms);
    EXPECT_TRUE(takeReply());
}

TEST_F(SimulatedDeviceTest, HomeTypeSwitch)
{
    connectLink();
    QSignalSpy changed(device.get(), &SimulatedDevice::homeTypeChanged);

    write(HIDCmd::makeSwitchHomeType(3));
    clock.advance(5ms);
    EXPECT_EQ(takeReply()->status, 0x01);
    EXPECT_EQ(device->homeType(), 3);
    EXPECT_EQ(changed.count(), 1);

    // A refused switch must change nothing: after 3 was accepted and 1 refused, both the device
    // and its Cmd07 answer still say 3.
    device->setReplyStatus(0x08, 0x00);
    write(HIDCmd::makeSwitchHomeType(1));
    clock.advance(5ms);
    EXPECT_EQ(takeReply()->status, 0x00);
    EXPECT_EQ(device->homeType(), 3);

    write(HIDCmd::Cmd07);
    clock.advance(5ms);
    EXPECT_EQ(HIDCmd::parseHomeTypeReply(*takeReply()), 3);
}

TEST_F(SimulatedDeviceTest, StorageGrantFollowsAcceptedEnterAndLeave)
{
    connectLink();
    QSignalSpy granted(device.get(), &SimulatedDevice::storageGrantedToHostChanged);

    // Any reply is not enough: status 0x03 is an answer too, but only an accepted Cmd09 grants the
    // storage.
    device->setReplyStatus(0x09, 0x03);
    write(HIDCmd::Cmd09);
    clock.advance(5ms);
    EXPECT_EQ(takeReply()->status, 0x03);
    EXPECT_FALSE(device->storageGrantedToHost());

    // A lost answer does not undo what the device did.
    device->setReplyStatus(0x09, 0x01);
    device->dropNextReplies(0x09, 1);
    write(HIDCmd::Cmd09);
    clock.advance(5ms);
    EXPECT_TRUE(input.empty());
    EXPECT_TRUE(device->storageGrantedToHost());

    write(HIDCmd::Cmd0A);
    // The state changes when the answer is due, not when the frame is written, so a host must not
    // assume the change before its latency has passed.
    EXPECT_TRUE(device->storageGrantedToHost()) << "changed before the device answered";
    clock.advance(5ms);
    EXPECT_FALSE(device->storageGrantedToHost());
    // One signal for the Cmd09 whose reply was lost and one for Cmd0A. The refused Cmd09 changed
    // nothing and so adds none.
    ASSERT_EQ(granted.count(), 2);

    write(HIDCmd::Cmd09);
    clock.advance(5ms);
    EXPECT_TRUE(device->storageGrantedToHost());
    // Unplugging ends the grant at once, without a Cmd0A and without moving the clock.
    device->unplug();
    EXPECT_FALSE(device->storageGrantedToHost());
}

TEST_F(SimulatedDeviceTest, RecordsEveryFrameAndDecodesWorldTime)
{
    connectLink();
    // Puts the frames at a time other than zero, so the recorded timestamp of 100 ms proves it was
    // read from the clock.
    clock.advance(100ms);
    // The first name has a two-byte UTF-8 letter that must survive the round trip; the second is
    // 23 bytes long and gets cut. An offset of -3:30 is held as hours -3 and minutes 30, with the
    // sign on the hours alone.
    const QList<HIDCmd::CityTimeGroup> groups {
        { 2, 0, QStringLiteral("Zürich"), QStringLiteral("ZRH"), 26, 12, 16, 10, 5 },
        { -3, 30, QStringLiteral("St. John's Newfoundland"), QStringLiteral("YYT"), 26, 12, 16, 5, 35 },
    };
    const auto packets = HIDCmd::makeWorldTimePackets(groups);
    ASSERT_TRUE(packets);
    for (const auto& p : *packets)
        ASSERT_EQ(transport->writeReport(p), HIDTransport::Success);
    // The explicit length keeps the zero bytes. Without it QByteArray would stop at the first one,
    // leaving three bytes here and none in the frame below.
    HIDTransport::Report unknown = HIDCmd::toReport(QByteArray("\x5A\x04\x0E\x00", 4));
    // Starts with 0x00 where the other frame has 0x5A. It is still recorded, with its third byte
    // as the command, although 0x01 would be answered if it were marked.
    HIDTransport::Report unmarked = HIDCmd::toReport(QByteArray("\x00\x04\x01\x00", 4));
    transport->writeReport(unknown);
    transport->writeReport(unmarked);
    clock.advance(1s);
    EXPECT_TRUE(input.empty()) << "world-time packets, unknown commands and unmarked frames get no answer";

    const auto& frames = device->receivedFrames();
    // Two world-time packets, one per city, plus the unknown and the unmarked frame: being
    // recorded does not depend on being answered.
    ASSERT_EQ(frames.size(), 4);
    EXPECT_EQ(device->receivedCommands(), (QList<std::uint8_t> { 0x06, 0x06, 0x0E, 0x01 }));
    EXPECT_EQ(frames[0].at, 100ms);
    EXPECT_EQ(frames[0].raw, (*packets)[0]);
    EXPECT_FALSE(frames[3].worldTime.has_value());

    const auto worldTime = device->receivedFrames(0x06);
    ASSERT_EQ(worldTime.size(), 2);
    const auto& first = *worldTime[0].worldTime;
    // Packet numbers start at 1, and only the final packet of the list carries the last mark.
    EXPECT_EQ(first.number, 1);
    EXPECT_FALSE(first.last);
    EXPECT_EQ(first.group, groups[0]);
    const auto& second = *worldTime[1].worldTime;
    EXPECT_EQ(second.number, 2);
    EXPECT_TRUE(second.last);
    // The second group is compared by field because its name no longer equals the input: 16 bytes
    // are kept, which ends the text at "Newfo".
    EXPECT_EQ(second.group.utcOffsetHours, -3);
    EXPECT_EQ(second.group.utcOffsetMinutes, 30);
    EXPECT_EQ(second.locationBytes, QByteArray("St. John's Newfo"));

    device->clearReceivedFrames();
    EXPECT_TRUE(device->receivedFrames().isEmpty());
}

TEST_F(SimulatedDeviceTest, InjectedReportsArriveOnALaterTurnWhileOpen)
{
    connectLink();
    // Three bytes, far short of the 32 of a normal reply. Injected reports pass through unchanged,
    // which lets a test feed the host malformed input.
    const QByteArray garbage("\x01\x02\x03", 3);
    device->injectReport(garbage);
    EXPECT_TRUE(input.empty());
    clock.settle();
    ASSERT_EQ(input.size(), 1u);
    EXPECT_EQ(input[0], garbage);

    input.clear();
    // Once the transport is closed, an injected report does not reach the host even after the
    // queue has run.
    transport->close();
    device->injectReport(garbage);
    clock.settle();
    EXPECT_TRUE(input.empty());
}

TEST_F(SimulatedDeviceTest, WriteAndOpenFailures)
{
    ASSERT_EQ(transport->start(), HIDTransport::Success);
    clock.settle();
    // A match alone does not permit writing; the device has to be opened first.
    EXPECT_EQ(write(HIDCmd::Cmd01), HIDTransport::ErrorNotOpen);

    // The failure applies until it is cleared with nullopt, after which the same match opens
    // normally.
    device->setOpenFailure(HIDTransport::ErrorExclusiveAccess);
    EXPECT_EQ(transport->open(matched.back()), HIDTransport::ErrorExclusiveAccess);
    device->setOpenFailure(std::nullopt);
    // Any path other than the simulated device's own is treated as an absent device.
    EXPECT_EQ(transport->open(HIDDeviceInfo { QStringLiteral("/dev/hidraw9"), {}, {} }), HIDTransport::ErrorNoDevice);
    ASSERT_EQ(transport->open(matched.back()), HIDTransport::Success);

    device->setWriteFailure(HIDTransport::ErrorNotPermitted);
    EXPECT_EQ(write(HIDCmd::Cmd01), HIDTransport::ErrorNotPermitted);
    clock.advance(1s);
    // A failed write never reaches the device: it is neither recorded nor answered, even a second
    // later.
    EXPECT_TRUE(device->receivedFrames().isEmpty());
    EXPECT_TRUE(input.empty());

    device->setWriteFailure(std::nullopt);
    EXPECT_EQ(write(HIDCmd::Cmd01), HIDTransport::Success);
}

TEST_F(SimulatedDeviceTest, UnplugEndsPendingRepliesAndPlugInMatchesAgain)
{
    connectLink();
    // Created after the link is up, so the single change counted below is the unplug.
    QSignalSpy usbChanged(device.get(), &SimulatedDevice::usbStateChanged);
    // The clock stays still between this write and the unplug, so the reply is pending when the
    // device goes. The second that follows would bring it out if it had survived.
    write(HIDCmd::Cmd05);
    device->unplug();
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].path, SimulatedDevice::HIDPath);
    clock.advance(1s);
    EXPECT_TRUE(input.empty()) << "a reply outlived the device";
    // The two errors tell the states apart: ErrorNoDevice while it is unplugged, ErrorNotOpen once
    // it is back but not yet opened again.
    EXPECT_EQ(write(HIDCmd::Cmd05), HIDTransport::ErrorNoDevice);
    EXPECT_FALSE(device->usbState().present);
    EXPECT_EQ(usbChanged.count(), 1);

    // Unplugging an absent device does nothing, so no second removal is reported.
    device->unplug();
    EXPECT_EQ(removed.size(), 1u);

    device->plugIn();
    ASSERT_EQ(matched.size(), 2u);
    EXPECT_EQ(write(HIDCmd::Cmd05), HIDTransport::ErrorNotOpen) << "removal closes the device";
    ASSERT_EQ(transport->open(matched.back()), HIDTransport::Success);
    write(HIDCmd::Cmd05);
    clock.advance(5ms);
    EXPECT_TRUE(takeReply());
}

TEST_F(SimulatedDeviceTest, UsbIdentityFollowsTheFirmwareGeneration)
{
    struct Case {
        QString version;
        quint16 bcd;
        bool volumeBesideHid;
    };
    // The major number fills the high byte, minor and patch one hex digit each. 18 is 0x12, so
    // V18.3.4 gives 0x1234 with the leading V ignored; 1.4 has no patch and gives 0x0140; empty
    // text gives 0. From major 3 on, the volume shows beside HID.
    const std::vector<Case> cases {
        { QStringLiteral("3.0.0"), 0x0300, true },
        { QStringLiteral("3.1.2"), 0x0312, true },
        { QStringLiteral("V18.3.4"), 0x1234, true },
        { QStringLiteral("2.1.0"), 0x0210, false },
        { QStringLiteral("1.4"), 0x0140, false },
        { QString(), 0x0000, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        // The new version shows in usbState at once, with no replug and no open link.
        device->setFirmwareVersion(c.version);
        const SimulatedUSBState usb = device->usbState();
        EXPECT_TRUE(usb.present);
        EXPECT_EQ(usb.productId, 0x880F);
        EXPECT_EQ(usb.bcdDevice, c.bcd);
        EXPECT_EQ(usb.volumePath, c.volumeBesideHid ? device->volumePath() : QString());
    }
}

TEST_F(SimulatedDeviceTest, OlderDeviceSwitchesToStorageModeOnCmd02UntilTheUserEndsIt)
{
    device->setFirmwareVersion(QStringLiteral("2.1.0"));
    connectLink();
    QSignalSpy usbChanged(device.get(), &SimulatedDevice::usbStateChanged);

    write(HIDCmd::Cmd02);
    // The switch waits for the latency just like the reply does, so nothing is removed while time
    // stands still.
    clock.settle();
    EXPECT_TRUE(removed.empty());
    clock.advance(5ms);
    ASSERT_EQ(input.size(), 1u) << "the reply leaves before the HID interface goes";
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_TRUE(device->inStorageMode());
    // Storage mode swaps the product ID from 0x880F to 0x8301 and exposes the volume, while the
    // version in bcdDevice stays the same.
    EXPECT_EQ(device->usbState(),
        (SimulatedUSBState { true, 0x8301, 0x0210, device->volumePath(), true, SimulatedDevice::DefaultCapacity }));
    EXPECT_EQ(usbChanged.count(), 1);
    EXPECT_EQ(write(HIDCmd::Cmd01), HIDTransport::ErrorNoDevice);

    // The HID interface returns as a new match before this call ends. The old open does not carry
    // over, so the test has to open it again.
    device->endStorageMode();
    ASSERT_EQ(matched.size(), 2u);
    EXPECT_FALSE(device->inStorageMode());
    EXPECT_EQ(device->usbState(), (SimulatedUSBState { true, 0x880F, 0x0210, QString() }));
    ASSERT_EQ(transport->open(matched.back()), HIDTransport::Success);

    // Unplugged in storage mode, it comes back as a HID device.
    write(HIDCmd::Cmd02);
    clock.advance(5ms);
    ASSERT_TRUE(device->inStorageMode());
    device->unplug();
    // The two removals come from the two accepted Cmd02 frames. The three matches below are the
    // first discovery, the end of storage mode and the plug-in.
    EXPECT_EQ(removed.size(), 2u) << "no second removal of a HID interface already gone";
    device->plugIn();
    EXPECT_FALSE(device->inStorageMode());
    EXPECT_EQ(device->usbState().productId, 0x880F);
    EXPECT_EQ(matched.size(), 3u);
}

TEST_F(SimulatedDeviceTest, DualModeDeviceStaysOnHidAfterCmd02)
{
    connectLink();
    write(HIDCmd::Cmd02);
    // Far longer than the latency, so a late switch to storage mode would be caught as well.
    clock.advance(1s);
    EXPECT_TRUE(takeReply());
    EXPECT_TRUE(removed.empty());
    EXPECT_FALSE(device->inStorageMode());
    EXPECT_EQ(device->usbState(),
        (SimulatedUSBState { true, 0x880F, 0x0300, device->volumePath(), true, SimulatedDevice::DefaultCapacity }));

    // A refused Cmd02 leaves an older device on HID too.
    device->setFirmwareVersion(QStringLiteral("1.0"));
    // Version 1.0 would leave HID on an accepted Cmd02, so it is the refusal that keeps it there.
    device->setReplyStatus(0x02, 0x00);
    write(HIDCmd::Cmd02);
    clock.advance(1s);
    EXPECT_TRUE(removed.empty());
}

TEST_F(SimulatedDeviceTest, VersionTextIsCutAtSixteenBytes)
{
    connectLink();
    // The text has 20 bytes; the first 16 end after 2026, so the trailing 1216 is lost.
    device->setFirmwareVersion(QStringLiteral("3.0.0-build.20261216"));
    write(HIDCmd::Cmd05);
    clock.advance(5ms);
    const auto reply = takeReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(HIDCmd::parseVersionReply(*reply)->version, QStringLiteral("3.0.0-build.2026"));
}

TEST_F(SimulatedDeviceTest, PrintsTheWorldTimeListWhenItsLastPacketArrives)
{
    connectLink();
    // The full list of captured lines is compared below, so it starts only once the link is up.
    log::Capture capture;
    auto send = [&](const QList<HIDCmd::CityTimeGroup>& groups) {
        const auto packets = HIDCmd::makeWorldTimePackets(groups);
        // Nothing in this test moves the clock, so the line is printed while the last packet is
        // being written, not after a latency.
        for (const auto& p : *packets)
            ASSERT_EQ(transport->writeReport(p), HIDTransport::Success);
    };
    const HIDCmd::CityTimeGroup paris { 1, 0, QStringLiteral("Paris"), QStringLiteral("PRS"), 26, 1, 1, 13, 0 };
    const HIDCmd::CityTimeGroup tokyo { 9, 0, QStringLiteral("Tokyo"), QStringLiteral("TKY"), 26, 1, 1, 21, 0 };
    // One-digit values check the padding: year 5 prints as 05, and 8 and 5 as 08:05. The offset
    // keeps its sign on the hours and prints as -3:30.
    const HIDCmd::CityTimeGroup stJohns { -3, 30, QStringLiteral("St. John's"), QStringLiteral("SJN"), 5, 12, 31, 8,
        5 };

    send({ paris, tokyo });
    // The count falls from 2 to 1, so printing a list also empties it for the next one.
    send({ stJohns });
    // A list that starts again before its end mark shows only the new one.
    ASSERT_EQ(transport->writeReport(HIDCmd::makeWorldTimePacket(0, paris, { paris, tokyo })), HIDTransport::Success);
    // Its packet is number 1 again, which discards the unfinished Paris entry: the line shows one
    // city, not two.
    send({ tokyo });
    EXPECT_EQ(capture.lines(),
        (QStringList { QStringLiteral("[Simulator] world time (2): Paris +1:00 PRS 26-01-01 13:00, Tokyo +9:00 TKY "
                                      "26-01-01 21:00"),
            QStringLiteral("[Simulator] world time (1): St. John's -3:30 SJN 05-12-31 08:05"),
            QStringLiteral("[Simulator] world time (1): Tokyo +9:00 TKY 26-01-01 21:00") }));
}
