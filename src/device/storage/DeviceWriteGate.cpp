#include "device/storage/DeviceWriteGate.h"

#include "core/Log.h"

#include <QCoreApplication>

namespace korvel {

QString DeviceWriteGate::Closed::description() const
{
    return QCoreApplication::translate(
        "DeviceWriteGate", "The device storage isn't available right now. Please try again.");
}

DeviceWriteGate& DeviceWriteGate::shared()
{
    static auto* gate = new DeviceWriteGate(SleepInhibitor::system());
    return *gate;
}

DeviceWriteGate::DeviceWriteGate(SleepInhibitor& inhibitor)
    : m_inhibitor(inhibitor)
{
}

void DeviceWriteGate::setClosed(bool closed)
{
    std::lock_guard lock(m_lock);
    if (closed == m_closed)
        return;
    m_closed = closed;
    log::tagged("StorageAccess", closed ? QStringLiteral("write gate closed") : QStringLiteral("write gate open"));
}

void DeviceWriteGate::setImporting(bool importing)
{
    std::lock_guard lock(m_lock);
    if (importing == m_importing)
        return;
    m_importing = importing;
    if (!importing && m_sleepAssertion != 0) {
        m_inhibitor.release(m_sleepAssertion);
        m_sleepAssertion = 0;
    }
    if (importing)
        m_sleepAssertion = m_inhibitor.inhibit(
            SleepInhibitor::Kind::IdleBlock, QStringLiteral("Korvel is importing media to the device"));
}

bool DeviceWriteGate::isClosed() const
{
    std::lock_guard lock(m_lock);
    return m_closed;
}

bool DeviceWriteGate::importing() const
{
    std::lock_guard lock(m_lock);
    return m_importing;
}

std::int64_t DeviceWriteGate::inFlight() const
{
    std::lock_guard lock(m_lock);
    return m_inFlight;
}

Nanos DeviceWriteGate::lastWriteEnd() const
{
    std::lock_guard lock(m_lock);
    return m_lastWriteEnd;
}

bool DeviceWriteGate::enter()
{
    std::lock_guard lock(m_lock);
    if (m_closed)
        return false;
    ++m_inFlight;
    return true;
}

void DeviceWriteGate::leave()
{
    const Nanos end = Clock::instance().now();
    std::lock_guard lock(m_lock);
    --m_inFlight;
    m_lastWriteEnd = std::max(m_lastWriteEnd, end);
}

void DeviceWriteGate::logRefusal()
{
    log::tagged("StorageAccess", QStringLiteral("write refused — storage handed back to the device"));
}

} // namespace korvel
