#pragma once

#include "core/Clock.h"

#include <map>
#include <optional>
#include <unordered_map>

namespace korvel {

// A clock that only moves when a test moves it. advance() fires every timer that falls due in
// the interval in due order (ties in the order they were set), moving now() to each timer's due
// time before it fires, and delivers the GUI thread's posted events after each one, so that
// coroutines resumed through the event queue run before the next timer.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(QDateTime wallStart = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC));

    Nanos now() const override { return m_now; }
    QDateTime wallNow() const override;
    TimerId callAfter(Nanos delay, std::function<void()> fn) override;
    void cancel(TimerId id) override;

    // Moves time forward by d, firing what falls due.
    void advance(Nanos d);
    // Fires what is due now and delivers posted events, without moving time.
    void settle() { advance(Nanos(0)); }
    // Advances in steps until pred() holds or limit has passed; returns whether it holds.
    bool advanceUntil(const std::function<bool()>& pred, Nanos limit, Nanos step = Millis(10));

    std::size_t pendingTimers() const { return m_queue.size(); }
    // When the earliest pending timer falls due; none when nothing is pending.
    std::optional<Nanos> nextDue() const
    {
        return m_queue.empty() ? std::nullopt : std::optional<Nanos>(m_queue.begin()->first.first);
    }

    // Delivers events posted to the GUI thread (queued calls, deferred deletes) until none is left.
    static void drainEvents();

private:
    using Key = std::pair<Nanos, std::uint64_t>;
    struct Timer {
        TimerId id;
        std::function<void()> fn;
    };
    Nanos m_now { 0 };
    QDateTime m_wallStart;
    std::uint64_t m_seq = 0;
    TimerId m_nextId = 1;
    std::map<Key, Timer> m_queue;
    std::unordered_map<TimerId, Key> m_index;
};

} // namespace korvel
