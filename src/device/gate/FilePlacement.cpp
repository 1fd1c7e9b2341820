#include "device/gate/FilePlacement.h"

#include "core/Files.h"
#include "device/gate/DeviceFileNames.h"

#include <QFileInfo>

#include <cerrno>

namespace korvel {

std::expected<QString, std::error_code> placeFile(
    const QString& temp, const QString& destination, const FilePlacement& placement)
{
    // A date that cannot be set leaves the file dated now; the file itself is fine.
    if (placement.modificationTime)
        files::setModificationTime(temp, *placement.modificationTime);
    if (placement.mode == FilePlacement::Mode::replace) {
        if (const auto error = files::rename(temp, destination))
            return std::unexpected(error);
        return destination;
    }
    const QFileInfo info(destination);
    const QString folder = info.absolutePath();
    const QString extension = info.suffix();
    const QString base = info.completeBaseName();
    // A name that was free when looked up may be taken by the time the file gets there: then the
    // next free one. The bound only stops a folder that keeps refusing every name.
    const std::error_code taken(EEXIST, std::generic_category());
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString name = DeviceFileNames::uniqueDestinationName(base, extension, folder);
        const QString target = folder + u'/' + name + u'.' + extension;
        // Where the file system cannot refuse a taken name itself, looking first is enough: only
        // this run writes new names here while the storage is the computer's.
        const std::error_code error = files::renameNoReplaceLooking(temp, target);
        if (!error)
            return target;
        if (error != taken)
            return std::unexpected(error);
    }
    return std::unexpected(taken);
}

std::optional<QDateTime> existingModificationDate(const QString& path)
{
    const auto status = files::status(path);
    if (!status)
        return std::nullopt;
    return status->modified;
}

} // namespace korvel
