/*
 * Cuts a stalled wait without restarting a timer at each sign of life: touch() only records the
 * time, and check(), when the timer comes due, compares it with the limit and arms the timer again
 * for what remains. The state is shared, so a queued message or a toucher can outlive the
 * watchdog, and `stopped` then makes it do nothing.
 */
#include "net/IdleWatchdog.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>

namespace korvel {

struct IdleWatchdog::State : std::enable_shared_from_this<State> {
    Clock* clock = nullptr;
    Nanos limit {};
    std::function<void()> onIdle;
    QThread* thread = nullptr;
    Nanos lastSign {};
    Clock::TimerId timer = 0;
    bool stopped = false;
    bool fired = false;
    std::atomic<bool> signPending { false };

    static void touch(const std::shared_ptr<State>& state)
    {
        if (QThread::currentThread() == state->thread) {
            if (!state->stopped)
                state->lastSign = state->clock->now();
            return;
        }
        if (state->signPending.exchange(true))
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state] {
                // Cleared before the time is taken, so that a sign arriving from here on queues
                // its own message.
                state->signPending = false;
                if (!state->stopped)
                    state->lastSign = state->clock->now();
            },
            Qt::QueuedConnection);
    }

    void arm(Nanos delay)
    {
        timer = clock->callAfter(delay, [self = shared_from_this()] { self->check(); });
    }

    void check()
    {
        timer = 0;
        if (stopped)
            return;
        const Nanos idle = clock->now() - lastSign;
        if (idle < limit) {
            // With a limit of 60 s and the last sign at 45 s, the check at 60 s finds 15 s idle
            // and waits 45 s more.
            arm(limit - idle);
            return;
        }
        stopped = true;
        fired = true;
        // Moved out first: onIdle may stop or destroy the watchdog.
        const auto call = std::move(onIdle);
        if (call)
            call();
    }
};

IdleWatchdog::IdleWatchdog(Nanos limit, std::function<void()> onIdle, Clock& clock)
    : m_state(std::make_shared<State>())
{
    m_state->clock = &clock;
    m_state->limit = limit;
    m_state->onIdle = std::move(onIdle);
    m_state->thread = QThread::currentThread();
    m_state->lastSign = clock.now();
    m_state->arm(limit);
}

IdleWatchdog::~IdleWatchdog()
{
    stop();
}

void IdleWatchdog::touch()
{
    State::touch(m_state);
}

std::function<void()> IdleWatchdog::toucher() const
{
    return [state = m_state] { State::touch(state); };
}

void IdleWatchdog::stop()
{
    if (m_state->stopped)
        return;
    m_state->stopped = true;
    if (m_state->timer != 0)
        m_state->clock->cancel(m_state->timer);
    m_state->timer = 0;
    // Releases what onIdle captured, even while a toucher still holds the state.
    m_state->onIdle = nullptr;
}

bool IdleWatchdog::fired() const
{
    return m_state->fired;
}

} // namespace korvel
