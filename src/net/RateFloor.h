#pragma once

#include "core/Clock.h"

#include <QtGlobal>

#include <functional>
#include <memory>

namespace korvel {

// Calls onSlow once when a transfer brings fewer than `minBytes` within one `window` on the
// application clock, counted window by window from its start. A server that sends a byte now and
// then keeps an idle limit quiet for hours; this ends it, while a slow but honest link goes on.
// `received` gives the bytes so far and is read on the GUI thread (a worker keeps it in an atomic).
// Made, stopped and destroyed on the GUI thread.
class RateFloor {
public:
    struct Limits {
        Nanos window;
        qint64 minBytes = 0;
    };

    RateFloor(Limits limits, std::function<qint64()> received, std::function<void()> onSlow,
        Clock& clock = Clock::instance());
    ~RateFloor();
    RateFloor(const RateFloor&) = delete;
    RateFloor& operator=(const RateFloor&) = delete;

    // No call of onSlow from now on.
    void stop();
    bool fired() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace korvel
