/*
 * Deletes what a prepared language pack left on disk, the archive and then the unpacked folder,
 * without reporting any deletion that fails.
 */
#include "firmware/PreparedLanguagePack.h"

#include <QFile>

#include <filesystem>

namespace korvel {

void PreparedLanguagePack::cleanup() const
{
    // Passing an error code selects the overloads that do not throw on file system errors; its
    // value is never read, so a missing file passes silently.
    std::error_code ignored;
    if (zipPath && !zipPath->isEmpty())
        std::filesystem::remove(QFile::encodeName(*zipPath).toStdString(), ignored);
    if (!directory.isEmpty())
        std::filesystem::remove_all(QFile::encodeName(directory).toStdString(), ignored);
}

} // namespace korvel
