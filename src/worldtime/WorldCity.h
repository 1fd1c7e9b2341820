#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace korvel {

// A saved world-time city. The world-time model keeps the list; the time sender and the
// device-information upload read it.
struct WorldCity {
    QString name; // English place name
    QString timeZoneId; // IANA zone, e.g. "Europe/Paris"
    QString abbreviation; // three-letter city code shown by the device

    friend bool operator==(const WorldCity&, const WorldCity&) = default;
};

} // namespace korvel

Q_DECLARE_METATYPE(korvel::WorldCity)
