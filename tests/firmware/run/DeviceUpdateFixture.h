#pragma once

#include "device/storage/CoordinatorFakes.h"
#include "device/storage/FakeSleepInhibitor.h"
#include "device/storage/QtPrinters.h"
#include "firmware/FirmwareClientFixture.h"
#include "support/Coro.h"
#include "support/InProcessFileLocks.h"
#include "support/LocalMakerServer.h"
#include "support/MemorySecretStore.h"

#include "account/SessionTokenStore.h"
#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "core/VirtualClock.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/protocol/HIDCmd.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/SimulatedHIDTransport.h"
#include "device/sim/SimulatedMountProbe.h"
#include "device/sim/SimulatedUSBScanBackend.h"
#include "device/sim/SimulatedVolumeBlocks.h"
#include "device/sim/SimulatedVolumeEjector.h"
#include "device/sim/SimulatedVolumeEraser.h"
#include "device/sim/VolumeWriteOracle.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/LeftoverSweep.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareAPIClient.h"
#include "firmware/FirmwareUpdateManager.h"
#include "firmware/FirmwareValidation.h"
#include "firmware/run/FirmwareUpdateRun.h"
#include "firmware/run/UpdateFiles.h"
#include "firmware/testing/FirmwareFixtures.h"
#include "net/FileDownloader.h"
#include "net/ServerConnection.h"
#include "platform/linux/InotifyFolderTreeWatch.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace korvel::test {

using namespace std::chrono_literals;

// The simulated device's eject, counted, and refused on request.
class RecordingEjector final : public VolumeEjector {
public:
    RecordingEjector(SimulatedDevice* device, std::function<void()> before)
        : m_inner(device)
        , m_before(std::move(before))
    {
    }
    QCoro::Task<std::expected<void, EjectError>> eject(QString mountPoint) override
    {
        ++calls;
        if (m_before)
            m_before();
        if (refuse)
            co_return std::unexpected(EjectError::of(EjectError::Code::noDevice));
        auto ejecting = m_inner.eject(std::move(mountPoint));
        co_return co_await std::move(ejecting);
    }
    int calls = 0;
    bool refuse = false;

private:
    SimulatedVolumeEjector m_inner;
    std::function<void()> m_before;
};

// The firmware update's lines in the captured log, without their time stamps.
inline QStringList updateLinesIn(const log::Capture& lines)
{
    QStringList out;
    for (QString line : lines.lines().filter(QStringLiteral("[FWUpdate] +"))) {
        line.remove(QRegularExpression(QStringLiteral("^\\[FWUpdate\\] \\+\\d+\\.\\ds ")));
        out << line;
    }
    return out;
}

// What a run shows, as the page would show it: the bar's values, the phase line and the request to
// tap the device's screen (how often it went up).
class RecordingUpdateSink final : public FirmwareUpdateRun::Sink {
public:
    // As the page: a value equal to the one shown changes nothing.
    void showProgress(std::optional<double> p) override
    {
        if (shown == p)
            return;
        shown = p;
        if (p)
            progress.push_back(*p);
    }
    void showPhase(const QString& text) override { phase = text; }
    void showTapPrompt(bool shown) override
    {
        tapPromptShown = shown;
        tapPrompts += shown ? 1 : 0;
    }

    std::optional<double> shown;
    std::vector<double> progress;
    QString phase;
    bool tapPromptShown = false;
    int tapPrompts = 0;
};

// The Device page's ground when it talks to the local maker server: the firmware client, and the
// update manager asking that client.
class FirmwareServerFixture : public FirmwareClientFixture {
protected:
    FirmwareUpdateManager manager { [this](std::optional<QString> v) { return client.latestFirmware(std::move(v)); } };
};

// The firmware update run over the simulated device, from the prepared files on: the HID link and
// the volume tracker as the application runs them, the storage coordinator, and an oracle on the
// device's volume folder that flags every change the host makes while the device owns it.
class DeviceUpdateFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        volumePath = temp.filePath(QStringLiteral("volume"));
        device = std::make_unique<SimulatedDevice>(volumePath);
        device->setFirmwareVersion(initialVersion());
        device->otaKnobs().readEmbeddedVersion = [](const QByteArray& file) -> std::optional<QString> {
            const auto header = decryptFirmwareHeader(file, fixtures::testHeaderKey());
            if (!header)
                return std::nullopt;
            return embeddedFirmwareVersion(*header);
        };
        prepareVolume();
        oracle = std::make_unique<VolumeWriteOracle>(*device, std::make_unique<InotifyFolderTreeWatch>(volumePath));
        ASSERT_TRUE(oracle->isWatching());
        transport = std::make_unique<SimulatedHIDTransport>(device.get());
        hid = std::make_unique<HIDDeviceManager>(transport.get());
        usb = std::make_unique<USBDeviceManager>(std::make_shared<SimulatedUSBScanBackend>(device.get()),
            std::make_shared<SimulatedVolumeEraser>(device.get()));
        coordinator = makeCoordinator();
        ejector = std::make_unique<RecordingEjector>(device.get(), [this] {
            oracle->poll();
            record(QStringLiteral("eject"));
        });
        QObject::connect(device.get(), &SimulatedDevice::frameReceived, [this](const ReceivedHIDFrame& frame) {
            if (frame.command == HIDCmd::code::firmwareUpdate)
                operationOpenAtCmd03 = coordinator->isFirmwareOperationActive();
        });
        // An older device shows no volume until it is asked to.
        ASSERT_TRUE(runUntil([&] { return hid->postPairingDone() && (usb->isConnected() || !device->isDualMode()); }));

        FirmwareUpdateRun::Services services;
        services.hid = hid.get();
        services.usb = usb.get();
        services.manager = &manager;
        services.headerKey = fixtures::testHeaderKey();
        services.coordinator = coordinator.get();
        services.mountProbe = [this](const QString& path) {
            afterProbe();
            return simulatedMountProbe(device.get())(path);
        };
        services.statVolume = simulatedVolumeBlocks(device.get());
        services.flushVolume = [this](const QString&) -> std::expected<void, std::error_code> {
            onDeviceThread([this] {
                oracle->poll();
                record(QStringLiteral("flush"));
            });
            if (onFlush)
                onDeviceThread(onFlush);
            return {};
        };
        services.ejector = ejector.get();
        run = std::make_unique<FirmwareUpdateRun>(services, sink);
        prepareFiles(targetVersion());
        lines.clear();
    }

    void TearDown() override
    {
        run.reset();
        coordinator.reset();
        usb.reset();
        hid.reset();
        transport.reset();
        oracle.reset();
        device.reset();
    }

    // The storage coordinator as the application makes it, its journal in this test's data folder.
    std::unique_ptr<StorageAccessCoordinator> makeCoordinator()
    {
        return std::make_unique<StorageAccessCoordinator>(
            StorageAccessCoordinator::Services { gate, inhibitor, power, flusher,
                [this](QString root, RunLeftovers::Files runFiles) {
                    return LeftoverSweep::runInBackground(std::move(root), gate, std::move(runFiles));
                },
                temp.filePath(QStringLiteral("data/device-writes.json")) });
    }

    virtual void prepareVolume() { }
    virtual QString initialVersion() const { return QStringLiteral("3.0.0"); }
    virtual QString targetVersion() const { return QStringLiteral("3.1.0"); }

    // The downloaded firmware for version and a version 2 language pack of three files.
    void prepareFiles(const QString& version, qsizetype bodySize = 20000)
    {
        fixtures::FirmwareFileLayout layout;
        layout.version = version.toLatin1();
        layout.body = QByteArray(bodySize, '\x42');
        const QByteArray bytes = fixtures::firmwareFile(layout);
        const QString firmware = temp.filePath(QStringLiteral("work/fw.bin"));
        QDir().mkpath(QFileInfo(firmware).path());
        QFile file(firmware);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const QString pack = temp.filePath(QStringLiteral("work/pack"));
        for (const char* name : { "en.json", "de.json", "fonts/main.fnt" }) {
            const QString path = pack + QLatin1Char('/') + QLatin1StringView(name);
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(3000, 'l'));
        }
        update.info = FirmwareInfo { 7, version, {}, {}, std::nullopt };
        update.firmwareFile = firmware;
        update.firmwareSha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
        update.languagePack.format = PreparedLanguagePack::Format::v2;
        update.languagePack.directory = pack;
    }

    // Runs the event loop and moves the clock on to each timer that falls due, until done().
    bool runUntil(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(60000);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            VirtualClock::drainEvents();
            // Work on the thread pool (the USB scans, the copies) finishes before time moves on,
            // as it would in the milliseconds a real device takes.
            if (QThreadPool::globalInstance()->activeThreadCount() > 0)
                continue;
            const auto due = clock.nextDue();
            if (!done() && due)
                clock.advance(std::max(*due - clock.now(), Nanos(0)));
        }
        return done();
    }

    // Runs fn on the GUI thread and waits for it.
    void onDeviceThread(const std::function<void()>& fn)
    {
        if (QThread::currentThread() == device->thread())
            fn();
        else
            QMetaObject::invokeMethod(device.get(), fn, Qt::BlockingQueuedConnection);
    }

    // Drops the HID link and returns once the HID manager has seen it go (the run trips its
    // monitor on that).
    void dropHidAndSettle()
    {
        const int before = hid->disconnectCount();
        device->dropHidLink();
        for (int i = 0; i < 1000 && hid->disconnectCount() == before; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            VirtualClock::drainEvents();
            clock.advance(Nanos(0));
        }
    }

    // Steps of the host on the volume in order: the watched changes so far, then step.
    void record(const QString& step)
    {
        std::lock_guard lock(sequenceMutex);
        const auto changes = oracle->changes();
        for (; seenChanges < changes.size(); ++seenChanges) {
            const auto& c = changes[seenChanges];
            sequence << c.event + QLatin1Char(' ') + c.path;
        }
        sequence << step;
    }
    QStringList recorded()
    {
        std::lock_guard lock(sequenceMutex);
        return sequence;
    }
    // Unplugs the device and returns once the HID manager has seen it go.
    void unplugAndSettle()
    {
        const int before = hid->disconnectCount();
        device->unplug();
        for (int i = 0; i < 1000 && hid->disconnectCount() == before; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            VirtualClock::drainEvents();
            clock.advance(Nanos(0));
        }
    }
    // The bytes of the firmware on the volume: update.bin and any temporary copy of it.
    qint64 firmwareBytesOnVolume() const
    {
        qint64 bytes = 0;
        for (const QFileInfo& entry : QDir(volumePath).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            if (entry.fileName() == QStringLiteral("update.bin") || UpdateFiles::isFirmwareLeftover(entry.fileName()))
                bytes += entry.size();
        return bytes;
    }
    void afterProbe()
    {
        ++probes;
        if (dropHidAtProbe && probes == *dropHidAtProbe)
            onDeviceThread([this] { dropHidAndSettle(); });
        if (cutWhen && !cutDone && cutWhen()) {
            cutDone = true;
            onDeviceThread(cut);
        }
        if (cutAtFirmwareBytes && !firmwareBytesAtCut) {
            const qint64 written = firmwareBytesOnVolume();
            if (written >= *cutAtFirmwareBytes) {
                firmwareBytesAtCut = written;
                onDeviceThread(cut);
            }
        }
    }

    // The update's lines without their time stamps.
    QStringList updateLines() const { return updateLinesIn(lines); }
    QList<std::uint8_t> updateFrames() const
    {
        QList<std::uint8_t> out;
        for (const auto c : device->receivedCommands())
            if (c == HIDCmd::code::firmwareUpdate || c == HIDCmd::code::reloadFirmware
                || c == HIDCmd::code::cancelUpdate)
                out << c;
        return out;
    }
    QString file(const QString& name) const { return QDir(volumePath).filePath(name); }
    FirmwareUpdateRun::Log logger()
    {
        const Nanos start = Clock::instance().now();
        return [this, start](const QString& text) {
            FirmwareUpdateRun::logFWUpdate(text, start);
            if (onLine)
                onLine(text);
        };
    }

    log::Silence silence;
    log::Capture lines;
    VirtualClock clock;
    ScopedClock scoped { clock };
    QTemporaryDir temp;
    QString volumePath;
    FakeSleepInhibitor inhibitor;
    FakePowerMonitor power;
    FakeFlusher flusher;
    DeviceWriteGate gate { inhibitor };
    FirmwareUpdateManager manager {
        [](std::optional<QString>) -> QCoro::Task<std::expected<FirmwareInfo, RequestError>> {
            co_return FirmwareInfo { 7, QStringLiteral("3.1.0"), {}, {}, std::nullopt };
        }
    };
    std::unique_ptr<SimulatedDevice> device;
    std::unique_ptr<VolumeWriteOracle> oracle;
    std::unique_ptr<SimulatedHIDTransport> transport;
    std::unique_ptr<HIDDeviceManager> hid;
    std::unique_ptr<USBDeviceManager> usb;
    std::unique_ptr<StorageAccessCoordinator> coordinator;
    std::unique_ptr<RecordingEjector> ejector;
    RecordingUpdateSink sink;
    std::unique_ptr<FirmwareUpdateRun> run;
    std::optional<FirmwareUpdateRun::Outcome> outcome; // the run's value once it ended
    PreparedFirmwareUpdate update;
    std::optional<bool> operationOpenAtCmd03;
    std::vector<double>& progress = sink.progress;
    std::function<void()> onFlush; // runs on the GUI thread while the flush waits
    std::function<void(const QString&)> onLine; // each line of the run
    std::optional<int> dropHidAtProbe; // the HID link drops at this look at the mount table
    // cut runs (on the GUI thread) at the first look at the mount table once the volume holds this
    // many bytes of the firmware; firmwareBytesAtCut: what it held then.
    std::optional<qint64> cutAtFirmwareBytes;
    std::function<void()> cut;
    std::optional<qint64> firmwareBytesAtCut;
    // Or cut runs at the first look at the mount table at which cutWhen holds (on the copy's thread).
    std::function<bool()> cutWhen;
    bool cutDone = false;
    std::atomic<int> probes { 0 };
    std::mutex sequenceMutex;
    QStringList sequence;
    qsizetype seenChanges = 0;
};

} // namespace korvel::test
