/*
 * Turns conversion failures into text and unpacks the AVI writer's error into the conversion's own
 * variant.
 */
#include "media/video/VideoConversionError.h"

#include <QCoreApplication>

namespace korvel {

QString VideoConversionError::description() const
{
    switch (code) {
    case Code::failed:
        return message;
    case Code::noVideoTrack:
        return QCoreApplication::translate("VideoConversionError", "The selected file has no video track.");
    case Code::setupFailed:
        return QCoreApplication::translate("VideoConversionError", "Could not initialise the video converter.");
    }
    return message;
}

ConvertError::ConvertError(const AVIWriteError& error)
    : m_error(WriteGate::Closed {})
{
    // The closed gate set above stays when the writer's error holds neither a layout nor a file
    // error.
    if (const auto* layout = error.layout())
        m_error = *layout;
    else if (const auto* file = error.file())
        m_error = *file;
}

} // namespace korvel
