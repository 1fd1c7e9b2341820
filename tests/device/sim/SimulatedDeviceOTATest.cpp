/*
 * Drives a simulated device through firmware updates by writing command frames and moving a
 * virtual clock, then compares replies, USB state and the files on its volume. The fixture opens
 * the transport again on a match, so a device that comes back after flashing can take the next
 * frame with no extra step in the test. A test opens the update window with Cmd03, writes
 * update.bin into the volume folder, then either starts the flash with Cmd0C or cancels with
 * Cmd0D. Tests also bend this path through the OTA knobs, which must be set before the frame they
 * affect.
 */
#include "device/sim/SimulatedDevice.h"

#include "device/protocol/HIDCmd.h"
#include "device/sim/SimulatedMountProbe.h"
#include "device/sim/SimulatedVolumeBlocks.h"
#include "support/SimulatedDeviceFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace korvel;
using namespace std::chrono_literals;
using Comeback = SimulatedOTAKnobs::Comeback;

namespace {

// The device side of a firmware update, driven frame by frame on a virtual clock.
class SimulatedDeviceOTATest : public test::SimulatedDeviceFixture {
protected:
    void SetUp() override
    {
        // The device comes first: the transport takes a raw pointer to it, and the knobs belong to
        // it.
        makeDevice(volume.filePath(QStringLiteral("vol")));
        // update.bin holds its version as plain text here.
        device->otaKnobs().readEmbeddedVersion
            = [](const QByteArray& bytes) -> std::optional<QString> { return QString::fromUtf8(bytes.trimmed()); };
        transport = std::make_unique<SimulatedHIDTransport>(device.get());
        // Opening from inside the handler also covers later matches, so a test that replugs or
        // flashes the device never calls open itself.
        QObject::connect(transport.get(), &HIDTransport::deviceMatched, [this](const HIDDeviceInfo& info) {
            ++attached;
            transport->open(info);
        });
        QObject::connect(transport.get(), &HIDTransport::deviceRemoved, [this](const HIDDeviceInfo&) { ++detached; });
        QObject::connect(
            transport.get(), &HIDTransport::inputReport, [this](const QByteArray& r) { replies.push_back(r); });
        // start only begins discovery. The match arrives when settle runs the queued work, so
        // attached would still be 0 without it.
        ASSERT_EQ(transport->start(), HIDTransport::Success);
        clock.settle();
        ASSERT_EQ(attached, 1);
    }

    void send(const HIDCmd::ShortFrame& frame)
    {
        // Dropping older replies first lets replyStatus judge this frame alone. The clock then
        // moves by exactly one default latency, so an ordinary answer is in replies when send
        // returns.
        replies.clear();
        ASSERT_EQ(transport->writeReport(HIDCmd::toReport(frame)), HIDTransport::Success);
        clock.advance(SimulatedDevice::DefaultLatency);
    }
    // Reads the status from byte 3 of the reply. With no reply, or more than one, it gives
    // nullopt, so a comparison with a status fails instead of picking one of several reports.
    std::optional<std::uint8_t> replyStatus() const
    {
        if (replies.size() != 1)
            return std::nullopt;
        return static_cast<std::uint8_t>(replies.front()[3]);
    }
    // Builds on the folder on disk, which stays usable when usbState().volumePath is empty. That
    // is how a test can look for update.bin while the host sees no volume.
    QString file(const QString& name) const { return QDir(device->volumePath()).filePath(name); }
    // QFile closes and flushes when it goes out of scope, so the content is on disk before the
    // next frame. A failed ASSERT leaves only this helper; the calling test runs on with the
    // failure recorded.
    void writeUpdate(const QByteArray& version)
    {
        QFile f(file(QStringLiteral("update.bin")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(version);
    }

    std::vector<QByteArray> replies;
    int attached = 0;
    int detached = 0;
};

} // namespace

TEST_F(SimulatedDeviceOTATest, DualModeFlashesTheReceivedFileAndComesBackAsTheKnobSays)
{
    const struct {
        Comeback comeback;
        std::optional<QString> version; // none: never back
    } cases[] = {
        { Comeback::embeddedVersion, QStringLiteral("3.1.0") },
        { Comeback::oldVersion, QStringLiteral("3.0.0") },
        { Comeback::otherVersion, QStringLiteral("9.9.9") },
        { Comeback::never, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.comeback));
        // Each round starts from 3.0.0 again. Otherwise the oldVersion round would compare against
        // the 3.1.0 that the round before it flashed.
        device->setFirmwareVersion(QStringLiteral("3.0.0"));
        device->otaKnobs().comeback = c.comeback;
        // Needed for a case placed after never, which leaves the device off HID, where no frame
        // could reach it.
        if (!device->hidPresent()) {
            device->unplug();
            device->plugIn();
        }
        send(HIDCmd::Cmd03);
        EXPECT_EQ(replyStatus(), HIDCmd::StatusAccepted);
        EXPECT_TRUE(device->otaWindowOpen());
        EXPECT_FALSE(device->usbState().volumePath.isEmpty());
        writeUpdate("3.1.0");

        // detached keeps counting across the rounds, so each round compares with its own starting
        // value.
        const int before = detached;
        // The accepted reply and the removal both fall within the one latency that send advances,
        // so both can be checked straight after it.
        send(HIDCmd::Cmd0C);
        EXPECT_EQ(replyStatus(), HIDCmd::StatusAccepted);
        EXPECT_FALSE(device->otaWindowOpen());
        EXPECT_EQ(detached, before + 1);
        EXPECT_FALSE(device->usbState().present);
        EXPECT_FALSE(QFile::exists(file(QStringLiteral("update.bin")))) << "the device consumes update.bin";
        // send has already used up the reply latency, so flashTime counts from the answer. The
        // device must be absent 1 ms before the end and back exactly at it, except for never.
        clock.advance(device->otaKnobs().flashTime - 1ms);
        EXPECT_FALSE(device->hidPresent());
        clock.advance(1ms);
        EXPECT_EQ(device->hidPresent(), c.version.has_value());
        if (c.version) {
            EXPECT_EQ(device->firmwareVersion(), *c.version);
        }
    }
}

TEST_F(SimulatedDeviceOTATest, DualModeDropsCancelAndRefusal)
{
    // Cmd0D answers, closes the window and records whether update.bin was still there.
    send(HIDCmd::Cmd03);
    writeUpdate("3.1.0");
    send(HIDCmd::Cmd0D);
    EXPECT_EQ(replyStatus(), HIDCmd::StatusAccepted);
    EXPECT_FALSE(device->otaWindowOpen());
    EXPECT_EQ(device->updateFileAtCancel(), true);
    QFile::remove(file(QStringLiteral("update.bin")));

    // A rejected Cmd0C keeps the window open; Cmd0D then finds no update.bin.
    send(HIDCmd::Cmd03);
    writeUpdate("3.1.0");
    device->setReplyStatus(HIDCmd::code::reloadFirmware, 2);
    send(HIDCmd::Cmd0C);
    EXPECT_EQ(replyStatus(), 2);
    EXPECT_TRUE(device->otaWindowOpen());
    EXPECT_TRUE(device->hidPresent());
    QFile::remove(file(QStringLiteral("update.bin")));
    send(HIDCmd::Cmd0D);
    EXPECT_EQ(device->updateFileAtCancel(), false);
    device->setReplyStatus(HIDCmd::code::reloadFirmware, HIDCmd::StatusAccepted);

    // The HID link drops instead of the Cmd03 reply and comes back after its time.
    device->otaKnobs().dropHidBeforeCmd03Reply = true;
    const int before = detached;
    send(HIDCmd::Cmd03);
    EXPECT_TRUE(replies.empty());
    EXPECT_EQ(detached, before + 1);
    EXPECT_FALSE(device->otaWindowOpen());
    EXPECT_FALSE(device->usbState().volumePath.isEmpty()) << "the volume stays";
    // Relies on hidReturnAfter holding a value by default, as the test sets none. The return is
    // matched and opened by the fixture, which lets the next Cmd03 through.
    clock.advance(*device->otaKnobs().hidReturnAfter);
    EXPECT_TRUE(device->hidPresent());
    device->otaKnobs().dropHidBeforeCmd03Reply = false;

    // Refused writes: a folder named update.bin sits on the volume.
    device->otaKnobs().refuseWrites = true;
    send(HIDCmd::Cmd03);
    // A folder under that name makes opening update.bin for writing fail, so a host's write error
    // can be provoked without touching file permissions.
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("update.bin"))).isDir());
}

TEST_F(SimulatedDeviceOTATest, VolumeLostAfterFilesAndReportedSpace)
{
    // Both are callables that take a path and answer for the simulated volume. The probe accepts
    // the root only: a folder inside it, such as photo, is not a mount.
    const auto probe = simulatedMountProbe(device.get());
    const auto blocks = simulatedVolumeBlocks(device.get());
    const QString root = device->volumePath();
    ASSERT_TRUE(probe(root).has_value());
    EXPECT_FALSE(probe(root + QStringLiteral("/photo")).has_value());

    // 1000 is not a multiple of 512, and one 512-byte block would report too little, so the
    // product of the two fields has to give 1000 exactly. 4096 divides evenly and is shown as 8
    // blocks of 512.
    device->setFreeSpace(1000);
    ASSERT_TRUE(blocks(root).has_value());
    EXPECT_EQ(blocks(root)->fragmentSize * blocks(root)->availableBlocks, 1000u);
    device->setFreeSpace(4096);
    EXPECT_EQ(blocks(root)->fragmentSize, 512u);
    EXPECT_EQ(blocks(root)->availableBlocks, 8u);

    // update.bin is the first file and Lang/a.bin the second, so the volume must survive the first
    // write and go with the second. The Lang folder already exists because the device creates it
    // with the volume.
    device->otaKnobs().loseVolumeAfterFiles = 2;
    send(HIDCmd::Cmd03);
    writeUpdate("3.1.0");
    EXPECT_TRUE(probe(root).has_value());
    QFile second(file(QStringLiteral("Lang/a.bin")));
    ASSERT_TRUE(second.open(QIODevice::WriteOnly));
    second.close();
    // The probe notices the loss at once, before any queued work has run. The USB state is checked
    // only after both the clock and the Qt event queue have had a turn.
    EXPECT_FALSE(probe(root).has_value());
    clock.settle();
    QCoreApplication::processEvents();
    EXPECT_TRUE(device->usbState().volumePath.isEmpty());
    EXPECT_FALSE(blocks(root).has_value());
    EXPECT_TRUE(QDir(root).exists()) << "the folder stays behind";
}

TEST_F(SimulatedDeviceOTATest, OlderDeviceShowsItsVolumeThenWaitsForATapAfterTheEject)
{
    device->setFirmwareVersion(QStringLiteral("1.4"));
    // The device was already attached as 3.0.0 or its default, so it is replugged to attach again
    // as an older one, with no volume beside HID.
    device->unplug();
    device->plugIn();
    clock.settle();
    ASSERT_TRUE(device->hidPresent());
    EXPECT_TRUE(device->usbState().volumePath.isEmpty());

    const int before = detached;
    send(HIDCmd::Cmd03);
    EXPECT_TRUE(replies.empty()) << "the raw Cmd03 has no reply";
    clock.advance(device->otaKnobs().legacyVolumeDelay);
    EXPECT_EQ(detached, before + 1);
    EXPECT_TRUE(device->inStorageMode());
    EXPECT_TRUE(device->inLegacyOta());
    EXPECT_FALSE(device->usbState().volumePath.isEmpty());
    writeUpdate("1.5");

    device->ejectVolume();
    EXPECT_TRUE(device->usbState().volumePath.isEmpty());
    // Returning to HID does not flash anything yet: the version is still 1.4 until the tap.
    clock.advance(device->otaKnobs().legacyReturnAfterEject);
    ASSERT_TRUE(device->hidPresent());
    EXPECT_TRUE(device->awaitingTap());
    EXPECT_EQ(device->firmwareVersion(), QStringLiteral("1.4"));

    // Kept to tell the two meanings of a tap apart: the first must leave this value alone, the
    // later one must move it on.
    const int homeType = device->homeType();
    device->tapScreen();
    EXPECT_EQ(device->homeType(), homeType) << "the tap starts the update, not the next theme";
    EXPECT_FALSE(device->hidPresent());
    clock.advance(device->otaKnobs().flashTime);
    ASSERT_TRUE(device->hidPresent());
    EXPECT_EQ(device->firmwareVersion(), QStringLiteral("1.5"));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("update.bin"))));

    // A tap without an update waiting moves the home screen on.
    device->tapScreen();
    // Home types run 1, 2, 3 and wrap: 1 % 3 + 1 is 2, and 3 % 3 + 1 is 1.
    EXPECT_EQ(device->homeType(), homeType % 3 + 1);

    // Never: the device stays on HID after the raw Cmd03.
    device->otaKnobs().legacyVolumeNever = true;
    send(HIDCmd::Cmd03);
    clock.advance(60s);
    EXPECT_TRUE(device->hidPresent());
    EXPECT_FALSE(device->inStorageMode());
}
