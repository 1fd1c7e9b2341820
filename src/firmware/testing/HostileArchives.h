#pragma once

#include "archive/UnzipArchive.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace korvel::fixtures {

// Archives that try to write outside the folder they are unpacked into, or to unpack far more
// than they hold.
enum class HostileArchive {
    parentPath, // "../" names
    absolutePath, // a name inside escapeTarget, written as an absolute path
    symlink, // a link to escapeTarget, then a file through it
    hardlink, // a hard link to a file in escapeTarget (a tar: zip has no hard links)
    device, // a character device
    sizeBomb, // one file of zeros one byte over limits.maxTotalBytes
    countBomb, // limits.maxEntries + 1 small files
};

QList<HostileArchive> allHostileArchives();
QString hostileArchiveName(HostileArchive kind);

// Each archive also holds an ordinary file first, so a bad extractor visibly goes on writing.
QByteArray hostileArchive(HostileArchive kind, const QString& escapeTarget, const UnzipLimits& limits = {});

} // namespace korvel::fixtures
