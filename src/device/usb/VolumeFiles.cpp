#include "device/usb/VolumeFiles.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace korvel {

int VolumeFiles::probeDirectory(const QString& path)
{
    DIR* dir = ::opendir(QFile::encodeName(path).constData());
    if (!dir)
        return errno;
    ::closedir(dir);
    return 0;
}

int VolumeFiles::createEmptyFileIfMissing(const QString& folder, const QString& name)
{
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name);
    // O_EXCL: an existing file (or a link planted in its place) is left alone.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return errno == EEXIST ? 0 : errno;
    ::close(fd);
    return 0;
}

} // namespace korvel
