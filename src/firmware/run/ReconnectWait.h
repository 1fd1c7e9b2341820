#pragma once

#include "core/Clock.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace korvel {

class HIDDeviceManager;

// The wait for a device that restarts after a firmware update: it is back once the HID link is
// connected and reports a firmware version that is not empty. It is looked for at once and after
// each 0.8 s sleep on the application clock; the wait gives up after the 225th sleep (180 s). No
// cancellation ends it early. GUI thread.
class ReconnectWait {
public:
    static constexpr Nanos pollInterval = std::chrono::milliseconds(800);
    static constexpr int sleepLimit = 225;

    // Called after each sleep with the number of sleeps made so far (1 to 225) and whether that
    // sleep ended the wait.
    using AfterSleep = std::function<void(int sleeps, bool timedOut)>;

    // The version the device reports once it is back; none when it did not come back in time.
    static QCoro::Task<std::optional<QString>> run(QPointer<HIDDeviceManager> hid, AfterSleep afterSleep = {});
    // The version of a device that is back now, none otherwise.
    static std::optional<QString> deviceBack(const HIDDeviceManager* hid);
};

} // namespace korvel
