/*
 * Runs callbacks on the Qt event loop: callAfter() files a single-shot QTimer under a fresh id,
 * and the entry leaves the map when the timer fires or when cancel() takes it, whichever comes
 * first. Clock::instance() hands out one lazily made clock of this kind unless setInstance() has
 * put another in its place.
 */
#include "core/RealClock.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

namespace korvel {

RealClock::RealClock()
{
    m_elapsed.start();
}

RealClock::~RealClock()
{
    for (auto& [id, timer] : m_timers)
        delete timer;
}

Nanos RealClock::now() const
{
    return Nanos(m_elapsed.nsecsElapsed());
}

QDateTime RealClock::wallNow() const
{
    return QDateTime::currentDateTime();
}

Clock::TimerId RealClock::callAfter(Nanos delay, std::function<void()> fn)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const TimerId id = m_nextId++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    // Rounded up so that the timer is not set shorter than the delay asked for: 1.2 ms becomes 2
    // ms, and a negative delay becomes 0.
    const auto ms = std::chrono::ceil<Millis>(std::max(delay, Nanos(0)));
    timer->setInterval(ms);
    connect(timer, &QTimer::timeout, this, [this, id, fn = std::move(fn)] {
        // The entry goes before fn runs, so a cancel() of this id from inside fn finds nothing.
        // The timer is still emitting its signal here, hence deleteLater() and not delete.
        if (auto it = m_timers.find(id); it != m_timers.end()) {
            it->second->deleteLater();
            m_timers.erase(it);
        }
        fn();
    });
    m_timers.emplace(id, timer);
    timer->start();
    return id;
}

void RealClock::cancel(TimerId id)
{
    if (auto it = m_timers.find(id); it != m_timers.end()) {
        it->second->stop();
        it->second->deleteLater();
        m_timers.erase(it);
    }
}

namespace {
Clock* g_override = nullptr;
}

Clock& Clock::instance()
{
    if (g_override)
        return *g_override;
    static RealClock* real = [] {
        auto* clock = new RealClock;
        // Lives as long as the application; moved along with it if created early.
        if (auto* app = QCoreApplication::instance())
            clock->moveToThread(app->thread());
        return clock;
    }();
    return *real;
}

void Clock::setInstance(Clock* clock)
{
    g_override = clock;
}

} // namespace korvel
