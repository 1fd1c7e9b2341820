/*
 * Turns an error code into translated text for the user: emptyRegion has its own message, the
 * other codes share one.
 */
#include "media/image/PictureDecodeError.h"

#include <QCoreApplication>

namespace korvel {

QString PictureDecodeError::description() const
{
    if (code == Code::emptyRegion)
        return QCoreApplication::translate("PictureDecodeError", "Could not render the cropped image.");
    return QCoreApplication::translate("PictureDecodeError", "Could not open the selected image.");
}

} // namespace korvel
