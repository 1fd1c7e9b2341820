#include "device/gate/InPlaceWrite.h"

#include "device/gate/TemporarySibling.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace korvel {

std::expected<QString, int> writeFileInPlace(
    const QString& destination, const FilePlacement& placement, const std::function<int(int fd)>& writeBody)
{
    const QFileInfo info(destination);
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = QFile::encodeName(info.absolutePath() + u'/'
            + TemporarySibling::name(info.fileName(), QRandomGenerator::global()->generate64()));
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return std::unexpected(errno);

    int error = writeBody(fd);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno ? errno : EIO;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    std::expected<QString, int> placed = std::unexpected(error);
    if (error == 0)
        placed = placeFile(QFile::decodeName(temp), info.absoluteFilePath(), placement);
    if (!placed) {
        ::unlink(temp.constData());
        return placed;
    }
    // Makes the new name itself durable; a folder that cannot be flushed changes nothing above.
    if (const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return placed;
}

} // namespace korvel
