/*
 * Runs the manager against a simulated device on the virtual clock and checks both ends: the
 * manager's state and log, and the commands and frames the device recorded. A test may first
 * adjust the device, then calls create(), which starts pairing, and advances the clock until
 * post-pairing is done. Asynchronous commands are launched with start() and polled through done()
 * before their value is read.
 */
#include "support/Coro.h"
#include "support/SimulatedDeviceFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace korvel;
using namespace std::chrono_literals;
using korvel::test::start;

namespace {

// The manager against the in-process device, as `korvel --simulated-device` runs it.
class HIDWithSimulatedDevice : public test::SimulatedDeviceFixture {
protected:
    HIDWithSimulatedDevice()
    {
        // The device must exist first because the transport takes its raw pointer. The manager is
        // left to create(), so a test can configure the device before pairing begins.
        makeDevice(QString());
        transport = std::make_unique<SimulatedHIDTransport>(device.get());
    }

    log::Capture capture;

    // Tasks cancelled by the destruction resume on the event loop; let them end before the next test.
    void TearDown() override
    {
        hid.reset();
        clock.settle();
    }

    void create() { hid = std::make_unique<HIDDeviceManager>(transport.get()); }
    bool ready() const { return hid->postPairingDone(); }
};

TEST_F(HIDWithSimulatedDevice, PairsAtStartUpAndOpensADualModeSession)
{
    create();
    ASSERT_TRUE(clock.advanceUntil([this] { return ready(); }, 5s));
    EXPECT_LT(clock.now(), Nanos(1s)) << "a prompt device pairs at the first attempt";
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] Pairing ack received")));
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] Firmware version: 3.0.0")));
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] dual-mode pairing complete (session 1)")));
    EXPECT_EQ(hid->deviceName(), SimulatedDevice::DefaultProductName);
    EXPECT_EQ(hid->serialNumber(), SimulatedDevice::DefaultSerialNumber);
    EXPECT_EQ(hid->homeType(), 1);
    // The exact list fixes the order (pairing, version, home type, dual mode) and also fails if a
    // command is sent twice.
    EXPECT_EQ(device->receivedCommands(), (QList<std::uint8_t> { 0x01, 0x05, 0x07, 0x02 }));
}

TEST_F(HIDWithSimulatedDevice, OlderFirmwarePairsWithoutDualMode)
{
    // Set before create() so that the first version request already gets this answer.
    device->setFirmwareVersion(QStringLiteral("1.4"));
    create();
    ASSERT_TRUE(clock.advanceUntil([this] { return ready(); }, 5s));
    EXPECT_TRUE(capture.contains(QStringLiteral("[HID] Firmware version: 1.4")));
    EXPECT_FALSE(capture.containsPart(QStringLiteral("dual-mode pairing complete")));
    EXPECT_EQ(hid->dualModeSession(), 0);
    // Major version 1 is below 2, so the sequence finishes right after the version reply and
    // commands 0x07 and 0x02 are not sent.
    EXPECT_EQ(device->receivedCommands(), (QList<std::uint8_t> { 0x01, 0x05 }));
}

TEST_F(HIDWithSimulatedDevice, StorageHandOverAndReplugStartANewSession)
{
    create();
    ASSERT_TRUE(clock.advanceUntil([this] { return ready(); }, 5s));
    auto enter = start(hid->enterStorageMode());
    ASSERT_TRUE(clock.advanceUntil([&] { return enter.done(); }, 2s));
    EXPECT_TRUE(enter.value().has_value());
    EXPECT_TRUE(device->storageGrantedToHost());

    // Unplugged while Cmd0A waits: the command fails at once.
    device->setDropReplies(0x0A, true);
    // With replies to 0x0A dropped, the command is still waiting when the device is unplugged 100
    // ms later.
    auto leave = start(hid->leaveStorageMode());
    clock.advance(100ms);
    const Nanos unpluggedAt = clock.now();
    device->unplug();
    clock.settle();
    ASSERT_TRUE(leave.done());
    EXPECT_EQ(leave.value().error(), StorageCommandError::notConnected());
    // No virtual time has passed since the unplug, so the error came from the disconnection and
    // not from a timeout.
    EXPECT_EQ(clock.now(), unpluggedAt);
    EXPECT_EQ(hid->disconnectCount(), 1);

    // Replies to 0x0A are restored before the device returns, so the new link starts with normal
    // behaviour.
    device->setDropReplies(0x0A, false);
    device->plugIn();
    ASSERT_TRUE(clock.advanceUntil([this] { return ready(); }, 5s));
    // The counter runs on across a replug: 1 after the first pairing, 2 now, not back to 1.
    EXPECT_EQ(hid->dualModeSession(), 2);
}

TEST_F(HIDWithSimulatedDevice, HomeTypeSwitchAndWorldTimeReachTheDevice)
{
    create();
    ASSERT_TRUE(clock.advanceUntil([this] { return ready(); }, 5s));
    auto sw = start(hid->switchHomeType(3));
    ASSERT_TRUE(clock.advanceUntil([&] { return sw.done(); }, 2s));
    EXPECT_TRUE(sw.value().has_value());
    EXPECT_EQ(device->homeType(), 3);
    EXPECT_EQ(hid->homeType(), 3);

    // Status 0 makes the device refuse the switch. The error carries that status, and the manager
    // keeps the last accepted type, 3, instead of the requested 2.
    device->setReplyStatus(0x08, 0x00);
    auto refused = start(hid->switchHomeType(2));
    ASSERT_TRUE(clock.advanceUntil([&] { return refused.done(); }, 2s));
    EXPECT_EQ(refused.value().error(), HIDDeviceManager::HomeTypeError::rejected(0));
    EXPECT_EQ(hid->homeType(), 3);

    QList<HIDCmd::CityTimeGroup> groups;
    groups.append({ 1, 0, QStringLiteral("Zürich"), QStringLiteral("ZRH"), 26, 12, 16, 9, 5 });
    groups.append({ -5, 0, QStringLiteral("New York"), QStringLiteral("NYC"), 26, 12, 16, 3, 5 });
    auto send = start(hid->sendWorldTime(groups));
    // Two packets 50 ms apart fit exactly into this advance: the first leaves at once and the
    // second at its end.
    clock.advance(50ms);
    ASSERT_TRUE(send.done());
    const auto packets = device->receivedFrames(0x06);
    ASSERT_EQ(packets.size(), 2);
    EXPECT_EQ(packets[1].at - packets[0].at, Nanos(50ms));
    // Checked with ASSERT because the lines below dereference both values.
    ASSERT_TRUE(packets[0].worldTime && packets[1].worldTime);
    EXPECT_EQ(packets[0].worldTime->group.location, QStringLiteral("Zürich"));
    EXPECT_TRUE(packets[1].worldTime->last);
}

} // namespace
