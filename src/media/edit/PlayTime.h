#pragma once

#include <QString>

namespace korvel {

// Whether a time reads with an hour field: the trim bar counts minutes on past 59, the player
// shows hours from an hour on.
enum class HourField { none, fromAnHour };

// A time in seconds as the edit and player screens show it: "m:ss", or "h:mm:ss" from an hour on
// with HourField::fromAnHour. Negative and non-finite times read "0:00".
QString formatTime(double seconds, HourField hours);

} // namespace korvel
