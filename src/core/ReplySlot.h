#pragma once

#include "core/Post.h"

#include <coroutine>
#include <memory>
#include <optional>

namespace korvel {

// One parked caller waiting for a value: a device reply, a time-out or a reset, whichever comes
// first. The caller arms the slot, starts whatever will answer, then co_awaits the ticket. Each
// resolution empties the slot before the waiter is resumed, so a waiter is resumed exactly once
// and a later resolution finds nothing. A slot can carry a tag (the command code) so that only
// the matching reply resolves it.
template <typename T> class ReplySlot {
    struct State {
        std::coroutine_handle<> handle;
        std::optional<T> value;
    };

public:
    class Ticket {
    public:
        bool await_ready() const { return m_state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) { m_state->handle = handle; }
        T await_resume() { return std::move(*m_state->value); }

    private:
        friend class ReplySlot;
        explicit Ticket(std::shared_ptr<State> s)
            : m_state(std::move(s))
        {
        }
        std::shared_ptr<State> m_state;
    };

    bool isWaiting() const { return m_state != nullptr; }
    std::optional<int> tag() const { return m_state ? std::optional<int>(m_tag) : std::nullopt; }

    // Parks a new caller; the slot must be empty (resolve the old one first).
    Ticket arm(int tag = 0)
    {
        Q_ASSERT(!m_state);
        m_state = std::make_shared<State>();
        m_tag = tag;
        return Ticket(m_state);
    }

    // Resolves the parked caller when the slot is filled and, if a tag is given, the tags match.
    // Returns whether a caller was resolved.
    bool resolve(T value, std::optional<int> tag = std::nullopt)
    {
        if (!m_state || (tag && *tag != m_tag))
            return false;
        auto state = std::move(m_state);
        m_state.reset();
        state->value.emplace(std::move(value));
        if (state->handle)
            resumeLater(state->handle);
        return true;
    }

private:
    std::shared_ptr<State> m_state;
    int m_tag = 0;
};

} // namespace korvel
