/*
 * Turns each login item error code into one English sentence.
 */
#include "core/LoginItemService.h"

namespace korvel {

QString LoginItemError::description() const
{
    switch (code) {
    case Code::executableUnknown:
        return QStringLiteral("The program's location is unknown.");
    case Code::writeFailed:
        return QStringLiteral("The autostart entry could not be written.");
    case Code::removeFailed:
        return QStringLiteral("The autostart entry could not be removed.");
    }
    // Without a default label, a compiler can warn of a missing case.
    return {};
}

} // namespace korvel
