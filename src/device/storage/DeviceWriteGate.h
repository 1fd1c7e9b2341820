#pragma once

#include "core/Clock.h"
#include "device/gate/WriteGate.h"
#include "device/storage/SleepInhibitor.h"

#include <cstdint>
#include <mutex>
#include <shared_mutex>

namespace korvel {

// The application's one write gate. A dual-mode device and the computer take turns owning the
// volume; the storage coordinator closes the gate whenever the device owns it and, before handing
// it back, reads here whether writes are under way (an admitted write runs to its end even if the
// gate closes meanwhile), when the last one ended and whether an import still runs. Safe for any
// thread.
class DeviceWriteGate final : public WriteGate {
public:
    // The import's idle inhibitor goes to inhibitor.
    explicit DeviceWriteGate(SleepInhibitor& inhibitor);
    DeviceWriteGate(const DeviceWriteGate&) = delete;
    DeviceWriteGate& operator=(const DeviceWriteGate&) = delete;

    // Set only by the storage coordinator. Closed, no write starts. writesMayLand: writes already
    // under way still land (a hand-back that waits for them before the device takes the volume);
    // otherwise the device owns the volume from now on and their landing steps are refused. Waits
    // for a landing step under way.
    void setClosed(bool closed, bool writesMayLand = false);
    // Set by the media pages around an import; keeps the computer from idle sleep meanwhile. The
    // flag changes at once; the system's inhibitor is asked for or given back after it, with the
    // lock released.
    void setImporting(bool importing);

    bool isClosed() const;
    bool importing() const;
    std::int64_t inFlight() const;
    // Monotonic time (Clock::now()) at which the last gated operation ended; Nanos::min() before
    // the first one.
    Nanos lastWriteEnd() const;

protected:
    bool enter() override;
    void leave() override;
    bool beginLanding() override;
    void endLanding() override;

private:
    // Held shared by each landing step, exclusively while the storage is handed over.
    std::shared_mutex m_landing;
    bool m_handedOver = false; // under m_landing
    mutable std::mutex m_lock;
    bool m_closed = false;
    std::int64_t m_inFlight = 0;
    Nanos m_lastWriteEnd = Nanos::min();
    bool m_importing = false;
    SleepInhibitor::Id m_sleepAssertion = 0;
    // Counts changes of m_importing: an assertion whose answer arrives after a later change is
    // given back instead of kept.
    std::uint64_t m_importingGeneration = 0;
    SleepInhibitor& m_inhibitor;
};

} // namespace korvel
