/*
 * Turns a HID drop into a single stop for each time the watch is armed.
 */
#include "firmware/run/HIDDropMonitor.h"

#include "core/Cancellation.h"
#include "core/Log.h"

namespace korvel {

bool stopRunForHIDDrop(bool& watching, HIDDropMonitor& monitor, CancellationSource& cancel)
{
    if (!watching)
        return false;
    log::tagged("FW", QStringLiteral("HID dropped during a FW update / recovery — stopping it"));
    // Tripped before the cancel, so that code the cancel wakes already finds the monitor tripped.
    monitor.trip();
    watching = false;
    cancel.cancel();
    return true;
}

} // namespace korvel
