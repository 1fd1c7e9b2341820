#pragma once

#include "core/Files.h"

#include <QDateTime>
#include <QString>

namespace korvel {

// File names on the device's FAT volume.
class DeviceFileNames {
public:
    // The longest base name that still leaves room for "-NNN.jpg" within FAT's 255 UTF-16 units.
    static constexpr qsizetype maxBaseLength = 255 - 8;

    // `base` itself when no entry of `folder` is named base.extension, otherwise the first of
    // base-1, base-2, … that is free. FAT compares names without regard to case, and so does this:
    // "img_1.JPG" takes the name IMG_1.jpg. Reserves nothing.
    static QString uniqueDestinationName(const QString& base, const QString& extension, const QString& folder);
    // As above, for an open folder.
    static QString uniqueDestinationName(const QString& base, const QString& extension, const files::Handle& folder);

    // A base name for the device made from a name that came from outside (a picked or dropped
    // file's name without its extension): only its last path component, FAT's reserved characters
    // and control characters turned into "_", trailing dots and blanks dropped, cut to
    // maxBaseLength. A name with nothing left, "." or "..", becomes "IMG_" and the time `now`.
    static QString fatSafeBaseName(const QString& outsideName, const QDateTime& now = QDateTime::currentDateTime());
};

} // namespace korvel
