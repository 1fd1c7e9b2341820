#pragma once

#include <QString>

#include <optional>

namespace korvel {

// A world-time city as the device report carries it. The session fills these in from the saved
// cities.
struct ReportedCity {
    std::optional<qint64> geonameId; // absent for cities that are not in the city database
    QString localName;
    QString englishName;
    QString timezoneIdentifier;
    bool isCurrentLocation = false;
};

} // namespace korvel
