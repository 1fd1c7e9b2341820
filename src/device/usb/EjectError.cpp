/*
 * Turns an eject failure into one sentence for the log.
 */
#include "device/usb/EjectError.h"

namespace korvel {

QString EjectError::description() const
{
    switch (code) {
    case Code::commandFailed:
        // commandFailed() trims its message, so a blank one also gets the general sentence.
        return message.isEmpty() ? QStringLiteral("The eject command failed.") : message;
    case Code::noDevice:
        return QStringLiteral("No device volume is mounted there.");
    case Code::diskInfoFailed:
        return QStringLiteral("Could not read disk information.");
    case Code::notDeviceDisk:
        return QStringLiteral("The disk is not the device's storage; it was not ejected.");
    }
    return {};
}

} // namespace korvel
