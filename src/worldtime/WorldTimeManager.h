#pragma once

#include "core/Clock.h"
#include "worldtime/CityRecord.h"
#include "worldtime/ComputerTimeZone.h"
#include "worldtime/CurrentLocationProvider.h"
#include "worldtime/SearchSuggestion.h"
#include "worldtime/WorldCity.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace korvel {

class CityDatabase;
class MapSearchService;

// The user's saved world-time cities, in display order (index 0 is the featured city), kept in
// the settings as JSON under "savedWorldCities". Creating the manager loads the list; an empty or
// missing list is filled once from the older "savedWeatherCities" list, else with the default
// city of the computer's time zone, so the list is never empty. Every change is saved at once and
// written as a "[WorldTime] list changed: …" line.
class WorldTimeManager : public QObject {
    Q_OBJECT

public:
    using SettingsFactory = std::function<std::unique_ptr<QSettings>()>;

    // What the manager works with; an empty member takes the application's own.
    struct Services {
        CityDatabase* database = nullptr; // CityDatabase::shared()
        SettingsFactory settings; // the application's settings
        std::function<QString()> languageCode; // "en"; the interface language's code
        TimeZoneSource computerTimeZone; // systemTimeZoneId()
        MapSearchService* mapSearch = nullptr; // none: places outside the database are not found
        LocationBackend* location = nullptr; // none: the computer's location is never known
    };

    // At most this many cities are listed, and this many suggestions shown.
    static constexpr int cityLimit = 6;
    static constexpr int suggestionLimit = 8;
    // The radius around the computer's position in which its city is looked for.
    static constexpr double computerCityRadiusKm = 25;
    // How far the geocoder's English place may lie from a map result.
    static constexpr double englishNameRadiusKm = 30;

    static inline const QString defaultsKey = QStringLiteral("savedWorldCities");
    static inline const QString legacyDefaultsKey = QStringLiteral("savedWeatherCities");
    static inline const QString legacyFetchCountKey = QStringLiteral("weatherFetchCount");

    explicit WorldTimeManager(QObject* parent = nullptr);
    explicit WorldTimeManager(Services services, QObject* parent = nullptr);
    ~WorldTimeManager() override;

    const QList<WorldCity>& cities() const { return m_cities; }
    std::optional<WorldCity> featuredCity() const;
    // The last message of a refused add; the page clears it.
    const std::optional<QString>& importError() const { return m_importError; }
    void setImportError(std::optional<QString> message);
    CityDatabase& database() const { return *m_database; }
    // English name of the database city last found near the computer.
    const std::optional<QString>& lastComputerCity() const { return m_lastComputerCity; }

    const QList<SearchSuggestion>& suggestions() const { return m_suggestions; }
    void setSuggestions(QList<SearchSuggestion> suggestions);
    // True while a map-search suggestion is being turned into a city.
    bool isSearching() const { return m_pendingMapChoices > 0; }
    // The text last handed to the map search; while it is set, the map search's answers become the
    // suggestions.
    const std::optional<QString>& mapKitQuery() const { return m_mapKitQuery; }
    void setMapKitQuery(std::optional<QString> query) { m_mapKitQuery = std::move(query); }
    bool isLocationServicesDenied() const { return m_isLocationServicesDenied; }
    void setLocationServicesDenied(bool denied);
    CurrentLocationProvider& locationProvider() const { return *m_locationProvider; }

    // Search and choice.
    void updateSearch(const QString& text);
    QCoro::Task<bool> chooseSuggestion(SearchSuggestion suggestion);
    QCoro::Task<bool> chooseFirstSuggestion();
    void applyCompletions(const QList<MapCompletion>& completions);
    QList<SearchSuggestion> makeSuggestions(const QList<CityMatch>& matches) const;
    QCoro::Task<std::optional<WorldCity>> resolveCompletion(MapCompletion completion);
    QCoro::Task<std::optional<QString>> resolveEnglishName(
        QString title, std::optional<QString> country, double latitude, double longitude);
    // The zone's identifier; without one, the fixed-offset zone of the longitude's hour.
    static QString timeZoneIdentifier(const std::optional<QString>& zone, double longitude);

    // Appends the city unless the list holds it already (same database city, or the same English
    // name apart from case where either has no database id); false, with importError set, when
    // it does.
    bool addCity(const WorldCity& city);
    // Removes the city; a list left empty gets the default city at once.
    void removeCity(const QUuid& id);
    // Moves the cities at the offsets, in their order, before the city at toOffset (the count:
    // to the end).
    void moveCity(const QSet<int>& offsets, int toOffset);

    // The English name of the computer's current city, asked within timeout; the name found
    // earlier when nothing new arrives, none when there never was one. Never fails.
    QCoro::Task<std::optional<QString>> computerCity(Nanos timeout);
    // The computer's position, or none when it does not come within timeout. Never fails.
    QCoro::Task<std::optional<GeoLocation>> locationWithin(Nanos timeout);

Q_SIGNALS:
    void citiesChanged();
    void importErrorChanged();
    void suggestionsChanged();
    void isSearchingChanged();
    void isLocationServicesDeniedChanged();

private:
    void loadCities();
    void saveCities();
    bool migrateLegacyCities();
    void addDefaultCity();
    QCoro::Task<> addDefaultCityFromLocation(QUuid id);
    void finishResolving(const QUuid& id);
    void logListChanged(const QString& reason) const;
    void replaceCities(QList<WorldCity> cities);

    static bool isDeniedStatus(int status);
    std::unique_ptr<QSettings> openSettings() const;
    QString languageCode() const;
    std::optional<QList<WorldCity>> readSavedCities() const;
    std::optional<CityRecord> computerZoneCity(const QByteArray& zoneId) const;
    // A city of the database as a saved city, under the name shown for it.
    static WorldCity cityFromRecord(QUuid id, const CityRecord& record, QString localName);

    QList<WorldCity> m_cities;
    std::optional<QString> m_importError;
    CityDatabase* m_database;
    Services m_services;
    std::optional<QString> m_lastComputerCity;
    QList<SearchSuggestion> m_suggestions;
    std::optional<QString> m_mapKitQuery;
    int m_pendingMapChoices = 0;
    bool m_isLocationServicesDenied = false;
    CurrentLocationProvider* m_locationProvider = nullptr;
};

} // namespace korvel
