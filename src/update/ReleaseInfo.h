#pragma once

#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>

namespace korvel {

// The update service's answer about the current release of the application.
struct ReleaseInfo {
    QString version;
    std::optional<QString> releaseNotes;
    std::optional<bool> forceUpdate;
    std::optional<QString> minimumVersion;

    // Reads the JSON object strictly: "version" must be a string; "release_notes",
    // "force_update" and "minimum_version" may be missing or null, but a value of another type
    // fails the whole answer. The error tells what was found.
    static std::expected<ReleaseInfo, QString> decode(const QByteArray& body);

    // The version the server forces: the minimum version when one is given, else the release's
    // own, and only when forceUpdate is true.
    std::optional<QString> forcedVersion() const;

    friend bool operator==(const ReleaseInfo&, const ReleaseInfo&) = default;
};

} // namespace korvel
