#include "device/usb/USBDeviceManager.h"
#include "FakeUSBBackend.h"
#include "FakeVolumeEraser.h"
#include "core/Log.h"
#include "device/gate/WriteGate.h"
#include "support/Coro.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>

using namespace korvel;
using namespace std::chrono_literals;
using korvel::test::dualPid;
using korvel::test::FakeUSBBackend;
using korvel::test::FakeVolumeEraser;
using korvel::test::storagePid;

namespace {

const QString volA = QStringLiteral("/media/u/DEVICE");

MountedVolume deviceVolume(const QString& path)
{
    return { path, QStringLiteral("sdb"), true, true };
}
USBDeviceMatch device(quint16 pid)
{
    return { pid, { QStringLiteral("sdb") } };
}

class USBDeviceManagerTest : public ::testing::Test {
protected:
    void SetUp() override { backend->setCapacity(VolumeCapacity { 8'000'000'000, 5'000'000'000 }); }
    void TearDown() override
    {
        backend->releaseScans();
        backend->releaseCapacity();
        manager.reset();
        // Let tasks that are still on the thread pool come home before the clock goes away.
        QThreadPool::globalInstance()->waitForDone();
        VirtualClock::drainEvents();
    }

    void create()
    {
        manager = std::make_unique<USBDeviceManager>(backend, eraser);
        refreshed = std::make_unique<QSignalSpy>(manager.get(), &USBDeviceManager::stateRefreshed);
    }
    // Waits for the scan started at creation.
    bool firstScan()
    {
        return test::waitUntil([&] { return refreshed->count() >= 1; });
    }
    // Lets the next tick run and waits until its result is applied.
    bool nextScan()
    {
        const auto before = refreshed->count();
        clock.advance(USBDeviceManager::pollInterval);
        return test::waitUntil([&] { return refreshed->count() > before; });
    }
    bool capacityPublished(qint64 total)
    {
        return test::waitUntil([&] { return manager->volumeTotal() == total; });
    }

    log::Silence silence;
    log::Capture capture;
    VirtualClock clock;
    ScopedClock scoped { clock };
    std::shared_ptr<FakeUSBBackend> backend = std::make_shared<FakeUSBBackend>();
    std::shared_ptr<FakeVolumeEraser> eraser = std::make_shared<FakeVolumeEraser>();
    std::unique_ptr<USBDeviceManager> manager;
    std::unique_ptr<QSignalSpy> refreshed;
};

TEST_F(USBDeviceManagerTest, FirstScanAtCreationThenEveryTwoSecondsWithOneInFlight)
{
    backend->holdScans();
    create();
    ASSERT_TRUE(test::waitUntil([&] { return backend->findCalls() == 1; }));
    // Ticks while the scan is held start no second one.
    clock.advance(USBDeviceManager::pollInterval * 3);
    QThread::msleep(20);
    EXPECT_EQ(backend->findCalls(), 1);
    backend->releaseScans();
    ASSERT_TRUE(firstScan());
    ASSERT_TRUE(nextScan());
    EXPECT_EQ(backend->findCalls(), 2);
}

TEST_F(USBDeviceManagerTest, StorageOnlyDeviceIsConnectedBeforeItsVolumeMounts)
{
    backend->setDevice(device(storagePid));
    backend->setBcd(0x0104);
    create();
    ASSERT_TRUE(firstScan());
    EXPECT_TRUE(manager->isConnected());
    EXPECT_FALSE(manager->isDualMode());
    EXPECT_TRUE(manager->mountPoint().isEmpty());
    EXPECT_EQ(manager->firmwareVersion(), QStringLiteral("V1.0.4"));
    EXPECT_TRUE(capture.contains(QStringLiteral("[USB] isConnected false → true (PID 0x8301, disks [\"sdb\"])")));

    backend->setVolumes(QList { deviceVolume(volA) });
    ASSERT_TRUE(nextScan());
    EXPECT_EQ(manager->mountPoint(), QUrl::fromLocalFile(volA));
    EXPECT_TRUE(capture.contains(QStringLiteral("[USB] matched volume /media/u/DEVICE on sdb")));
    ASSERT_TRUE(capacityPublished(8'000'000'000));
    EXPECT_EQ(manager->volumeAvailable(), 5'000'000'000);
    // The computer owns a storage-only device's volume: the marker is written once.
    ASSERT_TRUE(test::waitUntil([&] { return backend->markers().size() == 1; }));
    EXPECT_EQ(backend->markers(), QStringList { volA + QStringLiteral("/.metadata_never_index") });
    ASSERT_TRUE(nextScan());
    EXPECT_EQ(backend->markers().size(), 1);
}

TEST_F(USBDeviceManagerTest, DualModeDeviceCountsOnlyWithItsVolumeOrRefusedAccess)
{
    backend->setDevice(device(dualPid));
    backend->setBcd(0x0300);
    create();
    ASSERT_TRUE(firstScan());
    EXPECT_FALSE(manager->isConnected());
    EXPECT_FALSE(manager->isDualMode());
    EXPECT_TRUE(manager->firmwareVersion().isEmpty());

    QSignalSpy connected(manager.get(), &USBDeviceManager::isConnectedChanged);
    backend->setVolumes(QList { deviceVolume(volA) });
    ASSERT_TRUE(nextScan());
    EXPECT_TRUE(manager->isConnected());
    EXPECT_TRUE(manager->isDualMode());
    EXPECT_EQ(manager->mountPoint(), QUrl::fromLocalFile(volA));
    EXPECT_EQ(manager->firmwareVersion(), QStringLiteral("V3.0.0"));
    EXPECT_EQ(connected.count(), 1);

    // Unmounted: the line, a new probe, both isConnected lines and the absent state.
    capture.clear();
    backend->setVolumes(QList<MountedVolume> {});
    ASSERT_TRUE(nextScan());
    EXPECT_EQ(capture.lines(),
        (QStringList { QStringLiteral("[USB] dual-mode volume /media/u/DEVICE is no longer mounted"),
            QStringLiteral("[USB] isConnected true → false (PID 0x880f, disks [\"sdb\"])"),
            QStringLiteral("[USB] isConnected true → false") }));
    EXPECT_FALSE(manager->isConnected());
    EXPECT_FALSE(manager->isDualMode());
    EXPECT_TRUE(manager->mountPoint().isEmpty());
    EXPECT_EQ(manager->volumeTotal(), 0);

    // A volume the system refuses to open: present, no mount point.
    backend->setVolumes(QList { deviceVolume(volA) });
    backend->setDirResult(volA, EACCES);
    ASSERT_TRUE(nextScan());
    EXPECT_TRUE(manager->isConnected());
    EXPECT_TRUE(manager->isDualMode());
    EXPECT_TRUE(manager->accessDenied());
    EXPECT_TRUE(manager->mountPoint().isEmpty());
    EXPECT_EQ(manager->refusedVolumePath(), volA) << "the refused volume is named for the file manager";
}

TEST_F(USBDeviceManagerTest, DualModeMarkerWaitsUntilTheStorageIsTheComputers)
{
    backend->setDevice(device(dualPid));
    backend->setVolumes(QList { deviceVolume(volA) });
    backend->setMarkerError(EROFS);
    create();
    ASSERT_TRUE(firstScan());
    ASSERT_TRUE(manager->isConnected());
    ASSERT_TRUE(nextScan());
    EXPECT_TRUE(backend->markers().isEmpty());

    manager->setStorageWriteAllowed(true);
    ASSERT_TRUE(test::waitUntil([&] { return capture.containsPart(QStringLiteral("could not create")); }));
    EXPECT_EQ(backend->markers(), QStringList { volA + QStringLiteral("/.metadata_never_index") });
    // A failed marker is harmless: the device stays connected and the marker is not retried.
    ASSERT_TRUE(nextScan());
    EXPECT_TRUE(manager->isConnected());
    EXPECT_EQ(backend->markers().size(), 1);
}

// A gate that counts what it admits and refuses. `storageTaken`: the device has taken its storage
// since the gate last closed, so that a write let in before lands nothing.
class CountingGate final : public WriteGate {
public:
    std::atomic<bool> closed { false };
    std::atomic<bool> storageTaken { false };
    std::atomic<int> admitted { 0 };
    std::atomic<int> refused { 0 };
    std::atomic<int> landingsRefused { 0 };
    // Writes let in and not yet ended: the gate outlives them.
    std::atomic<int> inside { 0 };

protected:
    bool enter() override
    {
        if (closed) {
            ++refused;
            return false;
        }
        ++admitted;
        ++inside;
        return true;
    }
    void leave() override { --inside; }
    bool beginLanding() override
    {
        if (storageTaken) {
            ++landingsRefused;
            return false;
        }
        return true;
    }
};

// The marker is a write like any other: a gate that closed between the decision and the write
// refuses it, and it is written at the next grant instead of after the device took its volume back.
TEST_F(USBDeviceManagerTest, AMarkerRefusedByTheGateWaitsForTheNextGrant)
{
    CountingGate gate;
    gate.closed = true;
    backend->setDevice(device(dualPid));
    backend->setVolumes(QList { deviceVolume(volA) });
    create();
    manager->setWriteGate(&gate);
    ASSERT_TRUE(firstScan());
    ASSERT_TRUE(manager->isConnected());

    manager->setStorageWriteAllowed(true);
    ASSERT_TRUE(test::waitUntil([&] { return gate.refused == 1; }));
    manager->setStorageWriteAllowed(false);
    ASSERT_TRUE(nextScan());
    EXPECT_TRUE(backend->markers().isEmpty());
    EXPECT_EQ(gate.admitted, 0);

    gate.closed = false;
    manager->setStorageWriteAllowed(true);
    ASSERT_TRUE(test::waitUntil([&] { return backend->markers().size() == 1; }));
    EXPECT_EQ(backend->markers(), QStringList { volA + QStringLiteral("/.metadata_never_index") });
    EXPECT_EQ(gate.admitted, 1);
    EXPECT_EQ(gate.refused, 1);
    // The write leaves the gate only after its marker is there.
    ASSERT_TRUE(test::waitUntil([&] { return gate.inside == 0; }));
}

// The marker is made in one step, which leaves it on the volume for good: a marker write let in
// just before the device took its storage back (an unplug, a hand-over) makes nothing once the
// storage is the device's, and the marker waits for the next grant.
TEST_F(USBDeviceManagerTest, AMarkerLetInAsTheDeviceTakesItsStorageIsNotMade)
{
    CountingGate gate;
    gate.storageTaken = true;
    backend->setDevice(device(dualPid));
    backend->setVolumes(QList { deviceVolume(volA) });
    create();
    manager->setWriteGate(&gate);
    ASSERT_TRUE(firstScan());
    ASSERT_TRUE(manager->isConnected());

    manager->setStorageWriteAllowed(true);
    ASSERT_TRUE(test::waitUntil([&] { return gate.landingsRefused == 1; }));
    manager->setStorageWriteAllowed(false);
    ASSERT_TRUE(nextScan());
    EXPECT_TRUE(backend->markers().isEmpty());

    gate.storageTaken = false;
    manager->setStorageWriteAllowed(true);
    ASSERT_TRUE(test::waitUntil([&] { return backend->markers().size() == 1; }));
    EXPECT_EQ(backend->markers(), QStringList { volA + QStringLiteral("/.metadata_never_index") });
    EXPECT_EQ(gate.landingsRefused, 1);
    // The write leaves the gate only after its marker is there.
    ASSERT_TRUE(test::waitUntil([&] { return gate.inside == 0; }));
}

TEST_F(USBDeviceManagerTest, FirmwareVersionIsReadOncePerPresence)
{
    backend->setDevice(device(storagePid));
    create();
    ASSERT_TRUE(firstScan());
    // Missing bcdDevice: tried again on every scan.
    EXPECT_EQ(backend->bcdCalls(), 1);
    backend->setBcd(0x1234);
    ASSERT_TRUE(nextScan());
    EXPECT_EQ(manager->firmwareVersion(), QStringLiteral("V18.3.4"));
    backend->setBcd(0x0105);
    ASSERT_TRUE(nextScan());
    ASSERT_TRUE(nextScan());
    EXPECT_EQ(backend->bcdCalls(), 2);
    EXPECT_EQ(manager->firmwareVersion(), QStringLiteral("V18.3.4"));

    // Gone and back: read again.
    backend->setDevice(std::nullopt);
    capture.clear();
    ASSERT_TRUE(nextScan());
    EXPECT_EQ(capture.lines(), QStringList { QStringLiteral("[USB] isConnected true → false") });
    EXPECT_TRUE(manager->firmwareVersion().isEmpty());
    backend->setDevice(device(storagePid));
    ASSERT_TRUE(nextScan());
    EXPECT_EQ(manager->firmwareVersion(), QStringLiteral("V1.0.5"));
    EXPECT_EQ(backend->bcdCalls(), 3);
}

TEST_F(USBDeviceManagerTest, StateIsRefreshedOnEveryScanWhileAbsent)
{
    create();
    ASSERT_TRUE(firstScan());
    QSignalSpy dual(manager.get(), &USBDeviceManager::isDualModeChanged);
    ASSERT_TRUE(nextScan());
    ASSERT_TRUE(nextScan());
    EXPECT_EQ(refreshed->count(), 3);
    EXPECT_EQ(dual.count(), 0);
    EXPECT_FALSE(manager->isDualMode());
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST_F(USBDeviceManagerTest, CapacityReadForAVolumeThatChangedMeanwhilePublishesNothing)
{
    backend->setDevice(device(storagePid));
    backend->setVolumes(QList { deviceVolume(volA) });
    backend->holdCapacity();
    create();
    ASSERT_TRUE(firstScan());
    ASSERT_TRUE(test::waitUntil([&] { return backend->capacityCalls() == 1; }));

    // The device leaves while the read is held: the read must not bring the numbers back.
    backend->setDevice(std::nullopt);
    ASSERT_TRUE(nextScan());
    backend->releaseCapacity();
    QThreadPool::globalInstance()->waitForDone();
    VirtualClock::drainEvents();
    EXPECT_EQ(manager->volumeTotal(), 0);
    EXPECT_EQ(manager->volumeAvailable(), 0);

    // Unreadable capacity keeps the values that were there.
    backend->setDevice(device(storagePid));
    ASSERT_TRUE(nextScan());
    ASSERT_TRUE(capacityPublished(8'000'000'000));
    backend->setCapacity(std::nullopt);
    const int reads = backend->capacityCalls();
    ASSERT_TRUE(nextScan());
    ASSERT_TRUE(test::waitUntil([&] { return backend->capacityCalls() > reads; }));
    QThreadPool::globalInstance()->waitForDone();
    VirtualClock::drainEvents();
    EXPECT_EQ(manager->volumeTotal(), 8'000'000'000);
}

TEST_F(USBDeviceManagerTest, EraseRefusesWithoutVolumeAndWhileAnotherRuns)
{
    backend->setDevice(device(storagePid));
    create();
    ASSERT_TRUE(firstScan());
    auto none = test::start(manager->format(8));
    ASSERT_TRUE(none.done());
    EXPECT_EQ(none.value(), std::unexpected(FormatError::of(FormatError::Code::noDevice)));
    EXPECT_TRUE(eraser->calls.isEmpty());

    backend->setVolumes(QList { deviceVolume(volA) });
    ASSERT_TRUE(nextScan());
    eraser->eraseTakes = 5s;
    eraser->looks = { QStringLiteral("/media/u/DEVICE1") };
    auto first = test::start(manager->format(8));
    auto second = test::start(manager->format(8));
    ASSERT_TRUE(second.done());
    EXPECT_EQ(second.value(), std::unexpected(FormatError::of(FormatError::Code::alreadyRunning)));
    EXPECT_EQ(eraser->calls.count(QStringLiteral("erase disk")), 1);
    clock.advance(5s);
    ASSERT_TRUE(first.done());
    EXPECT_TRUE(first.value().has_value());
}

TEST_F(USBDeviceManagerTest, ErasePublishesTheNewVolumeAndDropsTheScanThatBeganBefore)
{
    backend->setDevice(device(storagePid));
    backend->setVolumes(QList { deviceVolume(volA) });
    create();
    ASSERT_TRUE(firstScan());
    ASSERT_TRUE(capacityPublished(8'000'000'000));

    const QString volB = QStringLiteral("/media/u/DEVICE1");
    backend->setVolumes(QList { deviceVolume(volB) });
    backend->setCapacity(VolumeCapacity { 7'900'000'000, 7'800'000'000 });
    backend->holdScans();
    clock.advance(USBDeviceManager::pollInterval); // a scan starts for the old volume
    ASSERT_TRUE(test::waitUntil([&] { return backend->findCalls() == 2; }));

    eraser->looks = { volB };
    auto erase = test::start(manager->format(8));
    clock.settle();
    ASSERT_TRUE(erase.done());
    ASSERT_TRUE(erase.value().has_value());
    EXPECT_EQ(eraser->calls.first(), QStringLiteral("disk ") + volA);
    EXPECT_EQ(manager->mountPoint(), QUrl::fromLocalFile(volB));
    ASSERT_TRUE(capacityPublished(7'900'000'000));

    // The held scan still carries the old volume; it is dropped when it returns.
    const auto applied = refreshed->count();
    backend->releaseScans();
    ASSERT_TRUE(test::waitUntil([&] {
        clock.advance(USBDeviceManager::pollInterval);
        return backend->findCalls() >= 3;
    }));
    ASSERT_TRUE(test::waitUntil([&] { return refreshed->count() > applied; }));
    EXPECT_EQ(manager->mountPoint(), QUrl::fromLocalFile(volB));
    EXPECT_TRUE(manager->isConnected());
}

TEST_F(USBDeviceManagerTest, EraseErrorsReachTheCallerAndLeaveTheVolume)
{
    backend->setDevice(device(storagePid));
    backend->setVolumes(QList { deviceVolume(volA) });
    create();
    ASSERT_TRUE(firstScan());
    const auto refused = FormatError::commandFailed(QStringLiteral("Error erasing: device busy"));
    eraser->erased = std::unexpected(refused);
    auto run = test::start(manager->format(8));
    clock.settle();
    ASSERT_TRUE(run.done());
    EXPECT_EQ(run.value(), std::unexpected(refused));
    EXPECT_EQ(manager->mountPoint(), QUrl::fromLocalFile(volA));
    // The next erase is allowed again.
    eraser->erased = QStringLiteral("new-volume");
    eraser->looks = { volA };
    auto again = test::start(manager->format(1));
    clock.settle();
    ASSERT_TRUE(again.done());
    EXPECT_TRUE(again.value().has_value());
}

TEST(USBDeviceManagerListing, NewestFirstStableWithUndatedLast)
{
    using E = USBDeviceManager::ListedEntry;
    QList<E> entries { { QStringLiteral("a"), 10 }, { QStringLiteral("b"), std::nullopt }, { QStringLiteral("c"), 30 },
        { QStringLiteral("d"), 10 }, { QStringLiteral("e"), std::nullopt }, { QStringLiteral("f"), 20 } };
    USBDeviceManager::sortNewestFirst(entries);
    QStringList order;
    for (const E& e : entries)
        order << e.path;
    EXPECT_EQ(order.join(QString()), QStringLiteral("cfadbe"));
}

TEST_F(USBDeviceManagerTest, ListFolderOfTheVolume)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString photo = root.path() + QStringLiteral("/photo");
    ASSERT_TRUE(QDir().mkpath(photo));
    const auto write = [&](const QString& name, qint64 secondsAgo) {
        QFile f(photo + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-secondsAgo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    write(QStringLiteral("old.jpg"), 300);
    write(QStringLiteral("new.jpg"), 10);
    write(QStringLiteral("mid.avi"), 100);
    write(QStringLiteral(".hidden.jpg"), 1);
    ASSERT_TRUE(QFile::link(photo + QStringLiteral("/gone.jpg"), photo + QStringLiteral("/dangling.jpg")));
    ASSERT_TRUE(QFile(root.path() + QStringLiteral("/video")).open(QIODevice::WriteOnly));

    create();
    ASSERT_TRUE(firstScan());
    EXPECT_TRUE(manager->listFolder(QStringLiteral("photo"))->isEmpty()); // no mount point yet

    backend->setDevice(device(storagePid));
    backend->setVolumes(QList { deviceVolume(root.path()) });
    ASSERT_TRUE(nextScan());
    ASSERT_EQ(manager->mountPath(), root.path());

    const auto listed = manager->listFolder(QStringLiteral("photo"));
    ASSERT_TRUE(listed.has_value());
    QStringList names;
    for (const QUrl& u : *listed)
        names << u.fileName();
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("new.jpg"), QStringLiteral("mid.avi"), QStringLiteral("old.jpg"),
            QStringLiteral("dangling.jpg") }));
    EXPECT_EQ(listed->first(), QUrl::fromLocalFile(photo + QStringLiteral("/new.jpg")));

    EXPECT_TRUE(manager->listFolder(QStringLiteral("Ani_bg"))->isEmpty()); // missing folder
    const auto notAFolder = manager->listFolder(QStringLiteral("video"));
    ASSERT_FALSE(notAFolder.has_value());
    EXPECT_EQ(notAFolder.error(), std::errc::not_a_directory);
}

// The scan is held inside the backend until the GUI thread lets it go: a scan on the GUI thread
// could never be let go (it would give up after ten seconds and say so), however busy the machine.
TEST(USBDeviceManagerResponsiveness, ScanningNeverBlocksTheGuiThread)
{
    class HeldBackend final : public USBScanBackend {
    public:
        QSemaphore release;
        std::atomic<int> finished { 0 };
        std::atomic<bool> letGo { false };
        std::optional<USBDeviceMatch> findDevice() override
        {
            if (release.tryAcquire(1, 10000))
                letGo = true;
            ++finished;
            return std::nullopt;
        }
        std::optional<quint16> bcdDevice(quint16) override { return std::nullopt; }
        std::optional<QList<MountedVolume>> mountedVolumes() override { return std::nullopt; }
        int probeDirectory(const QString&) override { return ENOENT; }
        int createEmptyFileIfMissing(const QString&, const QString&) override { return 0; }
        std::optional<VolumeCapacity> volumeCapacity(const QString&) override { return std::nullopt; }
    };
    auto backend = std::make_shared<HeldBackend>();
    auto manager = std::make_unique<USBDeviceManager>(backend, std::make_shared<FakeVolumeEraser>());
    // The manager is made while its first scan is still held.
    EXPECT_EQ(backend->finished.load(), 0);
    QSignalSpy refreshed(manager.get(), &USBDeviceManager::stateRefreshed);
    // A turn of the GUI thread's event loop lets the scan go, and every later one.
    QTimer::singleShot(0, [&] { backend->release.release(1000); });
    ASSERT_TRUE(test::waitUntil([&] { return refreshed.count() == 1; }, 30000));
    EXPECT_TRUE(backend->letGo.load());
    manager.reset();
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace
