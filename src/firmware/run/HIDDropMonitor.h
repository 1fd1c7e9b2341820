#pragma once

#include <atomic>

namespace korvel {

// Set once when the HID link drops during an update or a recovery, read by the operation and by
// its copies on the thread pool. Each operation makes its own; a tripped monitor stays tripped.
class HIDDropMonitor {
public:
    void trip() { m_tripped.store(true, std::memory_order_release); }
    bool isTripped() const { return m_tripped.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_tripped { false };
};

class CancellationSource;

// The HID link dropped during a run. When the run is watching for drops, the line goes out, the
// monitor trips, the watch ends and the run's waits are cancelled: true. Otherwise nothing: false.
bool stopRunForHIDDrop(bool& watching, HIDDropMonitor& monitor, CancellationSource& cancel);

} // namespace korvel
