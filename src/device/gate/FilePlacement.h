#pragma once

#include "core/Files.h"

#include <QDateTime>
#include <QString>

#include <expected>
#include <optional>
#include <system_error>

namespace korvel {

// How a finished file, written under a hidden temporary name beside its destination, takes its
// place on the device volume.
struct FilePlacement {
    enum class Mode {
        // Over the destination: a re-edit replaces its own file only once the new one is complete.
        replace,
        // Under the destination's name or, when that is taken, the next free one (DeviceFileNames):
        // a new file never replaces an existing one, even one that appeared while it was written.
        newName,
    };
    Mode mode = Mode::replace;
    // Put on the temporary file before it takes its place, so that a re-edited file keeps the
    // date of the file it replaces (and with it its place in the newest-first listing).
    std::optional<QDateTime> modificationTime;

    static FilePlacement replacing(std::optional<QDateTime> modificationTime = std::nullopt)
    {
        return { Mode::replace, std::move(modificationTime) };
    }
    static FilePlacement asNewFile() { return { Mode::newName, std::nullopt }; }
};

// Moves the finished temporary file `temp` into place as `placement` says, starting from the name
// of `destination`. Returns the path the file now has, or the system's error; on failure the
// temporary file is still there for the caller to remove. Call inside the write's gate bracket.
std::expected<QString, std::error_code> placeFile(
    const QString& temp, const QString& destination, const FilePlacement& placement);
// As placeFile, inside the open folder that holds both names (no link is followed); returns the
// name the file now has.
std::expected<QString, std::error_code> placeFileAt(
    const files::Handle& folder, const QString& temp, const QString& destination, const FilePlacement& placement);

// The modification time of the file at `path`, none when there is none or it cannot be read.
std::optional<QDateTime> existingModificationDate(const QString& path);

} // namespace korvel
