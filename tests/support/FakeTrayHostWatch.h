#pragma once

#include "core/TrayHostWatch.h"

namespace korvel::test {

// The desktop's tray as the test sets it: there from the start, or missing until appear().
class FakeTrayHostWatch final : public TrayHostWatch {
public:
    explicit FakeTrayHostWatch(bool present = true)
        : m_present(present)
    {
    }

    // Before start(): whether the desktop has a tray.
    void setPresent(bool present) { m_present = present; }
    bool isStarted() const { return m_started; }

    void start() override
    {
        m_started = true;
        if (m_present)
            Q_EMIT hostAppeared();
    }
    // A panel with a tray comes up later.
    void appear()
    {
        m_present = true;
        if (m_started)
            Q_EMIT hostAppeared();
    }

private:
    bool m_present = true;
    bool m_started = false;
};

} // namespace korvel::test
