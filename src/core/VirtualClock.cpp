/*
 * Keeps time as a plain number that advance() moves. callAfter() puts each timer in a queue
 * ordered by due time, then by sequence number, and cancel() finds it there through an index from
 * id to queue key, so the two maps must change together. advance() runs due callbacks and posted
 * events in turn.
 */
#include "core/VirtualClock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace korvel {

VirtualClock::VirtualClock(QDateTime wallStart)
    : m_wallStart(std::move(wallStart))
{
}

QDateTime VirtualClock::wallNow() const
{
    return m_wallStart.addMSecs(std::chrono::duration_cast<Millis>(m_now).count());
}

Clock::TimerId VirtualClock::callAfter(Nanos delay, std::function<void()> fn)
{
    const TimerId id = m_nextId++;
    const Key key { m_now + std::max(delay, Nanos(0)), m_seq++ };
    m_queue.emplace(key, Timer { id, std::move(fn) });
    m_index.emplace(id, key);
    return id;
}

void VirtualClock::cancel(TimerId id)
{
    if (auto it = m_index.find(id); it != m_index.end()) {
        m_queue.erase(it->second);
        m_index.erase(it);
    }
}

void VirtualClock::drainEvents()
{
    // A handful of rounds: each round may post more (a resumed coroutine posting the next step).
    for (int round = 0; round < 64; ++round) {
        QCoreApplication::sendPostedEvents();
        // Deferred deletes are asked for by type, since the plain call above can leave them
        // queued.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* dispatcher = QThread::currentThread()->eventDispatcher();
        if (!dispatcher || !dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

void VirtualClock::advance(Nanos d)
{
    const Nanos target = m_now + std::max(d, Nanos(0));
    drainEvents();
    while (!m_queue.empty() && m_queue.begin()->first.first <= target) {
        // Taken out of both maps before fn runs, so fn may set or cancel timers. One that it sets
        // within the interval still fires in this call: advancing by 30 ms, a timer due at 10 can
        // set another for 20.
        auto node = m_queue.extract(m_queue.begin());
        m_index.erase(node.mapped().id);
        m_now = node.key().first;
        node.mapped().fn();
        drainEvents();
    }
    m_now = target;
    drainEvents();
}

bool VirtualClock::advanceUntil(const std::function<bool()>& pred, Nanos limit, Nanos step)
{
    settle();
    Nanos passed { 0 };
    while (!pred()) {
        // Time moves in whole steps, so it can pass limit: with 25 ms in steps of 10, the last
        // look at pred() comes at 30.
        if (passed >= limit)
            return false;
        advance(step);
        passed += step;
    }
    return true;
}

} // namespace korvel
