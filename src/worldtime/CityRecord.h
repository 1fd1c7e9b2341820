#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace korvel {

// One city of the city database.
struct CityRecord {
    qint64 geonameId = 0;
    QString englishName;
    QString countryCode;
    std::optional<QString> admin1; // state or province, when the database has one
    double latitude = 0; // degrees
    double longitude = 0;
    QString timezoneIdentifier = QStringLiteral("UTC");
    qint64 population = 0;

    friend bool operator==(const CityRecord&, const CityRecord&) = default;
};

inline size_t qHash(const CityRecord& c, size_t seed = 0)
{
    return qHashMulti(seed, c.geonameId, c.englishName, c.countryCode, c.admin1.value_or(QString()),
        c.admin1.has_value(), c.latitude, c.longitude, c.timezoneIdentifier, c.population);
}

// One search result: the city and the name of it that was matched.
struct CityMatch {
    CityRecord city;
    QString matchedName;

    friend bool operator==(const CityMatch&, const CityMatch&) = default;
};

} // namespace korvel
