#pragma once

#include "citydb/CityDataError.h"

#include <QList>
#include <QString>

#include <expected>

typedef struct _GVariant GVariant;

namespace korvel::citydb {

// One city of the GeoNames table compiled into libgeonames.
struct SourceCity {
    qint64 geonameId = 0;
    QString name; // English
    QString admin1Code;
    QString admin1Name;
    QString countryCode;
    QString countryName;
    QString zone;
    qint64 population = 0;
    double latitude = 0;
    double longitude = 0;

    friend bool operator==(const SourceCity&, const SourceCity&) = default;

    // One record, a GVariant "(sssssssudd)": id, name, admin1 code, admin1 name, country code,
    // country name, zone, population, latitude, longitude. Any other shape, an id that is not a
    // positive number, an empty name or zone, or a coordinate out of range is refused.
    static std::expected<SourceCity, CityDataError> fromRecord(GVariant* record, int index);
    // Every city of the library's table, in its order.
    static std::expected<QList<SourceCity>, CityDataError> readAll();
};

} // namespace korvel::citydb
