/*
 * Builds the log text of an error code: message first, then number.
 */
#include "device/storage/VolumeFlusher.h"

namespace korvel {

QString flushErrorText(const std::error_code& error)
{
    return QStringLiteral("%1 (POSIX error %2)").arg(QString::fromStdString(error.message())).arg(error.value());
}

} // namespace korvel
