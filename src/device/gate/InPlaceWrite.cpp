#include "device/gate/InPlaceWrite.h"

#include "core/Files.h"
#include "device/gate/TemporarySibling.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

namespace korvel {

std::expected<QString, std::error_code> writeFileInPlace(
    const QString& destination, const FilePlacement& placement, const std::function<std::error_code(int fd)>& writeBody)
{
    const QFileInfo info(destination);
    QString temp;
    files::Result<files::Handle> file = std::unexpected(std::error_code());
    for (int attempt = 0; attempt < 16 && !file; ++attempt) {
        temp = info.absolutePath() + u'/'
            + TemporarySibling::name(info.fileName(), QRandomGenerator::global()->generate64());
        file = files::open(temp, { .access = files::Access::write, .create = files::Create::exclusive });
        if (!file && file.error() != std::errc::file_exists)
            break;
    }
    if (!file)
        return std::unexpected(file.error());

    std::error_code error = writeBody(file->get());
    if (!error)
        error = files::flush(file->get());
    if (const auto closed = file->close(); closed && !error)
        error = closed;
    std::expected<QString, std::error_code> placed = std::unexpected(error);
    if (!error)
        placed = placeFile(temp, info.absoluteFilePath(), placement);
    if (!placed) {
        files::remove(temp);
        return placed;
    }
    // Makes the new name itself durable; a folder that cannot be flushed changes nothing above.
    files::flushFolder(info.absolutePath());
    return placed;
}

} // namespace korvel
