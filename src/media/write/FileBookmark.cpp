/*
 * Turns a path into the UTF-8 bytes of its canonical form and back again, asking the disk both
 * ways, so a bookmark yields a path only while something exists there.
 */
#include "media/write/FileBookmark.h"

#include <QFileInfo>

namespace korvel {

std::optional<QByteArray> FileBookmark::make(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    return canonical.toUtf8();
}

std::optional<QString> FileBookmark::resolve(const QByteArray& bookmark)
{
    const QString path = QString::fromUtf8(bookmark);
    // Relative bytes are refused, as they would be looked up from the process's working directory.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute() || !QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

bool FileBookmark::startAccessing(const QString& path)
{
    return QFileInfo(path).isReadable();
}

} // namespace korvel
