#pragma once

#include "account/AuthManager.h"
#include "account/DeviceSyncManager.h"
#include "core/Log.h"
#include "core/VirtualClock.h"
#include "dashboard/DashboardServices.h"
#include "dashboard/MainDashboardModel.h"
#include "dashboard/MainWindowHandle.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/protocol/HIDCmd.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/SimulatedHIDTransport.h"
#include "device/sim/SimulatedUSBScanBackend.h"
#include "device/sim/SimulatedVolumeEraser.h"
#include "device/storage/CoordinatorFakes.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/FakeSleepInhibitor.h"
#include "device/storage/HIDDeviceStorageLink.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/storage/USBDeviceStorageLink.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareUpdateManager.h"
#include "firmware/page/FirmwarePageServices.h"
#include "media/library/MediaPageServices.h"
#include "support/Coro.h"
#include "support/IsolatedSettings.h"
#include "support/OfflineUpdateManager.h"
#include "support/RecordingDeviceUploader.h"
#include "support/RecordingFirmwareLookup.h"
#include "support/SimulatedDeviceFixture.h"
#include "support/TestAccount.h"
#include "support/TestSession.h"
#include "update/AppUpdateManager.h"
#include "worldtime/DeviceTimeSender.h"
#include "worldtime/WorldTimeManager.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace korvel::test {

using namespace std::chrono_literals;

// The main window as the dashboard sees it.
class FakeMainWindow final : public MainWindowHandle {
public:
    bool exists = true;
    bool visible = true;
    bool minimized = false;
    bool tray = true;
    int orderOutCalls = 0;

    State state() const override { return { exists, exists && visible, exists && minimized }; }
    bool canComeBack() const override { return tray; }
    void orderOut() override
    {
        ++orderOutCalls;
        if (exists)
            visible = false;
    }
};

// The dashboard over the simulated device, as `korvel --simulated-device` runs it: the real HID
// link and volume tracker on a virtual clock, a storage coordinator with test doubles for sleep,
// power and flushing, the stand-in application update manager, the firmware update manager over a
// recording lookup, a fake main window, and the signed-in user's session, begun before the
// dashboard as at a sign-in.
//
// The volume tracker scans on the thread pool every 2 s of clock time; advance() lets each scan
// that falls due finish before time moves on, so a volume change lands exactly at its scan.
class DashboardFixture : public SimulatedDeviceFixture {
protected:
    // A device with the given firmware, plugged in; the managers start and pair with it.
    void plugInDevice(const QString& firmware)
    {
        makeDevice(volumePath, firmware);
        connectHID();
        trackVolume();
        usbCreatedAt = clock.now();
        scans = std::make_unique<QSignalSpy>(usb.get(), &USBDeviceManager::stateRefreshed);
        // The first scan may even have ended inside the constructor; let it land either way.
        QThreadPool::globalInstance()->waitForDone();
        VirtualClock::drainEvents();
        QCoreApplication::processEvents();
        storage = std::make_unique<StorageAccessCoordinator>(
            StorageAccessCoordinator::Services { gate, inhibitor, power, flusher });
        hidLink = std::make_unique<HIDDeviceStorageLink>(*hid);
        usbLink = std::make_unique<USBDeviceStorageLink>(*usb);
        storage->attach(*hidLink, *usbLink);
        storage->setWindowVisible(true);
        // The dashboard is shown to a signed-in user.
        account.signIn(AuthUser {});
        // As the application hands them in: the media pages report what they added through theirs.
        mediaServices = std::make_unique<MediaPageServices>();
        pageEnv = std::make_unique<FirmwarePageServices>(
            FirmwarePageServices::Objects { usb.get(), hid.get(), &firmwareUpdates, storage.get() });
        env = std::make_unique<DashboardServices>(DashboardServices::Objects { .authManager = &auth,
            .usbManager = usb.get(),
            .hidManager = hid.get(),
            .updateManager = &updates,
            .firmwareUpdateManager = &firmwareUpdates,
            .storageAccess = storage.get(),
            .mainWindow = &window,
            .accountServices = &account.services,
            .mediaPage = mediaServices.get(),
            .firmwarePage = pageEnv.get() });
        // Pairing and the post-pairing sequence take a few hundred milliseconds.
        for (int i = 0; i < 50 && !hid->postPairingDone(); ++i)
            advance(100ms);
        ASSERT_TRUE(hid->postPairingDone());
    }

    // What the session works with: the device objects, the account's token and the recorded
    // device reports.
    Session::Services sessionServices()
    {
        return { hid.get(), usb.get(), storage.get(), nullptr, &account.tokens, &deviceReports, nullptr };
    }

    // The signed-in user's session starts, once.
    void beginSession()
    {
        if (!session)
            session = startSession(sessionServices());
    }

    // The dashboard comes into view.
    void showDashboard()
    {
        beginSession();
        model = std::make_unique<MainDashboardModel>(env.get());
        model->appear();
        clock.settle();
    }

    void advance(Nanos d)
    {
        const Nanos end = clock.now() + d;
        while (clock.now() < end) {
            const auto sinceStart = clock.now() - usbCreatedAt;
            const Nanos nextScan = usbCreatedAt
                + (sinceStart / USBDeviceManager::pollInterval + 1) * Nanos(USBDeviceManager::pollInterval);
            if (!usb || nextScan > end) {
                clock.advance(end - clock.now());
                break;
            }
            const auto before = scans->count();
            clock.advance(nextScan - clock.now());
            ASSERT_TRUE(waitUntil([&] { return scans->count() > before; })) << "volume scan did not finish";
            clock.settle();
        }
    }

    // Time left until the volume tracker's next scan.
    Nanos untilNextScan() const
    {
        const auto sinceStart = clock.now() - usbCreatedAt;
        return usbCreatedAt + (sinceStart / USBDeviceManager::pollInterval + 1) * Nanos(USBDeviceManager::pollInterval)
            - clock.now();
    }

    // Advances to just after the next volume scan, so that a device change made before it is seen.
    void advancePastNextScan() { advance(untilNextScan() + 1ms); }

    QList<std::uint8_t> sentCommands() const { return device->receivedCommands(); }
    // What the device received besides the world-time packets that go out after each connection.
    QList<std::uint8_t> storageCommands() const
    {
        auto commands = device->receivedCommands();
        commands.removeAll(HIDCmd::code::worldTime);
        return commands;
    }

    void TearDown() override
    {
        model.reset();
        session.reset();
        env.reset();
        storage.reset();
        usbLink.reset();
        hidLink.reset();
        releaseDevice();
    }

    // The dashboard's per-user state (the saved world-time cities) goes to settings of the test's
    // own, so that tests running side by side do not share it.
    IsolatedSettings isolatedSettings;
    log::Capture capture;
    // How often the dashboard launched the update checks while the capture ran.
    int updateLaunches() const
    {
        return int(capture.lines().filter(QStringLiteral("[UpdateChecks] launchUpdateChecks")).size());
    }
    QTemporaryDir dir;
    QString volumePath = QDir::cleanPath(dir.filePath(QStringLiteral("simulated-device")));

    test::TestAccount account;
    AuthManager& auth = account.manager;
    test::RecordingDeviceUploader deviceReports { account.server };
    test::OfflineUpdateManager offlineUpdates;
    AppUpdateManager& updates = offlineUpdates.manager;
    test::RecordingFirmwareLookup firmwareLookup;
    FirmwareUpdateManager firmwareUpdates { firmwareLookup.lookup() };
    FakeSleepInhibitor inhibitor;
    DeviceWriteGate gate { inhibitor };
    FakePowerMonitor power;
    FakeFlusher flusher;
    FakeMainWindow window;

    Nanos usbCreatedAt { 0 };
    std::unique_ptr<QSignalSpy> scans;
    std::unique_ptr<StorageAccessCoordinator> storage;
    std::unique_ptr<HIDDeviceStorageLink> hidLink;
    std::unique_ptr<USBDeviceStorageLink> usbLink;
    std::unique_ptr<MediaPageServices> mediaServices;
    std::unique_ptr<FirmwarePageServices> pageEnv;
    std::unique_ptr<DashboardServices> env;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainDashboardModel> model;
};

} // namespace korvel::test
