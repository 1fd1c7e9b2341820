/*
 * Test double that logs inhibit and release calls under one mutex and keeps a set of live ids, so
 * tests can compare what was requested with what is still held.
 */
#pragma once

#include "device/storage/SleepInhibitor.h"

#include <mutex>
#include <set>
#include <vector>

namespace korvel::test {

// Records every inhibitor taken and released; refuse makes the next ones fail like a system
// that says no.
class FakeSleepInhibitor final : public SleepInhibitor {
public:
    struct Taken {
        Kind kind;
        QString why;
        Id id;
    };

    Id inhibit(Kind kind, const QString& why) override
    {
        std::lock_guard lock(m_mutex);
        // Zero marks a refusal and uses up no number: on a fresh object, a refused call then a
        // granted one return 0, then 1.
        const Id id = refuse ? 0 : m_next++;
        m_taken.push_back({ kind, why, id });
        if (id != 0)
            m_held.insert(id);
        return id;
    }

    void release(Id id) override
    {
        std::lock_guard lock(m_mutex);
        // Logged even if the id isn't held, so a repeated release stays visible to tests.
        m_released.push_back(id);
        m_held.erase(id);
    }

    std::vector<Taken> taken() const
    {
        std::lock_guard lock(m_mutex);
        return m_taken;
    }
    std::vector<Id> released() const
    {
        std::lock_guard lock(m_mutex);
        return m_released;
    }
    std::set<Id> held() const
    {
        std::lock_guard lock(m_mutex);
        return m_held;
    }
    int heldOfKind(Kind kind) const
    {
        std::lock_guard lock(m_mutex);
        int n = 0;
        // The held set has no kinds, so they come from the log; refused entries carry 0, which is
        // never held.
        for (const auto& t : m_taken)
            n += (t.kind == kind && m_held.contains(t.id)) ? 1 : 0;
        return n;
    }

    bool refuse = false;

private:
    mutable std::mutex m_mutex;
    Id m_next = 1;
    std::vector<Taken> m_taken;
    std::vector<Id> m_released;
    std::set<Id> m_held;
};

} // namespace korvel::test
