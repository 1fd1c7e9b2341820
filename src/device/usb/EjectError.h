#pragma once

#include <QString>

namespace korvel {

// Why the device's volume could not be ejected. Only ever logged: the device may still finish
// its work without the eject.
struct EjectError {
    enum class Code {
        commandFailed, // the storage service refused a step; `message` holds its own words
        noDevice, // no device volume is mounted there
        diskInfoFailed, // the disk under the volume could not be determined
        notDeviceDisk, // the disk under the volume is not the device's: never ejected
    };

    Code code = Code::commandFailed;
    QString message; // commandFailed only

    static EjectError commandFailed(const QString& message) { return { Code::commandFailed, message.trimmed() }; }
    static EjectError of(Code code) { return { code, {} }; }

    QString description() const;

    friend bool operator==(const EjectError&, const EjectError&) = default;
};

} // namespace korvel
