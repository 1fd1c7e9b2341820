/*
 * Relays a simulated device's signals as HID transport signals and hands host reports to the
 * device by direct call. Two flags gate the traffic: start() lets match and removal signals
 * through, and a successful open() lets input reports through. Writing needs an open interface but
 * does not ask whether start() ran.
 */
#include "device/sim/SimulatedHIDTransport.h"

#include "device/sim/SimulatedDevice.h"

namespace korvel {

SimulatedHIDTransport::SimulatedHIDTransport(SimulatedDevice* device, QObject* parent)
    : HIDTransport(parent)
    , m_device(device)
{
    // An attach that comes before start() is dropped here; start() makes up for it by asking the
    // device whether it is present.
    connect(device, &SimulatedDevice::hidAttached, this, [this](const HIDDeviceInfo& info) {
        if (m_started)
            Q_EMIT deviceMatched(info);
    });
    connect(device, &SimulatedDevice::hidDetached, this, [this](const HIDDeviceInfo& info) {
        // Cleared before the removal is announced, so a slot run by that signal already finds
        // isOpen() false.
        m_open = false;
        if (m_started)
            Q_EMIT deviceRemoved(info);
    });
    connect(device, &SimulatedDevice::reportSent, this, [this](const QByteArray& report) {
        if (m_open)
            Q_EMIT inputReport(report);
    });
}

SimulatedHIDTransport::~SimulatedHIDTransport()
{
    // The pending callback captures this, so it must not outlive the transport.
    if (m_initialMatch)
        Clock::instance().cancel(*m_initialMatch);
}

HIDTransport::Result SimulatedHIDTransport::start()
{
    if (m_started)
        return Success;
    m_started = true;
    // A device already on the bus is reported like a hot-plug, on a later turn.
    m_initialMatch = Clock::instance().callAfter(Nanos(0), [this] {
        // The timer has fired: its id is forgotten so that the destructor does not cancel a spent
        // one.
        m_initialMatch.reset();
        if (m_device && m_device->hidPresent())
            Q_EMIT deviceMatched(m_device->hidInfo());
    });
    return Success;
}

HIDTransport::Result SimulatedHIDTransport::open(const HIDDeviceInfo& device)
{
    // Every attempt ends the earlier opening first, so a failed reopen leaves the interface
    // closed.
    m_open = false;
    if (!m_device || !m_device->hidPresent() || device.path != SimulatedDevice::HIDPath)
        return ErrorNoDevice;
    if (const auto failure = m_device->openFailure())
        return *failure;
    m_open = true;
    return Success;
}

void SimulatedHIDTransport::close()
{
    m_open = false;
}

HIDTransport::Result SimulatedHIDTransport::writeReport(const Report& report)
{
    // Presence is tested before the open flag: after an unplug the caller gets ErrorNoDevice, not
    // ErrorNotOpen, though the detach cleared both.
    if (!m_device || !m_device->hidPresent())
        return ErrorNoDevice;
    if (!m_open)
        return ErrorNotOpen;
    if (const auto failure = m_device->writeFailure())
        return *failure;
    m_device->receiveReport(report);
    return Success;
}

} // namespace korvel
