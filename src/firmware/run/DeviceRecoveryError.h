#pragma once

#include <QString>

namespace korvel {

// Why a recovery of the device did not go through. message is the text the user sees.
struct DeviceRecoveryError {
    enum class Code {
        beforeDevice, // what the recovery needs could not be had; the device was not touched
        failed, // the device's part went wrong
        hidDropped, // the HID link dropped while the run still needed it (R1)
        abandoned, // the run was let go of before it ended
    };

    Code code = Code::failed;
    QString message;

    static DeviceRecoveryError of(Code code, QString message = {}) { return { code, std::move(message) }; }

    QString description() const { return message; }

    friend bool operator==(const DeviceRecoveryError&, const DeviceRecoveryError&) = default;
};

} // namespace korvel
