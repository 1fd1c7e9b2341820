/*
 * Turns a copy error into one sentence. The three stops with a known cause have fixed texts;
 * fileError leaves the switch for the system's own text for errorNumber, with the number beside
 * it.
 */
#include "firmware/run/UpdateCopyError.h"

#include <cstring>

namespace korvel {

QString UpdateCopyError::description() const
{
    switch (code) {
    case Code::cancelled:
        return QStringLiteral("The copy was stopped.");
    case Code::volumeGone:
        return QStringLiteral("The device's storage is no longer mounted.");
    case Code::firmwareChanged:
        return QStringLiteral("The firmware file changed after it was verified.");
    case Code::fileError:
        break;
    }
    return QStringLiteral("%1 (POSIX error %2)")
        .arg(QString::fromLocal8Bit(std::strerror(errorNumber)))
        .arg(errorNumber);
}

} // namespace korvel
