#pragma once

#include <QString>

#include <optional>

namespace korvel {

// The current recovery data of the device, as the firmware service describes it.
struct MetadataInfo {
    qint64 id = 0; // names the file for the download
    QString deviceType;
    QString version;
    std::optional<QString> description;
    QString filename;
    QString createdAt; // as the server writes it

    friend bool operator==(const MetadataInfo&, const MetadataInfo&) = default;
};

} // namespace korvel
