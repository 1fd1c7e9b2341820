#pragma once

#include "net/TransportError.h"

#include <QString>

namespace korvel {

// How a device-information upload failed: the server's answer was no success (its text is not
// used), or no answer came at all (the network layer's own error, unchanged).
struct DeviceUploadError {
    enum class Code {
        badServerResponse,
        transportFailure,
    };

    Code code = Code::badServerResponse;
    QString message; // transportFailure only

    static DeviceUploadError badServerResponse() { return { Code::badServerResponse, {} }; }
    static DeviceUploadError transportFailure(const TransportError& error)
    {
        return { Code::transportFailure, error.message };
    }

    QString description() const;

    friend bool operator==(const DeviceUploadError&, const DeviceUploadError&) = default;
};

} // namespace korvel
