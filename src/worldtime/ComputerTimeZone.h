#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

namespace korvel {

// Where the world-time model and the sender learn the computer's time zone; tests hand in their
// own.
using TimeZoneSource = std::function<QByteArray()>;

// The computer's current time-zone identifier (TZ, else /etc/localtime), e.g. "Europe/Paris".
QByteArray systemTimeZoneId();

// The identifiers under which a zone's cities may be filed, the zone itself first: then its ICU
// canonical form and the identifiers ICU counts as the same zone. A computer set to an old or
// linked name (Asia/Calcutta, US/Eastern, Europe/Kiev) thus still finds its city.
QList<QByteArray> equivalentTimeZoneIds(const QByteArray& zoneId);

} // namespace korvel
