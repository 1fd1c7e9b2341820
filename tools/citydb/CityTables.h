#pragma once

#include "citydb/CityDataError.h"
#include "citydb/MoCatalog.h"
#include "citydb/SourceCity.h"
#include "citydb/ZoneTables.h"

#include <QList>
#include <QMap>
#include <QString>

#include <expected>
#include <functional>
#include <optional>

namespace korvel::citydb {

struct CityRow {
    qint64 id = 0;
    QString nameEn;
    QString country;
    std::optional<QString> admin1;
    double latitude = 0;
    double longitude = 0;
    QString zone;
    qint64 population = 0;

    friend bool operator==(const CityRow&, const CityRow&) = default;
};

struct NameRow {
    qint64 cityId = 0;
    QString lang;
    QString name;
    QString key;

    friend bool operator==(const NameRow&, const NameRow&) = default;
};

struct DisplayRow {
    qint64 cityId = 0;
    QString lang;
    QString name;
    bool needsScriptConvert = false;

    friend bool operator==(const DisplayRow&, const DisplayRow&) = default;
};

// The rows of cities.sqlite, each table in the order of its key.
//
// Cities come from the GeoNames table, each filed under a zone a computer can be set to (an old or
// merged zone takes its link's target); every listed zone still without a city gets one at the
// zone table's coordinates, with population 0, a negative id made from the zone's name and ICU's
// exemplar city names. Names in the interface languages come from the GeoNames catalogues, the
// Chinese one also converted to each script so that either finds it; the search key of every name
// is the application's own.
struct CityTables {
    // The catalogues by locale folder: "de", "es", "fr", "it", "ja", "ko", "pt", "zh", "zh_CN",
    // "zh_TW". A missing one contributes nothing.
    using Catalogues = QMap<QString, MoCatalog>;
    // The name of a zone's city in an interface language code.
    using ExemplarNames = std::function<QString(const QString& zone, const QString& languageCode)>;

    QList<CityRow> cities;
    QList<NameRow> names;
    QList<DisplayRow> display;
    int zoneCities = 0; // cities added for zones GeoNames has none for

    static std::expected<CityTables, CityDataError> build(const QList<SourceCity>& sources,
        const Catalogues& catalogues, const ZoneTables& zones, const ExemplarNames& exemplarNames);

    // The id of the city added for a zone: negative, stable, and small enough for a JSON number.
    static qint64 zoneCityId(const QString& zone);

    // The interface languages, in the order of the language picker.
    static const QStringList& interfaceLanguages();
};

// Writes the tables as a SQLite database at path: first under a temporary name beside it, which
// replaces path only once it is complete. The same tables give the same bytes.
std::expected<void, CityDataError> writeDatabase(const CityTables& tables, const QString& path);

} // namespace korvel::citydb
