#pragma once

#include "firmware/run/RunError.h"

namespace korvel {

enum class DeviceRecoveryErrorCode {
    beforeDevice, // what the recovery needs could not be had; the device was not touched
    failed, // the device's part went wrong
    hidDropped, // the HID link dropped while the run still needed it (R1)
    abandoned, // the run was let go of before it ended
};

// Why a recovery of the device did not go through. message is the text the user sees.
using DeviceRecoveryError = RunError<DeviceRecoveryErrorCode>;

} // namespace korvel
