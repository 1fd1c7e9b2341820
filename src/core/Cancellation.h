#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace korvel {

namespace detail {
struct CancelState {
    std::atomic<bool> cancelled { false };
    std::mutex mutex;
    std::uint64_t nextId = 1;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
};
} // namespace detail

// Read side of a cancellation: checked by a task after each await, and used by waits to end
// early. Copies share one state. A default token is never cancelled. Safe across threads.
class CancelToken {
public:
    CancelToken() = default;

    bool isCancelled() const { return m_state && m_state->cancelled.load(std::memory_order_acquire); }

    // Registers fn to run once on cancellation (at once if already cancelled). Returns an id for
    // removeCallback, 0 when nothing was registered.
    std::uint64_t onCancel(std::function<void()> fn) const
    {
        if (!m_state)
            return 0;
        {
            std::lock_guard lock(m_state->mutex);
            if (!m_state->cancelled.load()) {
                const auto id = m_state->nextId++;
                m_state->callbacks.emplace_back(id, std::move(fn));
                return id;
            }
        }
        fn();
        return 0;
    }

    void removeCallback(std::uint64_t id) const
    {
        if (!m_state || id == 0)
            return;
        std::lock_guard lock(m_state->mutex);
        std::erase_if(m_state->callbacks, [id](const auto& c) { return c.first == id; });
    }

private:
    friend class CancellationSource;
    explicit CancelToken(std::shared_ptr<detail::CancelState> s)
        : m_state(std::move(s))
    {
    }
    std::shared_ptr<detail::CancelState> m_state;
};

// Write side: owned by whoever may stop a task ("the running pairing task").
class CancellationSource {
public:
    CancellationSource()
        : m_state(std::make_shared<detail::CancelState>())
    {
    }

    CancelToken token() const { return CancelToken(m_state); }
    bool isCancelled() const { return m_state->cancelled.load(std::memory_order_acquire); }

    void cancel()
    {
        std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->cancelled.exchange(true))
                return;
            callbacks.swap(m_state->callbacks);
        }
        for (auto& [id, fn] : callbacks)
            fn();
    }

private:
    std::shared_ptr<detail::CancelState> m_state;
};

// Holds the cancellation of one running task ("pairingTask", "postPairingTask"): starting a new
// one cancels the previous one; reset() cancels and forgets it.
class TaskSlot {
public:
    // Cancels the running task, if any, and returns the token for the new one.
    CancelToken restart()
    {
        reset();
        m_source = std::make_unique<CancellationSource>();
        return m_source->token();
    }
    void reset()
    {
        if (m_source) {
            m_source->cancel();
            m_source.reset();
        }
    }
    // Forgets the task without cancelling it (the task clears its own slot as it ends).
    void clear() { m_source.reset(); }
    bool isRunning() const { return m_source != nullptr; }
    ~TaskSlot() { reset(); }

private:
    std::unique_ptr<CancellationSource> m_source;
};

} // namespace korvel
