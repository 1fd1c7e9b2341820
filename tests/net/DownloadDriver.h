#pragma once

#include "support/Coro.h"

#include "core/VirtualClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace korvel::test {

// Runs a download to its end: the network is real, the waits between attempts are not. Whenever the
// only timers left are due within `waitLimit` (the retry waits; the idle watchdogs run 20 s and more),
// the clock jumps to the next one, and the jump is recorded.
template <typename T> struct Driven {
    T result {};
    std::vector<Nanos> waits;
    bool finished = false;
};

template <typename T>
Driven<T> drive(VirtualClock& clock, Started<T> started, Nanos waitLimit = std::chrono::seconds(10))
{
    Driven<T> out;
    QDeadlineTimer deadline(30000);
    while (!started.done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        VirtualClock::drainEvents();
        const auto due = clock.nextDue();
        if (!started.done() && due && *due - clock.now() <= waitLimit) {
            out.waits.push_back(*due - clock.now());
            clock.advance(*due - clock.now());
        }
    }
    EXPECT_TRUE(started.done()) << "the download did not end";
    if (started.done()) {
        out.result = started.value();
        out.finished = true;
    }
    return out;
}

template <typename T>
Driven<T> drive(VirtualClock& clock, QCoro::Task<T> task, Nanos waitLimit = std::chrono::seconds(10))
{
    return drive(clock, start(std::move(task)), waitLimit);
}

inline std::vector<Nanos> seconds(std::initializer_list<int> values)
{
    std::vector<Nanos> out;
    for (int v : values)
        out.push_back(std::chrono::seconds(v));
    return out;
}

} // namespace korvel::test
