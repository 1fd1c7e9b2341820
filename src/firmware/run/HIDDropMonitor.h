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

} // namespace korvel
