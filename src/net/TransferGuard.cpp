/*
 * An idle timer, a total timer and a cancel token all end in the same abort callable, each setting
 * its flag before the call so that the cause can be read afterwards.
 */
#include "net/TransferGuard.h"

#include "net/IdleWatchdog.h"

namespace korvel {

TransferGuard::TransferGuard(Limits limits, std::function<void()> abort, Clock& clock)
    : m_flags(std::make_shared<Flags>())
    , m_clock(clock)
{
    // The callbacks share the flags instead of pointing at the guard, so a late call has valid
    // memory to write.
    const auto timeOut = [flags = m_flags, abort] {
        flags->timedOut = true;
        abort();
    };
    m_idle = std::make_unique<IdleWatchdog>(limits.idle, timeOut, clock);
    if (limits.total)
        m_totalTimer = clock.callAfter(*limits.total, timeOut);
    m_cancelAbort = [flags = m_flags, abort] {
        flags->cancelled = true;
        abort();
    };
}

TransferGuard::~TransferGuard()
{
    m_token.removeCallback(m_cancelId);
    m_idle->stop();
    if (m_totalTimer != 0)
        m_clock.cancel(m_totalTimer);
}

void TransferGuard::watch(const CancelToken& token)
{
    m_token = token;
    m_cancelId = m_token.onCancel(m_cancelAbort);
}

std::function<void()> TransferGuard::toucher() const
{
    return m_idle->toucher();
}

} // namespace korvel
