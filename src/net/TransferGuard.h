#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace korvel {

class IdleWatchdog;

// Stops one transfer that runs on a download thread: when no sign of life comes for the idle
// limit, when the whole transfer outlasts the total limit (both timers on the application clock,
// armed on the GUI thread), or when the token is cancelled. Each records why before it calls
// `abort`, which must hand the abort to the transfer's thread. Made and destroyed on the GUI
// thread; destroying it disarms everything.
class TransferGuard {
public:
    struct Limits {
        Nanos idle;
        std::optional<Nanos> total;
    };

    TransferGuard(Limits limits, std::function<void()> abort, Clock& clock = Clock::instance());
    ~TransferGuard();
    TransferGuard(const TransferGuard&) = delete;
    TransferGuard& operator=(const TransferGuard&) = delete;

    // Stops the transfer when token is cancelled, at once when it already is. Call after the
    // transfer was handed to its thread, so that the abort reaches it after its start.
    void watch(const CancelToken& token);
    // The sign of life, safe to call from the transfer's thread, also after the guard is gone.
    std::function<void()> toucher() const;

    bool cancelled() const { return m_flags->cancelled; }
    bool timedOut() const { return m_flags->timedOut; }

private:
    struct Flags {
        std::atomic<bool> cancelled { false };
        std::atomic<bool> timedOut { false };
    };
    std::shared_ptr<Flags> m_flags;
    std::unique_ptr<IdleWatchdog> m_idle;
    Clock& m_clock;
    Clock::TimerId m_totalTimer = 0;
    CancelToken m_token;
    std::uint64_t m_cancelId = 0;
    std::function<void()> m_cancelAbort;
};

} // namespace korvel
