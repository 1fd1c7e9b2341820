/*
 * Turns an error code into readable text: three codes have fixed translated sentences,
 * storageClosed borrows the write gate's own description, and writeFailed passes on the message
 * the error carries.
 */
#include "media/library/MediaOutputError.h"

#include "device/gate/WriteGate.h"

#include <QCoreApplication>

namespace korvel {

QString MediaOutputError::description() const
{
    switch (code) {
    case Code::renderFailed:
        return QCoreApplication::translate("MediaBrowserView", "Could not render the cropped image.");
    case Code::storageClosed:
        return WriteGate::Closed {}.description();
    case Code::writeFailed:
        return message;
    case Code::openFailed:
        return QCoreApplication::translate("MediaBrowserView", "Could not open the selected image.");
    case Code::noVideoFrame:
        return QCoreApplication::translate("MediaBrowserView", "Could not extract a frame from the video.");
    }
    // A value that matches no case falls back to the carried message.
    return message;
}

} // namespace korvel
