#pragma once

#include <QString>
#include <QStringList>

namespace korvel {

// Which of the media pages' files are videos: those whose lower-cased file-name extension is one
// of videoExtensions(); anything else is treated as a picture.
struct MediaFileKinds {
    static const QStringList& videoExtensions();
    static bool isVideoPath(const QString& path);
};

} // namespace korvel
