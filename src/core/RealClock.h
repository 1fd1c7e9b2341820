/*
 * Implements Clock on real time: now() counts from construction, while wallNow() reads the
 * system's date and time.
 */
#pragma once

#include "core/Clock.h"

#include <QElapsedTimer>
#include <QObject>

#include <unordered_map>

class QTimer;

namespace korvel {

// Clock backed by QTimer and the monotonic elapsed timer.
class RealClock final : public QObject, public Clock {
    Q_OBJECT
public:
    RealClock();
    ~RealClock() override;

    Nanos now() const override;
    QDateTime wallNow() const override;
    TimerId callAfter(Nanos delay, std::function<void()> fn) override;
    void cancel(TimerId id) override;

private:
    QElapsedTimer m_elapsed;
    TimerId m_nextId = 1;
    // Holds the timers that have neither fired nor been cancelled, under ids counted up from 1.
    std::unordered_map<TimerId, QTimer*> m_timers;
};

} // namespace korvel
