/*
 * Turns the update service's JSON body into a ReleaseInfo and derives from it the version to
 * force, if there is one.
 */
#include "update/ReleaseInfo.h"

#include "net/JSONRecord.h"

namespace korvel {

std::expected<ReleaseInfo, QString> ReleaseInfo::decode(const QByteArray& body)
{
    const auto record = JSONRecord::parse(body);
    if (!record)
        return std::unexpected(record.error());
    ReleaseInfo info {
        .version = record->string(QStringLiteral("version")),
        .releaseNotes = record->optionalString(QStringLiteral("release_notes")),
        .forceUpdate = record->optionalBoolean(QStringLiteral("force_update")),
        .minimumVersion = record->optionalString(QStringLiteral("minimum_version")),
    };
    // The field reads above return plain values, so a missing or mistyped field shows up only
    // here; info must not leave the function before this test.
    if (!record->ok())
        return std::unexpected(record->failure());
    return info;
}

std::optional<QString> ReleaseInfo::forcedVersion() const
{
    // A missing flag counts as false, so a minimum version alone forces nothing.
    if (!forceUpdate.value_or(false))
        return std::nullopt;
    return minimumVersion ? minimumVersion : std::optional<QString>(version);
}

} // namespace korvel
