#pragma once

#include "core/Clock.h"
#include "device/storage/SleepInhibitor.h"

#include <QString>

#include <cstdint>
#include <expected>
#include <functional>
#include <mutex>
#include <type_traits>

namespace korvel {

// The one gate that every media write, rename and delete on the device volume passes. A
// dual-mode device and the computer take turns owning the volume; the storage coordinator closes
// the gate whenever the device owns it and, before handing it back, reads here whether writes
// are under way, when the last one ended and whether an import still runs. Safe for any thread.
class DeviceWriteGate {
public:
    // The refusal of a write while the gate is closed.
    struct Closed {
        QString description() const;
        friend bool operator==(Closed, Closed) { return true; }
    };

    // A separate gate (tests) whose import inhibitor goes to the given inhibitor.
    explicit DeviceWriteGate(SleepInhibitor& inhibitor);
    DeviceWriteGate(const DeviceWriteGate&) = delete;
    DeviceWriteGate& operator=(const DeviceWriteGate&) = delete;

    // Set only by the storage coordinator.
    void setClosed(bool closed);
    // Set by the media pages around an import; keeps the computer from idle sleep meanwhile. The
    // flag changes at once; the system's inhibitor is asked for or given back after it, with the
    // lock released.
    void setImporting(bool importing);

    // Runs operation unless the gate is closed. Once it has started it runs to its end even if
    // the gate closes meanwhile; the coordinator waits for it through inFlight().
    template <typename F> auto performWrite(F&& operation) -> std::expected<std::invoke_result_t<F&>, Closed>
    {
        using R = std::invoke_result_t<F&>;
        static_assert(!std::is_reference_v<R>, "return a value from a gated write");
        if (!enter()) {
            logRefusal();
            return std::unexpected(Closed {});
        }
        struct Exit {
            DeviceWriteGate* gate;
            ~Exit() { gate->leave(); }
        } exit { this };
        if constexpr (std::is_void_v<R>) {
            std::invoke(operation);
            return {};
        } else {
            return std::invoke(operation);
        }
    }

    bool isClosed() const;
    bool importing() const;
    std::int64_t inFlight() const;
    // Monotonic time (Clock::now()) at which the last gated operation ended; Nanos::min() before
    // the first one.
    Nanos lastWriteEnd() const;

private:
    bool enter();
    void leave();
    static void logRefusal();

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
