#pragma once

#include <QString>

#include <optional>

namespace korvel {

// The latest firmware that the firmware service offers for the device.
struct FirmwareInfo {
    qint64 id = 0; // names the file for the download
    QString version;
    std::optional<QString> filename;
    std::optional<QString> description;
    std::optional<QString> checksum; // byte sum of the file, hexadecimal

    friend bool operator==(const FirmwareInfo&, const FirmwareInfo&) = default;
};

} // namespace korvel
