#include "device/gate/FilePlacement.h"

#include "core/Files.h"
#include "device/gate/DeviceFileNames.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace korvel {

std::expected<QString, std::error_code> placeFile(
    const QString& temp, const QString& destination, const FilePlacement& placement)
{
    const QFileInfo info(destination);
    const auto folder = files::openFolder(info.absolutePath());
    if (!folder)
        return std::unexpected(folder.error());
    const auto placed = placeFileAt(*folder, QFileInfo(temp).fileName(), info.fileName(), placement);
    if (!placed)
        return std::unexpected(placed.error());
    if (placement.mode == FilePlacement::Mode::replace)
        return destination;
    return info.absolutePath() + u'/' + *placed;
}

std::expected<QString, std::error_code> placeFileAt(
    const files::Handle& folder, const QString& temp, const QString& destination, const FilePlacement& placement)
{
    const QByteArray tempName = QFile::encodeName(temp);
    // A date that cannot be set leaves the file dated now; the file itself is fine.
    if (placement.modificationTime)
        files::setModificationTimeAt(folder, tempName, *placement.modificationTime);
    if (placement.mode == FilePlacement::Mode::replace) {
        if (const auto error = files::renameAt(folder, tempName, QFile::encodeName(destination)))
            return std::unexpected(error);
        return destination;
    }
    const QFileInfo info(destination);
    const QString extension = info.suffix();
    const QString base = info.completeBaseName();
    // A name that was free when looked up may be taken by the time the file gets there: then the
    // next free one. The bound only stops a folder that keeps refusing every name.
    const std::error_code taken(EEXIST, std::generic_category());
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString name = DeviceFileNames::uniqueDestinationName(base, extension, folder) + u'.' + extension;
        // Where the file system cannot refuse a taken name itself, looking first is enough: only
        // this run writes new names here while the storage is the computer's.
        const std::error_code error = files::renameNoReplaceAt(folder, tempName, QFile::encodeName(name));
        if (!error)
            return name;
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
