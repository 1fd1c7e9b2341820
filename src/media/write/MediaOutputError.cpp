/*
 * Gives each failure its user-facing text, borrowed from the picture decoder or the write gate,
 * translated here, or carried by the error itself.
 */
#include "media/write/MediaOutputError.h"

#include "device/gate/WriteGate.h"
#include "media/image/PictureDecodeError.h"

#include <QCoreApplication>

namespace korvel {

QString MediaOutputError::description() const
{
    switch (code) {
    case Code::renderFailed:
        // Worded as the picture decoder words its failures, and translated once with them.
        return PictureDecodeError::emptyRegion().description();
    case Code::storageClosed:
        return WriteGate::Closed {}.description();
    case Code::writeFailed:
    case Code::noSpace:
        return message;
    case Code::openFailed:
        return PictureDecodeError::unreadable().description();
    case Code::noVideoFrame:
        return QCoreApplication::translate("MediaBrowserView", "Could not extract a frame from the video.");
    }
    // Reached only by a value outside the enumeration, since each named code returns above.
    return message;
}

} // namespace korvel
