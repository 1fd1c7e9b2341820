#pragma once

#include <QDateTime>

#include <chrono>
#include <cstdint>
#include <functional>

namespace korvel {

using Millis = std::chrono::milliseconds;
using Nanos = std::chrono::nanoseconds;

// The one source of time for every wait and time-out of the application. Production code asks
// Clock::instance(); tests install a VirtualClock so that minutes of device time run in
// milliseconds. Timers are one-shot and fire on the GUI thread.
class Clock {
public:
    using TimerId = std::uint64_t;

    virtual ~Clock() = default;

    // Monotonic time since an arbitrary origin.
    virtual Nanos now() const = 0;
    // Wall-clock time, for dates shown or stored (never for time-outs).
    virtual QDateTime wallNow() const = 0;
    // Runs fn once after delay (0 or less: on the next turn). Must be called on the GUI thread.
    virtual TimerId callAfter(Nanos delay, std::function<void()> fn) = 0;
    // Cancels a timer that has not fired yet; unknown ids are ignored.
    virtual void cancel(TimerId id) = 0;

    static Clock& instance();
    // Installs a replacement (tests); nullptr restores the real clock.
    static void setInstance(Clock* clock);
};

// Installs a clock for the lifetime of the guard.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) { Clock::setInstance(&clock); }
    ~ScopedClock() { Clock::setInstance(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

inline double toSeconds(Nanos d)
{
    return std::chrono::duration<double>(d).count();
}

} // namespace korvel
