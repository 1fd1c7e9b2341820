/*
 * Turns seconds into clock text by dropping the fraction and splitting off minutes and, on
 * request, hours, so 59.9 reads "0:59".
 */
#include "media/edit/PlayTime.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace korvel {

QString formatTime(double seconds, HourField hours)
{
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("0:00");
    // Saturate rather than overflow for times beyond the whole-number range.
    const double whole = std::trunc(seconds);
    const std::int64_t s = whole >= 9.0e18 ? std::numeric_limits<std::int64_t>::max() : std::int64_t(whole);
    const auto two = [](std::int64_t v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // 3725 seconds read "62:05" with HourField::none and "1:02:05" with fromAnHour.
    if (hours == HourField::none || s < 3600)
        return QStringLiteral("%1:%2").arg(s / 60).arg(two(s % 60));
    return QStringLiteral("%1:%2:%3").arg(s / 3600).arg(two((s % 3600) / 60), two(s % 60));
}

} // namespace korvel
