#pragma once

#include "core/Clock.h"
#include "worldtime/CityRecord.h"
#include "worldtime/ComputerTimeZone.h"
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
    };

    static inline const QString defaultsKey = QStringLiteral("savedWorldCities");
    static inline const QString legacyDefaultsKey = QStringLiteral("savedWeatherCities");
    static inline const QString legacyFetchCountKey = QStringLiteral("weatherFetchCount");

    explicit WorldTimeManager(QObject* parent = nullptr);
    explicit WorldTimeManager(Services services, QObject* parent = nullptr);

    const QList<WorldCity>& cities() const { return m_cities; }
    std::optional<WorldCity> featuredCity() const;
    // The last message of a refused add; the page clears it.
    const std::optional<QString>& importError() const { return m_importError; }
    void setImportError(std::optional<QString> message);
    CityDatabase& database() const { return *m_database; }
    // English name of the database city last found near the computer; nothing finds it yet.
    const std::optional<QString>& lastComputerCity() const { return m_lastComputerCity; }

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

Q_SIGNALS:
    void citiesChanged();
    void importErrorChanged();

private:
    void loadCities();
    void saveCities();
    bool migrateLegacyCities();
    void addDefaultCity();
    void finishResolving(const QUuid& id);
    void logListChanged(const QString& reason) const;
    void replaceCities(QList<WorldCity> cities);

    std::unique_ptr<QSettings> openSettings() const;
    QString languageCode() const;
    std::optional<QList<WorldCity>> readSavedCities() const;
    std::optional<CityRecord> computerZoneCity(const QByteArray& zoneId) const;

    QList<WorldCity> m_cities;
    std::optional<QString> m_importError;
    CityDatabase* m_database;
    Services m_services;
    std::optional<QString> m_lastComputerCity;
};

} // namespace korvel
