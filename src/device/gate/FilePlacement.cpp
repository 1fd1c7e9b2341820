#include "device/gate/FilePlacement.h"

#include "device/gate/DeviceFileNames.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace korvel {

namespace {

void setModificationTime(const QByteArray& path, const QDateTime& time)
{
    const qint64 ms = time.toMSecsSinceEpoch();
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = ms / 1000;
    times[1].tv_nsec = long(ms % 1000) * 1000000;
    if (times[1].tv_nsec < 0) {
        times[1].tv_sec -= 1;
        times[1].tv_nsec += 1000000000;
    }
    // A date that cannot be set leaves the file dated now; the file itself is fine.
    ::utimensat(AT_FDCWD, path.constData(), times, AT_SYMLINK_NOFOLLOW);
}

// rename() that never replaces: EEXIST when the name is taken.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without the flag: look first. Only this run writes new names here while the
    // storage is the computer's, so the window between the two steps is ours alone.
    struct stat st;
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace

std::expected<QString, int> placeFile(const QString& temp, const QString& destination, const FilePlacement& placement)
{
    const QByteArray from = QFile::encodeName(temp);
    if (placement.modificationTime)
        setModificationTime(from, *placement.modificationTime);
    if (placement.mode == FilePlacement::Mode::replace) {
        if (::rename(from.constData(), QFile::encodeName(destination).constData()) != 0)
            return std::unexpected(errno);
        return destination;
    }
    const QFileInfo info(destination);
    const QString folder = info.absolutePath();
    const QString extension = info.suffix();
    const QString base = info.completeBaseName();
    // A name that was free when looked up may be taken by the time the file gets there: then the
    // next free one. The bound only stops a folder that keeps refusing every name.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString name = DeviceFileNames::uniqueDestinationName(base, extension, folder);
        const QString target = folder + u'/' + name + u'.' + extension;
        const int error = renameNoReplace(from, QFile::encodeName(target));
        if (error == 0)
            return target;
        if (error != EEXIST)
            return std::unexpected(error);
    }
    return std::unexpected(EEXIST);
}

std::optional<QDateTime> existingModificationDate(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

} // namespace korvel
