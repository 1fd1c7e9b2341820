/*
 * Looks up the text after a name's last dot, lower-cased, in one list built on first use, so
 * "a.b.MOV" is a video and a file just called "mov" is not.
 */
#include "media/library/MediaFileKinds.h"

#include <QFileInfo>

namespace korvel {

const QStringList& MediaFileKinds::videoExtensions()
{
    static const QStringList extensions { QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("avi"),
        QStringLiteral("mkv"), QStringLiteral("m4v"), QStringLiteral("wmv") };
    return extensions;
}

bool MediaFileKinds::isVideoPath(const QString& path)
{
    return videoExtensions().contains(QFileInfo(path).suffix().toLower());
}

} // namespace korvel
