/*
 * Holds the one definition of the log category that the world-time code shares.
 */
#include "worldtime/LocationLog.h"

namespace korvel {

Q_LOGGING_CATEGORY(lcLocation, "com.ombrix.qrt4410.Location", QtInfoMsg)

} // namespace korvel
