/*
 * Runs the USBDeviceManager against a SimulatedDevice whose volume is a plain folder in a
 * temporary directory. The scan backend, the eraser and the ejector work on one shared device
 * object, so what a test does to the device shows in the manager once a later scan has been
 * applied. Time is virtual: a test moves the clock to make a scan due and then waits for
 * stateRefreshed. Capacity and marker arrive apart from the scan and need a wait of their own.
 */
#include "core/Log.h"
#include "device/protocol/HIDCmd.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/SimulatedUSBScanBackend.h"
#include "device/sim/SimulatedVolumeEjector.h"
#include "device/sim/SimulatedVolumeEraser.h"
#include "device/usb/USBDeviceManager.h"
#include "support/Coro.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

class SimulatedUSBTest : public ::testing::Test {
protected:
    // Has to run before a test touches device, manager or refreshed, which are null until then.
    // The spy is attached before anything waits, so the scan that starts with the manager is
    // counted as the first. A failing ASSERT_TRUE in here leaves only this helper; the test body
    // goes on.
    void create(const QString& firmware)
    {
        device = std::make_unique<SimulatedDevice>(volumePath);
        device->setFirmwareVersion(firmware);
        manager = std::make_unique<USBDeviceManager>(std::make_shared<SimulatedUSBScanBackend>(device.get()),
            std::make_shared<SimulatedVolumeEraser>(device.get()));
        refreshed = std::make_unique<QSignalSpy>(manager.get(), &USBDeviceManager::stateRefreshed);
        ASSERT_TRUE(test::waitUntil([&] { return refreshed->count() == 1; }));
    }
    // The count is taken before the clock moves, so a refresh that arrives while it advances is
    // not missed.
    bool nextScan()
    {
        const auto before = refreshed->count();
        clock.advance(USBDeviceManager::pollInterval);
        return test::waitUntil([&] { return refreshed->count() > before; });
    }
    // The manager goes first so that it starts no further scans. Tasks still on the pool may use
    // the device through the backends' raw pointer, and what they post back is drained while the
    // clock still exists.
    void TearDown() override
    {
        manager.reset();
        QThreadPool::globalInstance()->waitForDone();
        VirtualClock::drainEvents();
    }

    log::Silence silence;
    log::Capture capture;
    VirtualClock clock;
    // Refers to clock, so it must be declared after it and is destroyed before it.
    ScopedClock scoped { clock };
    QTemporaryDir dir;
    QString volumePath = QDir::cleanPath(dir.filePath(QStringLiteral("simulated-device")));
    // Declared before manager and so destroyed after it: the backend and the eraser are given only
    // a raw pointer.
    std::unique_ptr<SimulatedDevice> device;
    std::unique_ptr<USBDeviceManager> manager;
    std::unique_ptr<QSignalSpy> refreshed;
};

TEST_F(SimulatedUSBTest, DualModeDeviceIsFoundWithItsVolumeInTheFirstScan)
{
    create(QStringLiteral("3.0.0"));
    EXPECT_TRUE(manager->isConnected());
    EXPECT_TRUE(manager->isDualMode());
    EXPECT_EQ(manager->mountPath(), volumePath);
    EXPECT_EQ(manager->firmwareVersion(), QStringLiteral("V3.0.0"));
    EXPECT_TRUE(capture.contains(QStringLiteral("[USB] matched volume %1 on simdisk0").arg(volumePath)));
    // The capacity may still be 0 when the first refresh arrives, hence the separate wait.
    ASSERT_TRUE(test::waitUntil([&] { return manager->volumeTotal() > 0; }));

    // The marker waits until the storage is the computer's.
    const QString marker = volumePath + QStringLiteral("/.metadata_never_index");
    EXPECT_FALSE(QFile::exists(marker));
    manager->setStorageWriteAllowed(true);
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(marker); }));

    device->unplug();
    ASSERT_TRUE(nextScan());
    EXPECT_FALSE(manager->isConnected());
    EXPECT_TRUE(capture.contains(QStringLiteral("[USB] isConnected true → false")));
}

TEST_F(SimulatedUSBTest, OlderDeviceShowsItsVolumeAfterCmd02UntilTheUserEndsStorageMode)
{
    create(QStringLiteral("1.4"));
    EXPECT_FALSE(manager->isConnected());

    // The device acts on the report only once its latency has passed, so the clock moves before
    // the mode is checked. Checking the device itself first tells a device that did not switch
    // from a scan that did not notice.
    device->receiveReport(HIDCmd::toReport(HIDCmd::Cmd02));
    clock.advance(SimulatedDevice::DefaultLatency);
    ASSERT_TRUE(device->inStorageMode());
    ASSERT_TRUE(nextScan());
    EXPECT_TRUE(manager->isConnected());
    EXPECT_FALSE(manager->isDualMode());
    EXPECT_EQ(manager->mountPath(), volumePath);
    // The version set as "1.4" is reported with three parts, as V1.4.0.
    EXPECT_EQ(manager->firmwareVersion(), QStringLiteral("V1.4.0"));
    EXPECT_TRUE(capture.contains(QStringLiteral("[USB] isConnected false → true (PID 0x8301, disks [\"simdisk0\"])")));
    // The computer owns an older device's volume in storage mode.
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(volumePath + QStringLiteral("/.metadata_never_index")); }));

    device->endStorageMode();
    ASSERT_TRUE(nextScan());
    EXPECT_FALSE(manager->isConnected());
    EXPECT_TRUE(manager->mountPoint().isEmpty());
}

TEST_F(SimulatedUSBTest, VolumeShowsTheDevicesCapacityNotTheHostDisks)
{
    create(QStringLiteral("3.0.0"));
    ASSERT_TRUE(test::waitUntil([&] { return manager->volumeTotal() > 0; }));
    EXPECT_EQ(manager->volumeTotal(), SimulatedDevice::DefaultCapacity);
    EXPECT_EQ(manager->volumeAvailable(), SimulatedDevice::DefaultCapacity);

    // What the folder holds, hidden files and sub-folders included, is what is used; a link out of
    // the volume is not followed.
    auto write = [&](const QString& name, qsizetype bytes) {
        // f is closed when the lambda returns, which flushes the bytes, so the file has its full
        // size before the next scan. The folder part of name must exist already, which is why
        // extra/deeper is made first.
        QFile f(volumePath + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(QByteArray(bytes, 'x')), bytes);
    };
    write(QStringLiteral("photo/a.jpg"), 1000);
    write(QStringLiteral("video/.b.avi.1f.tmp"), 234);
    ASSERT_TRUE(QDir(volumePath).mkpath(QStringLiteral("extra/deeper")));
    write(QStringLiteral("extra/deeper/c"), 6);
    // The links lead to a file of 1,000,000 bytes, one through its folder and one directly.
    // Following either would push the used space far above the 1240 bytes expected below.
    QTemporaryDir outside;
    QFile big(outside.filePath(QStringLiteral("big")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(1'000'000));
    big.close();
    ASSERT_TRUE(QFile::link(outside.path(), volumePath + QStringLiteral("/link")));
    ASSERT_TRUE(QFile::link(big.fileName(), volumePath + QStringLiteral("/photo/link.jpg")));
    ASSERT_TRUE(nextScan());
    // The total does not change here, so only a drop in the available space shows that the new
    // reading has arrived.
    ASSERT_TRUE(test::waitUntil([&] { return manager->volumeAvailable() < SimulatedDevice::DefaultCapacity; }));
    EXPECT_EQ(manager->volumeTotal(), SimulatedDevice::DefaultCapacity);
    // 1000 + 234 + 6 = 1240 bytes used.
    EXPECT_EQ(manager->volumeAvailable(), SimulatedDevice::DefaultCapacity - 1240);

    // A device smaller than what the folder holds is full, not overdrawn.
    device->setCapacity(1000);
    ASSERT_TRUE(nextScan());
    ASSERT_TRUE(test::waitUntil([&] { return manager->volumeTotal() == 1000; }));
    // 1000 - 1240 would be -240; the result stops at 0.
    EXPECT_EQ(manager->volumeAvailable(), 0);

    SimulatedUSBScanBackend backend(device.get());
    // A folder that does not exist gives no value at all, which differs from a capacity of 0.
    EXPECT_EQ(backend.volumeCapacity(dir.filePath(QStringLiteral("no-such-folder"))), std::nullopt);
}

TEST_F(SimulatedUSBTest, EraseEmptiesTheVolumeAndLaysOutTheDeviceFolders)
{
    create(QStringLiteral("3.0.0"));
    QFile photo(volumePath + QStringLiteral("/photo/a.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();
    ASSERT_TRUE(QDir(volumePath).mkpath(QStringLiteral("extra/deeper")));
    // A link out of the volume is removed, never followed.
    QTemporaryDir outside;
    QFile keep(outside.filePath(QStringLiteral("keep.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    ASSERT_TRUE(QFile::link(outside.path(), volumePath + QStringLiteral("/link")));

    auto run = test::start(manager->format(8));
    ASSERT_TRUE(test::waitUntil([&] { return run.done(); }));
    // The error text is evaluated only when the assertion fails, so error() is not called on a
    // successful result.
    ASSERT_TRUE(run.value().has_value()) << run.value().error().description().toStdString();
    EXPECT_EQ(manager->mountPath(), volumePath);
    // Hidden entries are listed too, so a leftover dot file would fail the comparison. The sort is
    // by character code, which puts Ani_Ox before Ani_bg because 'O' comes before 'b'.
    QStringList left = QDir(volumePath).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left,
        (QStringList { QStringLiteral("Ani_Ox"), QStringLiteral("Ani_bg"), QStringLiteral("Lang"),
            QStringLiteral("photo"), QStringLiteral("video") }));
    EXPECT_TRUE(QDir(volumePath + QStringLiteral("/photo")).isEmpty());
    EXPECT_TRUE(QFile::exists(keep.fileName()));
}

TEST_F(SimulatedUSBTest, EraseRefusesAFolderThatIsNotTheDevicesVolume)
{
    create(QStringLiteral("3.0.0"));
    QTemporaryDir other;
    QFile precious(other.filePath(QStringLiteral("precious.txt")));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.close();
    // format() takes no path, so a foreign folder can only be offered to the eraser directly.
    SimulatedVolumeEraser eraser(device.get());
    auto run = test::start(eraser.eraseAndRemount(other.path(), 8));
    clock.settle();
    ASSERT_TRUE(run.done());
    EXPECT_EQ(run.value(), std::unexpected(FormatError::of(FormatError::Code::notDeviceDisk)));
    EXPECT_TRUE(QFile::exists(precious.fileName()));
}

TEST_F(SimulatedUSBTest, EjectHidesTheVolumeUntilTheDeviceComesBack)
{
    create(QStringLiteral("3.0.0"));
    ASSERT_EQ(manager->mountPath(), volumePath);
    // The temporary QFile creates the file and closes it at the end of the statement.
    ASSERT_TRUE(QFile(volumePath + QStringLiteral("/kept.txt")).open(QIODevice::WriteOnly));
    SimulatedVolumeEjector ejector(device.get());

    // A path other than the device's volume is refused and must leave the device as it was, so the
    // real eject below still has something to do.
    auto other = test::start(ejector.eject(dir.filePath(QStringLiteral("elsewhere"))));
    ASSERT_TRUE(test::waitUntil([&] { return other.done(); }));
    EXPECT_EQ(other.value(), std::unexpected(EjectError::of(EjectError::Code::notDeviceDisk)));
    EXPECT_FALSE(device->isVolumeEjected());

    // The trailing slash is deliberate: the path still has to be recognised as the device's
    // volume.
    auto ejected = test::start(ejector.eject(volumePath + QLatin1Char('/')));
    ASSERT_TRUE(test::waitUntil([&] { return ejected.done(); }));
    EXPECT_TRUE(ejected.value().has_value());
    ASSERT_TRUE(nextScan());
    EXPECT_EQ(manager->mountPath(), std::nullopt);
    EXPECT_TRUE(device->hidPresent()) << "only the storage goes";
    // Ejecting hides the volume from the scan but leaves the folder's contents in place.
    EXPECT_TRUE(QFile::exists(volumePath + QStringLiteral("/kept.txt")));

    // Nothing is left to eject; plugged in again, the volume is back.
    auto again = test::start(ejector.eject(volumePath));
    ASSERT_TRUE(test::waitUntil([&] { return again.done(); }));
    EXPECT_EQ(again.value(), std::unexpected(EjectError::of(EjectError::Code::noDevice)));
    device->unplug();
    device->plugIn();
    ASSERT_TRUE(nextScan());
    EXPECT_EQ(manager->mountPath(), volumePath);
}

} // namespace
