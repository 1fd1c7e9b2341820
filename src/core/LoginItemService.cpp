#include "core/LoginItemService.h"

namespace korvel {

QString describe(LoginItemError error)
{
    switch (error) {
    case LoginItemError::executableUnknown:
        return QStringLiteral("The program's location is unknown.");
    case LoginItemError::writeFailed:
        return QStringLiteral("The autostart entry could not be written.");
    case LoginItemError::removeFailed:
        return QStringLiteral("The autostart entry could not be removed.");
    }
    return {};
}

} // namespace korvel
