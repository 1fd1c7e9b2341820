#pragma once

#include "core/VirtualClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace korvel::test {

// Starts a coroutine and keeps its result for the test to read once it has finished.
template <typename T> struct Started {
    std::shared_ptr<std::optional<T>> result = std::make_shared<std::optional<T>>();
    bool done() const { return result->has_value(); }
    const T& value() const { return **result; }
};

template <typename T> Started<T> start(QCoro::Task<T> task)
{
    Started<T> s;
    [](QCoro::Task<T> t, std::shared_ptr<std::optional<T>> out) -> QCoro::Task<> {
        out->emplace(co_await std::move(t));
    }(std::move(task), s.result);
    return s;
}

inline Started<bool> start(QCoro::Task<> task)
{
    Started<bool> s;
    [](QCoro::Task<> t, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<> {
        co_await std::move(t);
        out->emplace(true);
    }(std::move(task), s.result);
    return s;
}

// Spins the event loop in real time until pred() holds (work on the thread pool); for results
// that depend on real threads, never on the clock.
inline bool waitUntil(const std::function<bool()>& pred, int realTimeoutMs = 20000)
{
    QDeadlineTimer deadline(realTimeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        VirtualClock::drainEvents();
        QThread::yieldCurrentThread();
    }
    return true;
}

} // namespace korvel::test
