#pragma once

#include "core/Clock.h"

#include <map>
#include <memory>

namespace korvel::test {

// A time source for step timings that stands still except where the test says: reading number k
// (counting from 0) first moves time forward by jumps[k]. Copies share the same script.
class ScriptedTime {
public:
    void jumpAt(int reading, Millis by) { m_state->jumps[reading] += by; }
    int readings() const { return m_state->calls; }

    Nanos operator()() const
    {
        if (const auto it = m_state->jumps.find(m_state->calls); it != m_state->jumps.end())
            m_state->now += it->second;
        ++m_state->calls;
        return m_state->now;
    }

private:
    struct State {
        std::map<int, Millis> jumps;
        int calls = 0;
        Nanos now { 0 };
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace korvel::test
