#include "media/video/VideoConversionError.h"

#include <QCoreApplication>

namespace korvel {

QString VideoConversionError::description() const
{
    switch (kind) {
    case Kind::failed:
        return message;
    case Kind::noVideoTrack:
        return QCoreApplication::translate("VideoConversionError", "The selected file has no video track.");
    case Kind::setupFailed:
        return QCoreApplication::translate("VideoConversionError", "Could not initialise the video converter.");
    }
    return message;
}

QString describe(const ConvertError& error)
{
    return std::visit([](const auto& e) { return e.description(); }, error);
}

} // namespace korvel
