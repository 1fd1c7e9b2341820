#pragma once

#include "FakeHIDTransport.h"

#include "core/Log.h"
#include "core/VirtualClock.h"
#include "device/hid/HIDDeviceManager.h"
#include "support/Coro.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvel::test {

using namespace std::chrono_literals;

// A manager on a fake transport and the virtual clock; every log line is captured.
class HIDLink : public ::testing::Test {
protected:
    log::Silence silence;
    log::Capture capture;
    VirtualClock clock;
    ScopedClock scoped { clock };
    FakeHIDTransport transport;
    std::unique_ptr<HIDDeviceManager> hid = std::make_unique<HIDDeviceManager>(&transport);

    // Tasks cancelled by the destruction resume on the event loop; let them end before the next test.
    void TearDown() override
    {
        hid.reset();
        clock.settle();
    }

    static HIDDeviceInfo device(const char* path = "/dev/hidraw3")
    {
        return { QString::fromLatin1(path), QStringLiteral("QRT4410 Desk"), QStringLiteral("SN-0042") };
    }

    void plugIn(const HIDDeviceInfo& info = device())
    {
        transport.plugIn(info);
        clock.settle();
    }

    void deliver(const QByteArray& report)
    {
        transport.deliver(report);
        clock.settle();
    }

    // Matched and paired; Cmd05 written, version not answered yet.
    void pairWithoutVersion()
    {
        plugIn();
        deliver(replyReport(0x01, 0x01));
        ASSERT_EQ(hid->pairingState(), HIDDeviceManager::PairingState::paired);
        ASSERT_TRUE(hid->isConnected());
    }

    // Paired, version answered, post-pairing finished (the device answers Cmd07 and Cmd02).
    void pairReady(const QByteArray& version = "3.0.0")
    {
        transport.answers[0x07] = homeTypeReply(1);
        transport.answers[0x02] = replyReport(0x02, 0x01);
        pairWithoutVersion();
        deliver(versionReply(version));
        ASSERT_TRUE(hid->postPairingDone());
        transport.answers.clear();
        transport.writes.clear();
        capture.clear();
    }
};

} // namespace korvel::test
