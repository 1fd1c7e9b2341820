/*
 * Asks statvfs() for the fragment size and the fragments free to unprivileged users, leaving the
 * multiplication to the caller.
 */
#include "platform/linux/LinuxVolumeBlocks.h"

#include <QFile>

#include <sys/statvfs.h>

namespace korvel {

std::optional<VolumeBlocks> readVolumeBlocks(const QString& path)
{
    struct statvfs stats { };
    if (::statvfs(QFile::encodeName(path).constData(), &stats) != 0)
        return std::nullopt;
    return VolumeBlocks { stats.f_frsize, stats.f_bavail };
}

} // namespace korvel
