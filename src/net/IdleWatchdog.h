#pragma once

#include "core/Clock.h"

#include <functional>
#include <memory>

namespace korvel {

// Calls onIdle once when `limit` passes on the application clock without a sign of life: a
// transfer that still receives data is never cut, one that stalls is cut after the limit. Made,
// stopped and destroyed on the GUI thread; touch() may come from any thread (a transfer's worker).
class IdleWatchdog {
public:
    IdleWatchdog(Nanos limit, std::function<void()> onIdle, Clock& clock = Clock::instance());
    ~IdleWatchdog();
    IdleWatchdog(const IdleWatchdog&) = delete;
    IdleWatchdog& operator=(const IdleWatchdog&) = delete;

    // Something arrived: the limit starts again from now. From another thread the news reaches the
    // GUI thread on its next turn, and only one such message is ever on its way.
    void touch();
    // touch() as a callable that stays safe to call after the watchdog is gone, for a worker whose
    // last calls may cross the watchdog's end.
    std::function<void()> toucher() const;
    // No call of onIdle from now on.
    void stop();
    bool fired() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace korvel
