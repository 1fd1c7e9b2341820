/*
 * Puts a HID transport in front of a simulated device: its attach, detach and report signals are
 * passed on, and written reports are delivered straight to it. Listening begins in the
 * constructor, but discovery stays silent until start(), and input reports are discarded unless
 * open() has succeeded. A detach ends the opening, so a device that returns must be opened again.
 */
#include "device/sim/SimulatedHidTransport.h"

#include "device/sim/SimulatedDevice.h"

namespace korvel {

SimulatedHidTransport::SimulatedHidTransport(SimulatedDevice* device, QObject* parent)
    : HidTransport(parent)
    , m_device(device)
{
    connect(device, &SimulatedDevice::hidAttached, this, [this](const HidDeviceInfo& info) {
        if (m_started)
            Q_EMIT deviceMatched(info);
    });
    // The open flag falls even when start() was never called; only the signal depends on
    // m_started.
    connect(device, &SimulatedDevice::hidDetached, this, [this](const HidDeviceInfo& info) {
        m_open = false;
        if (m_started)
            Q_EMIT deviceRemoved(info);
    });
    connect(device, &SimulatedDevice::reportSent, this, [this](const QByteArray& report) {
        if (m_open)
            Q_EMIT inputReport(report);
    });
}

SimulatedHidTransport::~SimulatedHidTransport()
{
    if (m_initialMatch)
        Clock::instance().cancel(*m_initialMatch);
}

HidTransport::Result SimulatedHidTransport::start()
{
    if (m_started)
        return Success;
    // Set before the timer is queued, so a second start() returns early and cannot overwrite the
    // id of a pending callback.
    m_started = true;
    // A device already on the bus is reported like a hot-plug, on a later turn.
    m_initialMatch = Clock::instance().callAfter(Nanos(0), [this] {
        m_initialMatch.reset();
        // Asked again when the timer fires, since the device may have been unplugged or destroyed
        // since start().
        if (m_device && m_device->hidPresent())
            Q_EMIT deviceMatched(m_device->hidInfo());
    });
    return Success;
}

HidTransport::Result SimulatedHidTransport::open(const HidDeviceInfo& device)
{
    m_open = false;
    if (!m_device || !m_device->hidPresent() || device.path != SimulatedDevice::HidPath)
        return ErrorNoDevice;
    // A failure set on the device is returned as it is, and m_open stays false.
    if (const auto failure = m_device->openFailure())
        return *failure;
    m_open = true;
    return Success;
}

void SimulatedHidTransport::close()
{
    m_open = false;
}

HidTransport::Result SimulatedHidTransport::writeReport(const Report& report)
{
    if (!m_device || !m_device->hidPresent())
        return ErrorNoDevice;
    if (!m_open)
        return ErrorNotOpen;
    // Tested last, so a set write failure shows only on a present, open device; the report is then
    // not delivered.
    if (const auto failure = m_device->writeFailure())
        return *failure;
    m_device->receiveReport(report);
    return Success;
}

} // namespace korvel
