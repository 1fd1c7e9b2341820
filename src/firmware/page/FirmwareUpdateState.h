#pragma once

#include "firmware/FirmwareInfo.h"

#include <QString>

#include <optional>

namespace korvel {

// The outcome of a firmware check or update that the Device page shows in a dialog.
struct FirmwareUpdateState {
    enum class Kind {
        updateAvailable, // info
        validationFailed, // text
        error, // text
        dualModeSuccess, // text: the version (the notice "Firmware updated to …", either generation)
        dualModeFailed, // text
        upToDate,
        updateSuccess, // an older device asked to tap its screen
        updateFailed,
    };

    Kind kind = Kind::upToDate;
    QString text;
    std::optional<FirmwareInfo> info;

    static FirmwareUpdateState of(Kind kind, QString text = {}) { return { kind, std::move(text), std::nullopt }; }
    static FirmwareUpdateState available(FirmwareInfo info) { return { Kind::updateAvailable, {}, std::move(info) }; }

    friend bool operator==(const FirmwareUpdateState&, const FirmwareUpdateState&) = default;
};

} // namespace korvel
