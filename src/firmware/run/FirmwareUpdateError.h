#pragma once

#include "firmware/run/PreparedFirmwareUpdate.h"
#include "firmware/run/RunError.h"

#include <QString>

namespace korvel {

enum class FirmwareUpdateErrorCode {
    failed, // the download, the language pack or a missing service
    validationFailed, // the firmware or the language pack failed its checks
    deviceFailed, // the dual-mode device's half went wrong
    otaFailed, // the older device's half went wrong
    hidDropped, // the HID link dropped while the run still needed it (U1)
    abandoned, // the run was let go of before it ended
};

// Why a firmware update did not bring the device to the new firmware. message is the text the
// user sees (empty for otaFailed and abandoned).
using FirmwareUpdateError = RunError<FirmwareUpdateErrorCode>;

// An update that went through: the path it took and the version the device reports now.
// awaitsTap: an older device is back on HID without the run having seen it take the new firmware;
// it may still wait for a tap on its screen to flash it.
struct FirmwareUpdateSuccess {
    PreparedFirmwareUpdate::Path path = PreparedFirmwareUpdate::Path::dualMode;
    QString version;
    bool awaitsTap = false;

    friend bool operator==(const FirmwareUpdateSuccess&, const FirmwareUpdateSuccess&) = default;
};

} // namespace korvel
