/*
 * Measures progress window by window: each timer check compares the bytes received with the count
 * at the window's start, then either opens the next window or ends the watch with one onSlow call.
 * The pending timer callback shares ownership of the state, so it finds valid memory even when it
 * outlives the floor, and stopped tells it to do nothing.
 */
#include "net/RateFloor.h"

namespace korvel {

struct RateFloor::State : std::enable_shared_from_this<State> {
    Clock* clock = nullptr;
    Limits limits;
    std::function<qint64()> received;
    std::function<void()> onSlow;
    qint64 atWindowStart = 0;
    Clock::TimerId timer = 0;
    bool stopped = false;
    bool fired = false;

    void arm()
    {
        timer = clock->callAfter(limits.window, [self = shared_from_this()] { self->check(); });
    }

    void check()
    {
        timer = 0;
        if (stopped)
            return;
        const qint64 now = received();
        // With minBytes 1000 and 5000 bytes at the window's start, 6000 now opens a new window
        // counted from 6000, while 5999 ends the watch; a surplus is not carried over.
        if (now - atWindowStart >= limits.minBytes) {
            atWindowStart = now;
            arm();
            return;
        }
        // Set before the call, so that stop() from within onSlow returns at once and fired()
        // already answers true there.
        stopped = true;
        fired = true;
        // Moved out first: onSlow may stop or destroy the floor.
        const auto call = std::move(onSlow);
        if (call)
            call();
    }
};

RateFloor::RateFloor(Limits limits, std::function<qint64()> received, std::function<void()> onSlow, Clock& clock)
    : m_state(std::make_shared<State>())
{
    m_state->clock = &clock;
    m_state->limits = limits;
    m_state->received = std::move(received);
    m_state->onSlow = std::move(onSlow);
    // This reads received during construction, so it must be callable by then; bytes that came
    // earlier do not count towards the first window.
    m_state->atWindowStart = m_state->received();
    m_state->arm();
}

RateFloor::~RateFloor()
{
    stop();
}

void RateFloor::stop()
{
    if (m_state->stopped)
        return;
    m_state->stopped = true;
    if (m_state->timer != 0)
        m_state->clock->cancel(m_state->timer);
    m_state->timer = 0;
    m_state->onSlow = nullptr;
}

bool RateFloor::fired() const
{
    return m_state->fired;
}

} // namespace korvel
