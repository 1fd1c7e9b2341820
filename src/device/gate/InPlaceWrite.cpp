/*
 * Writes a new file beside its destination under a temporary name, then moves it into place, so a
 * partly written file never appears under the final name. The body is written, flushed and closed
 * before the gate is asked to land it. An error in those steps removes the temporary file and
 * leaves the destination untouched.
 */
#include "device/gate/InPlaceWrite.h"

#include "core/Files.h"
#include "device/gate/TemporarySibling.h"
#include "device/gate/WriteGate.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

namespace korvel {

std::expected<QString, std::error_code> writeFileInPlace(const QString& destination, const FilePlacement& placement,
    const std::function<std::error_code(int fd)>& writeBody, WriteGate& gate)
{
    const QFileInfo info(destination);
    const QString folderPath = info.absolutePath();
    // The open handle serves every later step, so they all act on this same folder even if its
    // path changes meanwhile.
    const auto folder = files::openFolder(folderPath, files::Links::refuse);
    if (!folder)
        return std::unexpected(folder.error());
    QString temp;
    // Starts out as an error so that the loop is entered.
    files::Result<files::Handle> file = std::unexpected(std::error_code());
    for (int attempt = 0; attempt < 16 && !file; ++attempt) {
        temp = TemporarySibling::name(info.fileName(), QRandomGenerator::global()->generate64());
        file = files::openAt(*folder, QFile::encodeName(temp),
            { .access = files::Access::write, .create = files::Create::exclusive, .links = files::Links::refuse });
        // Only a name collision is worth another random name; other errors would just repeat.
        if (!file && file.error() != std::errc::file_exists)
            break;
    }
    if (!file)
        return std::unexpected(file.error());

    std::error_code error = writeBody(file->get());
    // Flushed before the move, so that the final name does not refer to data still waiting to be
    // written.
    if (!error)
        error = files::flush(file->get());
    // Closing can report a late write error. It runs in any case, but an earlier error is the one
    // kept.
    if (const auto closed = file->close(); closed && !error)
        error = closed;
    if (error) {
        files::removeAt(*folder, QFile::encodeName(temp));
        return std::unexpected(error);
    }
    // The result has two layers: an empty outer one is reported as ENODEV, the inner one carries
    // the placement's own error.
    const auto landed = gate.land([&] { return placeFileAt(*folder, temp, info.fileName(), placement); });
    if (!landed)
        return std::unexpected(std::error_code(ENODEV, std::generic_category()));
    if (!*landed) {
        files::removeAt(*folder, QFile::encodeName(temp));
        return std::unexpected(landed->error());
    }
    // Makes the new name itself durable; a folder that cannot be flushed changes nothing above.
    files::flush(folder->get());
    // Uses the name actually given, which in newName mode may be IMG_1-1.jpg instead of IMG_1.jpg.
    return folderPath + u'/' + **landed;
}

} // namespace korvel
