/*
 * Polls the HID link for a non-empty firmware version, sleeping between looks, until a fixed
 * number of sleeps is used up.
 */
#include "firmware/run/ReconnectWait.h"

#include "core/Sleep.h"
#include "device/hid/HIDDeviceManager.h"

namespace korvel {

std::optional<QString> ReconnectWait::deviceBack(const HIDDeviceManager* hid)
{
    if (!hid || !hid->isConnected())
        return std::nullopt;
    const auto version = hid->firmwareVersion();
    if (!version || version->isEmpty())
        return std::nullopt;
    return version;
}

QCoro::Task<std::optional<QString>> ReconnectWait::run(QPointer<HIDDeviceManager> hid, AfterSleep afterSleep)
{
    if (auto version = deviceBack(hid))
        co_return version;
    for (int sleeps = 1;; ++sleeps) {
        co_await sleepFor(pollInterval);
        const bool timedOut = sleeps == sleepLimit;
        if (afterSleep)
            afterSleep(sleeps, timedOut);
        // The limit is tested before the next look, so a device that returns during the last sleep
        // still counts as timed out.
        if (timedOut)
            co_return std::nullopt;
        if (auto version = deviceBack(hid))
            co_return version;
    }
}

} // namespace korvel
