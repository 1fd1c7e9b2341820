#pragma once

#include "core/Clock.h"

#include <chrono>

namespace korvel {

// How the simulated device behaves in a recovery. The status and the silence of the Cmd04 and
// Cmd0B replies are the device's per-command knobs (setReplyStatus, setDropReplies).
struct SimulatedRecoveryKnobs {
    // An older device: how long after Cmd04 its volume shows; never: it leaves HID and shows none.
    Nanos volumeAfter = std::chrono::seconds(3);
    bool volumeNever = false;
    // A dual-mode device: the USB link goes away before Cmd04 is answered.
    bool dropBeforeRecoveryReply = false;
    // A dual-mode device restarts right after answering Cmd0B and is back after rebootTakes.
    bool rebootAfterRecoveryEnd = false;
    Nanos rebootTakes = std::chrono::seconds(2);
};

} // namespace korvel
