#pragma once

#include <QString>

namespace korvel {

// Why an erase of the device volume failed. The description is what the Device page shows.
struct FormatError {
    enum class Code {
        commandFailed, // the storage service refused a step; `message` holds its own words
        noDevice, // no mounted volume to erase
        diskInfoFailed, // the disk under the volume could not be determined
        remountFailed, // erased, but the new volume did not show up in time
        notDeviceDisk, // the disk under the volume is not the device's: never erased
        alreadyRunning, // another erase is still running
    };

    Code code = Code::commandFailed;
    QString message; // commandFailed only, trimmed

    static FormatError commandFailed(const QString& message) { return { Code::commandFailed, message.trimmed() }; }
    static FormatError of(Code code) { return { code, {} }; }

    QString description() const;

    friend bool operator==(const FormatError&, const FormatError&) = default;
};

} // namespace korvel
