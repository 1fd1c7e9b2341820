#include "CoordinatorFakes.h"
#include "FakeSleepInhibitor.h"
#include "QtPrinters.h"
#include "support/Coro.h"

#include "core/VirtualClock.h"
#include "device/gate/InPlaceWrite.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/SimulatedHIDTransport.h"
#include "device/sim/SimulatedUSBScanBackend.h"
#include "device/sim/SimulatedVolumeEraser.h"
#include "device/sim/VolumeWriteOracle.h"
#include "device/storage/LeftoverSweep.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/USBDeviceManager.h"
#include "platform/linux/InotifyFolderTreeWatch.h"
#include "platform/linux/SyncfsVolumeFlusher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

using namespace korvel;
using namespace std::chrono_literals;

namespace {

using State = StorageAccessCoordinator::State;

// The whole hand-over against the simulated device: the HID link and the volume tracker as the
// application runs them, the coordinator wired to both, writes from several threads through the
// gate, and an oracle on the device's volume folder that flags every change the host makes while
// the device owns its storage.
class StorageHandOverOracleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        device = std::make_unique<SimulatedDevice>(volumePath);
        oracle = std::make_unique<VolumeWriteOracle>(*device, std::make_unique<InotifyFolderTreeWatch>(volumePath));
        ASSERT_TRUE(oracle->isWatching());
        transport = std::make_unique<SimulatedHIDTransport>(device.get());
        hid = std::make_unique<HIDDeviceManager>(transport.get());
        usb = std::make_unique<USBDeviceManager>(std::make_shared<SimulatedUSBScanBackend>(device.get()),
            std::make_shared<SimulatedVolumeEraser>(device.get()));
        coordinator = std::make_unique<StorageAccessCoordinator>(StorageAccessCoordinator::Services {
            gate, inhibitor, power, flusher, [this](QString root, RunLeftovers::Files runFiles) {
                return LeftoverSweep::runInBackground(std::move(root), gate, std::move(runFiles));
            } });
    }

    void TearDown() override
    {
        coordinator.reset();
        usb.reset();
        hid.reset();
        QThreadPool::globalInstance()->waitForDone();
        VirtualClock::drainEvents();
    }

    // One turn: background work (scans, flushes) finishes and is delivered, then 10 ms pass.
    void step()
    {
        QThreadPool::globalInstance()->waitForDone();
        VirtualClock::drainEvents();
        clock.advance(10ms);
    }
    bool runUntil(const std::function<bool()>& pred, Nanos limit = 10s)
    {
        const Nanos end = clock.now() + limit;
        while (!pred()) {
            if (clock.now() >= end)
                return false;
            step();
        }
        return true;
    }
    void runFor(Nanos d)
    {
        const Nanos end = clock.now() + d;
        while (clock.now() < end)
            step();
    }

    // Writes from `threads` threads at once, each `perThread` new files in photo/; the clock stands
    // still meanwhile. Returns how many were written and how many the gate refused.
    std::pair<int, int> burst(int threads = 4, int perThread = 5)
    {
        std::atomic<int> written { 0 };
        std::atomic<int> refused { 0 };
        const int round = ++m_round;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                for (int i = 0; i < perThread; ++i) {
                    const QString path
                        = QStringLiteral("%1/photo/r%2_t%3_%4.jpg").arg(volumePath).arg(round).arg(t).arg(i);
                    auto result = gate.performWrite([&] {
                        QFile file(path);
                        return file.open(QIODevice::WriteOnly) && file.write(QByteArray(2048, 'x')) == 2048;
                    });
                    (result && *result ? written : refused).fetch_add(1);
                }
            });
        }
        for (auto& w : workers)
            w.join();
        m_written += written.load();
        return { written.load(), refused.load() };
    }

    State state() const { return coordinator->state(); }

    log::Silence silence;
    log::Capture capture;
    VirtualClock clock;
    ScopedClock scoped { clock };
    QTemporaryDir dir;
    QString volumePath = QDir::cleanPath(dir.filePath(QStringLiteral("simulated-device")));
    test::FakeSleepInhibitor inhibitor;
    test::FakePowerMonitor power;
    DeviceWriteGate gate { inhibitor };
    SyncfsVolumeFlusher flusher;
    std::unique_ptr<SimulatedDevice> device;
    std::unique_ptr<VolumeWriteOracle> oracle;
    std::unique_ptr<SimulatedHIDTransport> transport;
    std::unique_ptr<HIDDeviceManager> hid;
    std::unique_ptr<USBDeviceManager> usb;
    std::unique_ptr<StorageAccessCoordinator> coordinator;

    int m_written = 0;

private:
    int m_round = 0;
};

TEST_F(StorageHandOverOracleTest, NoHostChangeOutsideAGrantedWindow)
{
    // Start-up: the device pairs, the volume is found, the main window shows and wires the
    // coordinator. No media page: the session's unknown ownership is reset to the device.
    ASSERT_TRUE(runUntil([&] { return hid->postPairingDone() && usb->mountPath().has_value(); }));
    coordinator->attach(*hid, *usb);
    coordinator->setWindowVisible(true);
    coordinator->setOnMediaPage(false);
    ASSERT_TRUE(runUntil([&] { return state() == State::released; }));
    EXPECT_EQ(burst().first, 0) << "the device owns its storage";

    // A media page is shown: Cmd09, then writes from several threads.
    coordinator->setOnMediaPage(true);
    ASSERT_TRUE(runUntil([&] { return state() == State::granted; }));
    EXPECT_TRUE(device->storageGrantedToHost());
    EXPECT_EQ(burst(), std::make_pair(20, 0));

    // An import is running when the page is left: its writes go on until it ends, one write is
    // still under way when the gate closes, and the volume is handed back after all of it.
    gate.setImporting(true);
    coordinator->setOnMediaPage(false);
    runFor(1s);
    EXPECT_EQ(state(), State::releasing);
    EXPECT_EQ(burst(2, 3), std::make_pair(6, 0));
    auto held = std::make_unique<test::HeldWrite>(gate, volumePath + QStringLiteral("/photo/held.jpg"));
    ASSERT_TRUE(held->waitStartedOrRefused());
    gate.setImporting(false);
    runFor(2500ms); // longer than the settle time after the last write
    EXPECT_TRUE(gate.isClosed());
    EXPECT_TRUE(device->storageGrantedToHost()) << "the write under way holds the hand-back";
    EXPECT_EQ(burst(2, 2), std::make_pair(0, 4));
    EXPECT_TRUE(held->finish());
    held.reset();
    ++m_written;
    ASSERT_TRUE(runUntil([&] { return state() == State::released; }));
    EXPECT_FALSE(device->storageGrantedToHost());
    EXPECT_TRUE(capture.containsPart(QStringLiteral("[StorageAccess] flushed ") + volumePath));

    // The window is hidden while a media page is shown, and shown again.
    coordinator->setOnMediaPage(true);
    ASSERT_TRUE(runUntil([&] { return state() == State::granted; }));
    EXPECT_EQ(burst().first, 20);
    coordinator->setWindowVisible(false);
    ASSERT_TRUE(runUntil([&] { return state() == State::released; }));
    EXPECT_EQ(burst().first, 0);
    coordinator->setWindowVisible(true);
    ASSERT_TRUE(runUntil([&] { return state() == State::granted; }));
    EXPECT_EQ(burst().first, 20);

    // The device goes away while Cmd09 waits for its slow answer, then comes back.
    coordinator->setOnMediaPage(false);
    ASSERT_TRUE(runUntil([&] { return state() == State::released; }));
    device->setLatency(0x09, 1500ms);
    const int grantsBefore = capture.count(QStringLiteral("[StorageAccess] Cmd09 granted"));
    coordinator->setOnMediaPage(true);
    runFor(500ms);
    ASSERT_EQ(state(), State::acquiring);
    device->unplug();
    runFor(100ms);
    EXPECT_EQ(state(), State::inactive);
    EXPECT_EQ(burst().first, 0);
    runFor(3s);
    EXPECT_EQ(state(), State::inactive);
    EXPECT_EQ(capture.count(QStringLiteral("[StorageAccess] Cmd09 granted")), grantsBefore);

    device->setLatency(0x09, 5ms);
    device->plugIn();
    ASSERT_TRUE(runUntil([&] { return state() == State::granted; }));
    EXPECT_TRUE(
        capture.contains(QStringLiteral("[StorageAccess] session 3 started — mediaPage=true windowVisible=true")));
    EXPECT_EQ(burst().first, 20);

    // The page is left for good: the storage is handed back.
    coordinator->setOnMediaPage(false);
    ASSERT_TRUE(runUntil([&] { return state() == State::released; }));
    EXPECT_FALSE(device->storageGrantedToHost());
    EXPECT_EQ(burst().first, 0);

    oracle->poll();
    const auto changes = oracle->changes();
    EXPECT_GE(changes.size(), 100);
    QStringList flagged;
    for (const auto& c : oracle->flagged())
        flagged << c.event + QLatin1Char(' ') + c.path;
    EXPECT_EQ(flagged, QStringList());
    EXPECT_EQ(QDir(volumePath + QStringLiteral("/photo")).entryList(QDir::Files).size(), m_written);
}

// Wired before the device pairs, with a media page in the visible window: the session starts in
// the middle of the HID link's post-pairing step, and Cmd09 waits until that step has ended.
TEST_F(StorageHandOverOracleTest, Cmd09FollowsTheEndOfPostPairing)
{
    coordinator->attach(*hid, *usb);
    coordinator->setWindowVisible(true);
    coordinator->setOnMediaPage(true);
    std::optional<bool> postPairingDoneAtCmd09;
    QObject::connect(coordinator.get(), &StorageAccessCoordinator::stateChanged, [&] {
        if (state() == State::acquiring && !postPairingDoneAtCmd09)
            postPairingDoneAtCmd09 = hid->postPairingDone();
    });
    ASSERT_TRUE(runUntil([&] { return state() == State::granted; }));

    const QStringList lines = capture.lines();
    const auto complete = lines.indexOf(QStringLiteral("[HID] dual-mode pairing complete (session 1)"));
    const auto cmd09 = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
        return l.startsWith(QStringLiteral("[HID] TX OK  Cmd09"));
    }) - lines.begin();
    ASSERT_GE(complete, 0);
    ASSERT_LT(cmd09, lines.size());
    EXPECT_LT(complete, cmd09);
    EXPECT_EQ(postPairingDoneAtCmd09, std::optional<bool>(true));
}

// A crash during a write left its temporary file on the volume: it goes once the device has
// granted the storage again, and never while the device owns it.
TEST_F(StorageHandOverOracleTest, LeftoversGoOnceTheStorageIsGranted)
{
    const QString leftover = volumePath + QStringLiteral("/video/.clip.avi.1f2e3d.tmp");
    const QString lookAlike = volumePath + QStringLiteral("/video/.clip.avi.1F2E3D.tmp");
    for (const QString& path : { leftover, lookAlike }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("partial");
    }
    oracle = std::make_unique<VolumeWriteOracle>(
        *device, std::make_unique<InotifyFolderTreeWatch>(volumePath)); // from here on, judged

    ASSERT_TRUE(runUntil([&] { return hid->postPairingDone() && usb->mountPath().has_value(); }));
    coordinator->attach(*hid, *usb);
    coordinator->setWindowVisible(true);
    ASSERT_TRUE(runUntil([&] { return state() == State::released; }));
    runFor(1s);
    EXPECT_TRUE(QFile::exists(leftover)) << "the device owns its storage";

    coordinator->setOnMediaPage(true);
    // The removal's line is written after the file is gone: wait for both.
    const QString removedLine = QStringLiteral("[StorageAccess] removed leftover video/.clip.avi.1f2e3d.tmp");
    ASSERT_TRUE(runUntil([&] { return !QFile::exists(leftover) && capture.contains(removedLine); }));
    EXPECT_EQ(state(), State::granted);
    EXPECT_TRUE(QFile::exists(lookAlike));
    oracle->poll();
    EXPECT_TRUE(oracle->flagged().isEmpty());
    const auto changes = oracle->changes();
    EXPECT_TRUE(std::any_of(changes.begin(), changes.end(), [](const VolumeWriteOracle::Change& c) {
        return c.path == QStringLiteral("video/.clip.avi.1f2e3d.tmp") && c.event == QStringLiteral("delete")
            && c.granted;
    }));
}

// The oracle itself: a change made while the device owns its storage is flagged.
TEST_F(StorageHandOverOracleTest, OracleFlagsAWriteWhileTheDeviceOwnsTheStorage)
{
    QFile early(volumePath + QStringLiteral("/photo/early.jpg"));
    ASSERT_TRUE(early.open(QIODevice::WriteOnly));
    early.write("x");
    early.close();
    oracle->poll();
    QStringList flagged;
    for (const auto& c : oracle->flagged())
        flagged << c.path;
    EXPECT_TRUE(flagged.contains(QStringLiteral("photo/early.jpg")));
}

// The device is unplugged while a photo is being written: the write was let in, but its file does
// not take its place once the device is gone, and a write that starts right after the unplug, before
// the link has worked through it, is refused. What the cut write left under its temporary name
// goes at the next grant. Nothing reaches the volume while the device owns it.
TEST_F(StorageHandOverOracleTest, AWriteUnderWayWhenTheDeviceGoesDoesNotLand)
{
    ASSERT_TRUE(runUntil([&] { return hid->postPairingDone() && usb->mountPath().has_value(); }));
    coordinator->attach(*hid, *usb);
    coordinator->setWindowVisible(true);
    coordinator->setOnMediaPage(true);
    ASSERT_TRUE(runUntil([&] { return state() == State::granted; }));

    std::promise<void> reached;
    std::promise<void> proceed;
    std::shared_future<void> proceeding = proceed.get_future().share();
    const QString late = volumePath + QStringLiteral("/photo/late.jpg");
    std::optional<std::expected<QString, std::error_code>> placed;
    std::thread writer([&] {
        const auto written = gate.performWrite([&] {
            return writeFileInPlace(
                late, FilePlacement::asNewFile(),
                [&](int fd) {
                    const auto error = files::writeAll(fd, "jpeg", 4);
                    reached.set_value();
                    proceeding.wait();
                    return error;
                },
                gate);
        });
        if (written)
            placed = *written;
    });
    reached.get_future().wait();
    device->unplug();
    // The link has not yet worked through the disconnect: a new write is refused all the same.
    const auto after = gate.performWrite([&] {
        QFile file(volumePath + QStringLiteral("/photo/after.jpg"));
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    });
    EXPECT_FALSE(after.has_value());
    proceed.set_value();
    writer.join();
    ASSERT_TRUE(placed.has_value()) << "the write was let in before the device went";
    EXPECT_FALSE(placed->has_value());
    EXPECT_FALSE(QFileInfo::exists(late));
    EXPECT_FALSE(QFileInfo::exists(volumePath + QStringLiteral("/photo/after.jpg")));
    runFor(100ms);
    oracle->poll();
    QStringList flagged;
    for (const auto& c : oracle->flagged())
        flagged << c.event + QLatin1Char(' ') + c.path;
    EXPECT_EQ(flagged, QStringList());
    const QStringList temporary = QDir(volumePath + QStringLiteral("/photo")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(temporary.size(), 1) << temporary.join(u' ').toStdString();

    // Back, and granted: the temporary file goes.
    device->plugIn();
    ASSERT_TRUE(runUntil([&] {
        return state() == State::granted
            && QDir(volumePath + QStringLiteral("/photo")).entryList(QDir::Files | QDir::Hidden).isEmpty();
    }));
    oracle->poll();
    for (const auto& c : oracle->flagged())
        flagged << c.event + QLatin1Char(' ') + c.path;
    EXPECT_EQ(flagged, QStringList());
}

} // namespace
