#pragma once

#include <QString>

namespace korvel {

// Why writing an update's files onto the device volume stopped.
struct UpdateCopyError {
    enum class Code {
        cancelled, // the HID link dropped
        volumeGone, // the pinned volume is no longer mounted where it was
        fileError, // the file system refused (errorNumber)
        firmwareChanged, // the firmware file's bytes differ from the validated ones
    };

    Code code = Code::fileError;
    int errorNumber = 0;

    static UpdateCopyError of(Code code) { return { code, 0 }; }
    static UpdateCopyError file(int errorNumber) { return { Code::fileError, errorNumber }; }

    QString description() const;

    friend bool operator==(const UpdateCopyError&, const UpdateCopyError&) = default;
};

} // namespace korvel
