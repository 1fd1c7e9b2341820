#include "app/ShutdownMonitor.h"

#include "device/storage/SystemPowerMonitor.h"

namespace korvel {

ShutdownMonitor::ShutdownMonitor(SystemPowerMonitor& power, SleepInhibitor& inhibitor, QObject* parent)
    : QObject(parent)
    , m_power(power)
    , m_inhibitor(inhibitor)
{
}

ShutdownMonitor::~ShutdownMonitor()
{
    releaseDelay();
}

bool ShutdownMonitor::start()
{
    if (m_started)
        return true;
    if (!m_power.start())
        return false;
    m_started = true;
    connect(&m_power, &SystemPowerMonitor::willShutDown, this, &ShutdownMonitor::shutdownRequested);
    // The shutdown was called off: be ready for the next one.
    connect(&m_power, &SystemPowerMonitor::shutdownCancelled, this, &ShutdownMonitor::takeDelay);
    takeDelay();
    return true;
}

void ShutdownMonitor::releaseDelay()
{
    if (m_delay == 0)
        return;
    m_inhibitor.release(m_delay);
    m_delay = 0;
}

void ShutdownMonitor::takeDelay()
{
    // Refused: a shutdown simply does not wait, as if Korvel had no storage to hand back.
    if (m_delay == 0)
        m_delay = m_inhibitor.inhibit(
            SleepInhibitor::Kind::shutdownDelay, QStringLiteral("Handing the device storage back before shutdown"));
}

} // namespace korvel
