#pragma once

#include "device/hid/HIDTransport.h"

#include "core/Clock.h"

#include <QPointer>

namespace korvel {

class SimulatedDevice;

// The HID side of a SimulatedDevice, seen through the same interface as the real device: discovery follows
// the device's plugging, writes reach it as received reports, its replies come back as input
// reports while the interface is open.
class SimulatedHIDTransport final : public HIDTransport {
    Q_OBJECT
public:
    explicit SimulatedHIDTransport(SimulatedDevice* device, QObject* parent = nullptr);
    ~SimulatedHIDTransport() override;

    Result start() override;
    Result open(const HIDDeviceInfo& device) override;
    void close() override;
    Result writeReport(const Report& report) override;

    bool isOpen() const { return m_open; }

private:
    QPointer<SimulatedDevice> m_device;
    bool m_started = false;
    bool m_open = false;
    std::optional<Clock::TimerId> m_initialMatch;
};

} // namespace korvel
