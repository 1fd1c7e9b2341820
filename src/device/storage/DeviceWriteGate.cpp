#include "device/storage/DeviceWriteGate.h"

#include "core/Log.h"

#include <utility>

namespace korvel {

DeviceWriteGate::DeviceWriteGate(SleepInhibitor& inhibitor)
    : m_inhibitor(inhibitor)
{
}

void DeviceWriteGate::setClosed(bool closed, bool writesMayLand)
{
    {
        std::unique_lock landing(m_landing);
        m_handedOver = closed && !writesMayLand;
    }
    std::lock_guard lock(m_lock);
    if (closed == m_closed)
        return;
    m_closed = closed;
    log::tagged("StorageAccess", closed ? QStringLiteral("write gate closed") : QStringLiteral("write gate open"));
}

void DeviceWriteGate::setImporting(bool importing)
{
    // The inhibitor is a round trip to the system: it is taken and given back outside the lock,
    // so that writers and the coordinator's reads never wait for the system's answer.
    SleepInhibitor::Id giveBack = 0;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(m_lock);
        if (importing == m_importing)
            return;
        m_importing = importing;
        generation = ++m_importingGeneration;
        if (!importing)
            giveBack = std::exchange(m_sleepAssertion, 0);
    }
    if (giveBack != 0)
        m_inhibitor.release(giveBack);
    if (!importing)
        return;

    const SleepInhibitor::Id id = m_inhibitor.inhibit(
        SleepInhibitor::Kind::idleBlock, QStringLiteral("Korvel is importing media to the device"));
    if (id == 0)
        return;
    {
        std::lock_guard lock(m_lock);
        if (m_importingGeneration == generation) {
            m_sleepAssertion = id;
            return;
        }
    }
    // The import ended (and maybe began again) while the system answered: this one is not wanted.
    m_inhibitor.release(id);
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

bool DeviceWriteGate::beginLanding()
{
    m_landing.lock_shared();
    if (!m_handedOver)
        return true;
    m_landing.unlock_shared();
    return false;
}

void DeviceWriteGate::endLanding()
{
    m_landing.unlock_shared();
}

void DeviceWriteGate::leave()
{
    const Nanos end = Clock::instance().now();
    std::lock_guard lock(m_lock);
    --m_inFlight;
    m_lastWriteEnd = std::max(m_lastWriteEnd, end);
}

} // namespace korvel
