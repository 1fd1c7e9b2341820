// The HID link against the simulated device: the two sides of the protocol agree.
#include "support/Coro.h"
#include "support/SimulatedDeviceFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

// Runs the host's link object against the device instead of writing frames by hand. Each test
// calls create with its own firmware version, since that decides between dual-mode and older
// behaviour.
class SimulatedLinkTest : public test::SimulatedDeviceFixture {
protected:
    // The device has to exist before connectHID attaches the link to it, and it gets its version
    // up front because pairing reads it.
    void create(const QString& firmware)
    {
        makeDevice(volume.filePath(QStringLiteral("vol")), firmware);
        connectHID();
    }
};

} // namespace

TEST_F(SimulatedLinkTest, DualModeDevicePairsAndAnswersEveryExchange)
{
    create(QStringLiteral("3.0.0"));
    // advanceUntil moves virtual time until the condition holds and returns false if the limit
    // passes first, so a stuck link fails here instead of hanging.
    ASSERT_TRUE(clock.advanceUntil([&] { return hid->postPairingDone(); }, 1s));
    EXPECT_EQ(hid->pairingState(), HIDDeviceManager::PairingState::paired);
    EXPECT_EQ(hid->deviceName(), QStringLiteral("QRT4410"));
    EXPECT_EQ(hid->serialNumber(), QStringLiteral("SIM-0001"));
    EXPECT_EQ(hid->firmwareVersion(), QStringLiteral("3.0.0"));
    EXPECT_EQ(hid->homeType(), 1);
    EXPECT_EQ(hid->dualModeSession(), 1);
    // Order matters: pairing first, then version and home type, and Cmd02 last. A dual-mode device
    // stays on HID after it.
    EXPECT_EQ(device->receivedCommands(), (QList<std::uint8_t> { 0x01, 0x05, 0x07, 0x02 }));

    // The coroutine needs the clock to move before its reply can arrive. value() is read only once
    // done() holds.
    auto sw = test::start(hid->switchHomeType(3));
    ASSERT_TRUE(clock.advanceUntil([&] { return sw.done(); }, 3s));
    EXPECT_TRUE(sw.value().has_value());
    EXPECT_EQ(device->homeType(), 3);
    EXPECT_EQ(hid->homeType(), 3);

    auto enter = test::start(hid->enterStorageMode());
    ASSERT_TRUE(clock.advanceUntil([&] { return enter.done(); }, 3s));
    EXPECT_TRUE(enter.value().has_value());
    EXPECT_TRUE(device->storageGrantedToHost());

    // A refused leave must reach the caller with its status, and the device keeps the storage
    // granted.
    device->setReplyStatus(HIDCmd::code::storageLeave, 0x03);
    auto leave = test::start(hid->leaveStorageMode());
    ASSERT_TRUE(clock.advanceUntil([&] { return leave.done(); }, 3s));
    ASSERT_FALSE(leave.value().has_value());
    EXPECT_EQ(leave.value().error(), StorageCommandError::rejected(0x03));
    EXPECT_TRUE(device->storageGrantedToHost());

    const QList<HIDCmd::CityTimeGroup> groups { { 1, 0, QStringLiteral("Zürich"), QStringLiteral("ZRH"), 26, 12, 16, 9,
                                                    0 },
        { -5, 0, QStringLiteral("New York"), QStringLiteral("NYC"), 26, 12, 16, 3, 0 } };
    auto send = test::start(hid->sendWorldTime(groups));
    ASSERT_TRUE(clock.advanceUntil([&] { return send.done(); }, 1s));
    const auto packets = device->receivedFrames(HIDCmd::code::worldTime);
    ASSERT_EQ(packets.size(), 2);
    EXPECT_EQ(packets[0].worldTime->group, groups[0]);
    EXPECT_EQ(packets[1].worldTime->group, groups[1]);
    EXPECT_TRUE(packets[1].worldTime->last);
    // The link spaces its packets 50 ms apart, measured on the virtual clock by the device's own
    // timestamps.
    EXPECT_EQ(packets[1].at - packets[0].at, 50ms);
}

TEST_F(SimulatedLinkTest, SilentDeviceFailsPairingAndUnplugEndsAWaitingCommand)
{
    create(QStringLiteral("3.0.0"));
    device->setDropReplies(HIDCmd::code::pairing, true);
    ASSERT_TRUE(clock.advanceUntil([&] { return hid->pairingState() == HIDDeviceManager::PairingState::failed; }, 7s));
    // Six unanswered pairing frames go out before the link gives up, all within the 7 s limit.
    EXPECT_EQ(device->receivedFrames(HIDCmd::code::pairing).size(), 6);
    EXPECT_FALSE(hid->isConnected());

    device->setDropReplies(HIDCmd::code::pairing, false);
    // After a failure, pairing can be started again on the same attachment, without a replug.
    hid->startPairing();
    ASSERT_TRUE(clock.advanceUntil([&] { return hid->postPairingDone(); }, 1s));

    device->setDropReplies(HIDCmd::code::storageEnter, true);
    auto enter = test::start(hid->enterStorageMode());
    // The command is still waiting at this point, so it is the unplug that ends it, with
    // notConnected. The earlier failed pairing does not add to disconnectCount.
    clock.advance(500ms);
    device->unplug();
    clock.settle();
    ASSERT_TRUE(enter.done());
    EXPECT_EQ(enter.value().error(), StorageCommandError::notConnected());
    EXPECT_EQ(hid->disconnectCount(), 1);

    device->plugIn();
    ASSERT_TRUE(clock.advanceUntil([&] { return hid->postPairingDone(); }, 1s));
    // Each completed pairing with a dual-mode device raises the number, so the replug makes it 2.
    // An older device leaves it at 0.
    EXPECT_EQ(hid->dualModeSession(), 2);
}

TEST_F(SimulatedLinkTest, OlderDeviceLeavesHidForStorageModeAndComesBack)
{
    create(QStringLiteral("2.1.0"));
    ASSERT_TRUE(clock.advanceUntil([&] { return hid->postPairingDone(); }, 1s));
    EXPECT_EQ(hid->dualModeSession(), 0);
    // An empty path shows that pairing has not pushed the older device into storage mode, which an
    // accepted Cmd02 would do.
    EXPECT_EQ(device->usbState().volumePath, QString());

    hid->sendRaw(HIDCmd::Cmd02, QString(HIDCmd::label::disk));
    ASSERT_TRUE(clock.advanceUntil([&] { return !hid->isConnected(); }, 1s));
    EXPECT_EQ(device->usbState().productId, 0x8301);
    // The last known version outlives the HID link, so it can still be read in storage mode.
    EXPECT_EQ(hid->firmwareVersion(), QStringLiteral("2.1.0"));

    device->endStorageMode();
    // The link opens and pairs by itself when the HID interface returns; the test only moves the
    // clock.
    ASSERT_TRUE(clock.advanceUntil([&] { return hid->postPairingDone(); }, 1s));
    EXPECT_TRUE(hid->isConnected());
}
