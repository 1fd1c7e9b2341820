#include "device/usb/VolumeFiles.h"

#include "core/Files.h"

namespace korvel {

int VolumeFiles::probeDirectory(const QString& path)
{
    const auto listing = files::openFolder(path);
    return listing ? 0 : listing.error().value();
}

int VolumeFiles::createEmptyFileIfMissing(const QString& folder, const QString& name)
{
    // Exclusive and without links: an existing file (or a link planted in its place) is left alone.
    const auto made = files::open(folder + QLatin1Char('/') + name, files::OpenMode::newFile(0644));
    if (!made)
        return made.error() == std::errc::file_exists ? 0 : made.error().value();
    return 0;
}

} // namespace korvel
