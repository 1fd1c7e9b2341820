#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/Post.h"

#include <QCoro/QCoroTask>

#include <coroutine>
#include <memory>

namespace korvel {

// g++ 12 miscompiles a co_await inside a short-circuit condition (`a || co_await x`): take the
// result into a variable first (`const bool slept = co_await sleepFor(...);`).
//
// Awaitable wait on the application clock. co_await yields true when the full time passed and
// false when the token was cancelled first (the wait then ends at once, on the next turn).
class SleepAwaiter {
public:
    SleepAwaiter(Nanos delay, CancelToken token, Clock& clock)
        : m_state(std::make_shared<State>())
        , m_delay(delay)
        , m_token(std::move(token))
        , m_clock(clock)
    {
    }

    bool await_ready() const { return m_token.isCancelled(); }

    void await_suspend(std::coroutine_handle<> handle)
    {
        auto state = m_state;
        state->handle = handle;
        Clock* clock = &m_clock;
        state->timer = m_clock.callAfter(m_delay, [state, token = m_token] {
            if (state->done)
                return;
            state->done = true;
            state->completed = true;
            token.removeCallback(state->cancelId);
            state->handle.resume();
        });
        // Registered after the timer so that an already-cancelled token finds it to cancel.
        state->cancelId = m_token.onCancel([state, clock] {
            if (state->done)
                return;
            state->done = true;
            clock->cancel(state->timer);
            resumeLater(state->handle);
        });
    }

    bool await_resume() const { return m_state->completed; }

private:
    struct State {
        std::coroutine_handle<> handle;
        Clock::TimerId timer = 0;
        std::uint64_t cancelId = 0;
        bool done = false;
        bool completed = false;
    };
    std::shared_ptr<State> m_state;
    Nanos m_delay;
    CancelToken m_token;
    Clock& m_clock;
};

inline SleepAwaiter sleepFor(Nanos delay, CancelToken token = {}, Clock& clock = Clock::instance())
{
    return SleepAwaiter(delay, std::move(token), clock);
}

} // namespace korvel
