#pragma once

#include "core/Log.h"
#include "core/VirtualClock.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/SimulatedHIDTransport.h"
#include "device/sim/SimulatedUSBScanBackend.h"
#include "device/sim/SimulatedVolumeEraser.h"
#include "device/usb/USBDeviceManager.h"

#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <memory>

namespace korvel::test {

// The simulated device behind the application's own device links, as `korvel --simulated-device`
// wires them: the HID link over the simulated transport and, where a test asks for it, the volume
// tracker over the simulated scan. Everything runs on the fixture's virtual clock, which outlives
// the device and its links: a test's own objects that hold them go first.
class SimulatedDeviceFixture : public ::testing::Test {
protected:
    SimulatedDeviceFixture() = default;
    explicit SimulatedDeviceFixture(const QDateTime& clockStart)
        : clock(clockStart)
    {
    }

public:
    // A device whose volume lives in the folder volumePath (a folder in `volume`, say), with the
    // given firmware (the device's own when empty). Nothing talks to it yet.
    SimulatedDevice& makeDevice(const QString& volumePath, const QString& firmware = {})
    {
        device = std::make_unique<SimulatedDevice>(volumePath);
        if (!firmware.isEmpty())
            device->setFirmwareVersion(firmware);
        return *device;
    }

    // The HID link starts on the device: it finds it and begins pairing.
    void connectHID()
    {
        transport = std::make_unique<SimulatedHIDTransport>(device.get());
        hid = std::make_unique<HIDDeviceManager>(transport.get());
    }

    // The volume tracker starts scanning for the device's volume.
    void trackVolume()
    {
        usb = std::make_unique<USBDeviceManager>(std::make_shared<SimulatedUSBScanBackend>(device.get()),
            std::make_shared<SimulatedVolumeEraser>(device.get()));
    }

    // Moves the clock on and lets the volume scans that fall due finish.
    void step(Nanos d)
    {
        clock.advance(d);
        QThreadPool::globalInstance()->waitForDone();
        VirtualClock::drainEvents();
    }

    // Pairing and the post-pairing sequence take a few hundred milliseconds; this gives them five
    // seconds of clock time.
    bool waitForPairing()
    {
        using namespace std::chrono_literals;
        for (int i = 0; i < 50 && !hid->postPairingDone(); ++i)
            step(100ms);
        return hid->postPairingDone();
    }

    // The links go before the device, and what they left on the thread pool and the event queue
    // lands while the clock is still there.
    void releaseDevice()
    {
        usb.reset();
        hid.reset();
        transport.reset();
        device.reset();
        QThreadPool::globalInstance()->waitForDone();
        VirtualClock::drainEvents();
    }

    ~SimulatedDeviceFixture() override { releaseDevice(); }

    log::Silence silence;
    VirtualClock clock;
    ScopedClock scoped { clock };
    QTemporaryDir volume;
    std::unique_ptr<SimulatedDevice> device;
    std::unique_ptr<SimulatedHIDTransport> transport;
    std::unique_ptr<HIDDeviceManager> hid;
    std::unique_ptr<USBDeviceManager> usb;
};

} // namespace korvel::test
