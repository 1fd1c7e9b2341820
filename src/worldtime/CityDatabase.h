#pragma once

#include "worldtime/CityRecord.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace korvel {

// The read-only store of world cities (cities.sqlite among the application's resources): search
// by the beginning of a name in several languages, display names, the nearest city to a point,
// the largest city of a time zone and the code a city is shown under on the device.
//
// Every query is one of five fixed statements with its values bound, never spliced into the SQL.
// The file is opened read-only in place; without it (or when it cannot be opened) every query
// finds nothing. The connection is serialized, so the queries may run on any thread.
// The great-circle distance between two points in kilometres (haversine, Earth 6371 km).
double greatCircleDistanceKm(double latitude0, double longitude0, double latitude1, double longitude1);

class CityDatabase {
public:
    // The application's database, opened on first use and kept until the process ends.
    static CityDatabase& shared();
    // Where the application looks for it: "resources/cities.sqlite" beside the executable, in the
    // build tree and an installed tree alike.
    static QString bundledPath();

    // Opens the file at path (tests and tools; the application uses shared()).
    explicit CityDatabase(const QString& path);
    ~CityDatabase();
    CityDatabase(const CityDatabase&) = delete;
    CityDatabase& operator=(const CityDatabase&) = delete;

    bool isOpen() const { return m_db != nullptr; }

    // At most limit cities whose name in any language begins like the query, best first: exact
    // names first, then by population. Each city comes once, with its name in the language
    // closest to languageCode (a "zh" name counts for both Chinese scripts, then English).
    QList<CityMatch> searchCities(const QString& query, const QString& languageCode, int limit) const;
    // The city's name in the language, or its English name.
    QString displayName(const CityRecord& city, const QString& languageCode) const;
    // The city within radiusKm of the point that is closest once larger cities get a head start
    // of 5 km per tenfold population.
    std::optional<CityRecord> nearestCity(double latitude, double longitude, double radiusKm) const;
    // The city of the country (ISO code) closest to the point within radiusKm, by distance alone.
    std::optional<CityRecord> nearestCityInCountry(
        double latitude, double longitude, double radiusKm, const QString& countryCode) const;
    // The most populous city whose zone is exactly the identifier.
    std::optional<CityRecord> largestCity(const QString& timezoneIdentifier) const;
    // The three-letter code the database has for the city, if any.
    std::optional<QString> cityCode(qint64 geonameId) const;

private:
    using Argument = std::variant<QString, qint64, double>;

    void open(const QString& path);
    void runStatement(
        const char* sql, const QList<Argument>& arguments, const std::function<void(sqlite3_stmt*)>& rowAction) const;

    sqlite3* m_db = nullptr;
};

} // namespace korvel
