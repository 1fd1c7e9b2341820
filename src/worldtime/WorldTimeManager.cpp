/*
 * Loads, changes and stores the saved-city list, and finds the city the computer is in.
 * Construction reads the stored list, else migrates the older one, else adds a default city taken
 * from the computer's time zone. That default city is marked as resolving until a coroutine has
 * asked for the location and, where possible, swapped in the nearest database city. A change
 * copies m_cities, edits the copy and hands it to replaceCities; saving and logging read m_cities,
 * so they have to come after that. Coroutines that use the manager after a wait first check a weak
 * pointer to it.
 */
#include "worldtime/WorldTimeManager.h"

#include "core/Log.h"
#include "worldtime/CityDatabase.h"
#include "worldtime/CityText.h"
#include "worldtime/LocationLog.h"
#include "worldtime/MapSearchService.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace korvel {

namespace {

// A city of the list the older saved-city feature kept, read once to migrate it.
struct LegacySavedCity {
    QUuid id;
    QString name;
    double latitude = 0;
    double longitude = 0;
    // Absent when the older entry had no zone or a null one; migration then takes the zone of the
    // matched database city, or UTC.
    std::optional<QString> timezoneIdentifier;
};

// Strict about types: a missing or mistyped id, name or coordinate rejects the entry, and so does
// a zone that is neither text, null nor absent.
std::optional<LegacySavedCity> decodeLegacyCity(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(QLatin1StringView("id"));
    const QJsonValue name = o.value(QLatin1StringView("name"));
    const QJsonValue latitude = o.value(QLatin1StringView("latitude"));
    const QJsonValue longitude = o.value(QLatin1StringView("longitude"));
    const QJsonValue zone = o.value(QLatin1StringView("timezoneIdentifier"));
    const auto uuid = id.isString() ? parseStoredUuid(id.toString()) : std::nullopt;
    if (!uuid || !name.isString() || !latitude.isDouble() || !longitude.isDouble())
        return std::nullopt;
    LegacySavedCity city { *uuid, name.toString(), latitude.toDouble(), longitude.toDouble(), std::nullopt };
    if (zone.isString())
        city.timezoneIdentifier = zone.toString();
    else if (!zone.isUndefined() && !zone.isNull())
        return std::nullopt;
    return city;
}

// The whole older list, or none when it is missing or any of it cannot be read.
std::optional<QList<LegacySavedCity>> decodeLegacyList(const QVariant& stored)
{
    if (!stored.isValid())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray());
    if (!document.isArray())
        return std::nullopt;
    QList<LegacySavedCity> cities;
    // One unreadable entry gives up the whole list, unlike readSavedCities, which skips just the
    // damaged city.
    for (const QJsonValue& element : document.array()) {
        auto city = decodeLegacyCity(element);
        if (!city)
            return std::nullopt;
        cities.append(std::move(*city));
    }
    return cities;
}

QString joinedEnglishNames(const QList<WorldCity>& cities)
{
    QStringList names;
    for (const WorldCity& city : cities)
        names.append(city.englishName);
    return names.join(QLatin1StringView(", "));
}

} // namespace

WorldTimeManager::WorldTimeManager(QObject* parent)
    : WorldTimeManager(Services {}, parent)
{
}

// The initialisers run in the order in which the header declares the members: m_database reads
// services before the move, and m_locationProvider comes last because it needs
// m_services.location. Reordering those declarations would break this.
WorldTimeManager::WorldTimeManager(Services services, QObject* parent)
    : QObject(parent)
    , m_database(services.database ? services.database : &CityDatabase::shared())
    , m_services(std::move(services))
    , m_locationProvider(new CurrentLocationProvider(m_services.location, this))
{
    setLocationServicesDenied(isDeniedStatus(m_locationProvider->authorizationStatus()));
    m_locationProvider->onAuthorizationChange = [self = QPointer(this)](int status) {
        if (self)
            self->setLocationServicesDenied(isDeniedStatus(status));
    };
    if (m_services.mapSearch) {
        // Queued, so the answers are applied from the manager's event loop and not inside the map
        // search's own call.
        m_services.mapSearch->setCompletionHandler([self = QPointer(this)](const QList<MapCompletion>& completions) {
            QMetaObject::invokeMethod(
                self,
                [self, completions] {
                    if (self)
                        self->applyCompletions(completions);
                },
                Qt::QueuedConnection);
        });
    }
    // Last, because a missing list leads to addDefaultCity, which already uses the database and
    // the location provider.
    loadCities();
}

// The map search may go first (its owner's children go in order); its handler holds the
// manager weakly, so nothing is left to undo here.
WorldTimeManager::~WorldTimeManager() = default;

// A city of the database as a saved city, under the name shown for it.
WorldCity WorldTimeManager::cityFromRecord(QUuid id, const CityRecord& record, QString localName)
{
    WorldCity city;
    city.id = id;
    city.geonameId = record.geonameId;
    city.localName = std::move(localName);
    city.englishName = record.englishName;
    city.latitude = record.latitude;
    city.longitude = record.longitude;
    city.timezoneIdentifier = record.timezoneIdentifier;
    return city;
}

bool WorldTimeManager::isDeniedStatus(int status)
{
    return status == LocationBackend::restricted || status == LocationBackend::denied;
}

void WorldTimeManager::setLocationServicesDenied(bool denied)
{
    if (m_isLocationServicesDenied == denied)
        return;
    m_isLocationServicesDenied = denied;
    Q_EMIT isLocationServicesDeniedChanged();
}

void WorldTimeManager::setSuggestions(QList<SearchSuggestion> suggestions)
{
    // Going from empty to empty stays silent. A non-empty list signals even when it shows the same
    // entries, as the lists are not compared.
    if (m_suggestions.isEmpty() && suggestions.isEmpty())
        return;
    m_suggestions = std::move(suggestions);
    Q_EMIT suggestionsChanged();
}

std::optional<WorldCity> WorldTimeManager::featuredCity() const
{
    if (m_cities.isEmpty())
        return std::nullopt;
    return m_cities.front();
}

void WorldTimeManager::setImportError(std::optional<QString> message)
{
    if (m_importError == message)
        return;
    m_importError = std::move(message);
    Q_EMIT importErrorChanged();
}

void WorldTimeManager::replaceCities(QList<WorldCity> cities)
{
    // Directly connected slots run inside the signal, so they see the new list before the caller
    // has saved it.
    m_cities = std::move(cities);
    Q_EMIT citiesChanged();
}

std::unique_ptr<QSettings> WorldTimeManager::openSettings() const
{
    return m_services.settings ? m_services.settings() : std::make_unique<QSettings>();
}

QString WorldTimeManager::languageCode() const
{
    return m_services.languageCode ? m_services.languageCode() : QStringLiteral("en");
}

// --- loading and saving

std::optional<QList<WorldCity>> WorldTimeManager::readSavedCities() const
{
    const QVariant stored = openSettings()->value(defaultsKey);
    if (!stored.isValid())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray());
    if (!document.isArray()) {
        qCWarning(lcLocation).noquote() << "savedWorldCities is unreadable";
        return std::nullopt;
    }
    // One damaged city costs only that city: the next save would otherwise overwrite the others.
    QList<WorldCity> cities;
    const QJsonArray array = document.array();
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (auto city = WorldCity::fromJson(array[i]))
            cities.append(std::move(*city));
        else
            qCWarning(lcLocation).noquote() << QStringLiteral("savedWorldCities: skipped unreadable city %1").arg(i);
    }
    return cities;
}

void WorldTimeManager::loadCities()
{
    // An empty stored array counts as no list. It arises when the program ends while its one city
    // is still resolving, since saveCities leaves that city out; the default city is then worked
    // out anew.
    if (auto saved = readSavedCities(); saved && !saved->isEmpty()) {
        replaceCities(std::move(*saved));
        return;
    }
    if (!migrateLegacyCities())
        addDefaultCity();
}

void WorldTimeManager::saveCities()
{
    QJsonArray array;
    for (const WorldCity& city : m_cities) {
        if (city.isResolving)
            continue;
        const auto object = city.toJson();
        if (!object)
            return; // the stored list stays as it was
        array.append(*object);
    }
    openSettings()->setValue(defaultsKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

bool WorldTimeManager::migrateLegacyCities()
{
    auto settings = openSettings();
    const auto legacy = decodeLegacyList(settings->value(legacyDefaultsKey));
    // Whatever happens below, the older list is read this once only.
    settings->remove(legacyDefaultsKey);
    settings->remove(legacyFetchCountKey);
    // Writes the removals out and closes this object before saveCities opens its own on the same
    // settings.
    settings.reset();
    if (!legacy || legacy->isEmpty())
        return false;

    QList<WorldCity> migrated;
    for (const LegacySavedCity& old : *legacy) {
        const auto match = m_database->nearestCity(old.latitude, old.longitude, 25);
        if (match) {
            // Two old entries can lie near the same database city; the first one is kept, as
            // addCity would refuse the second.
            const bool known = std::any_of(migrated.cbegin(), migrated.cend(),
                [&](const WorldCity& c) { return c.geonameId == match->geonameId; });
            if (known)
                continue;
        }
        WorldCity city;
        city.id = old.id;
        if (match) {
            city.geonameId = match->geonameId;
            city.localName = m_database->displayName(*match, languageCode());
            city.englishName = match->englishName;
        } else {
            city.localName = old.name;
            city.englishName = old.name;
        }
        city.latitude = old.latitude;
        city.longitude = old.longitude;
        city.timezoneIdentifier
            = old.timezoneIdentifier.value_or(match ? match->timezoneIdentifier : QStringLiteral("UTC"));
        migrated.append(std::move(city));
    }
    qCInfo(lcLocation).noquote() << QStringLiteral("migrated %1 weather cities").arg(migrated.size());
    // The cut to six, the value of cityLimit, comes after duplicates are dropped, so they take up
    // no place: eight old entries with two repeats fit as six cities.
    replaceCities(migrated.mid(0, 6));
    saveCities();
    return !m_cities.isEmpty();
}

// --- changes

bool WorldTimeManager::addCity(const WorldCity& city)
{
    // Ids decide when both cities have one, so two database cities called "Springfield" can both
    // be listed. A city from the map search has no id, so a map result "paris" is refused when
    // "Paris" is listed.
    const bool duplicate = std::any_of(m_cities.cbegin(), m_cities.cend(), [&](const WorldCity& listed) {
        if (listed.geonameId && city.geonameId)
            return *listed.geonameId == *city.geonameId;
        return listed.englishName.compare(city.englishName, Qt::CaseInsensitive) == 0;
    });
    if (duplicate) {
        setImportError(
            QCoreApplication::translate("WorldTimeManager", "%1 is already in your list.").arg(city.localName));
        return false;
    }
    qCInfo(lcLocation).noquote() << QStringLiteral("add city geonameId=%1 local=%2 en=%3 tz=%4")
                                        .arg(city.geonameId.value_or(0))
                                        .arg(city.localName, city.englishName, city.timezoneIdentifier);
    // The length of the list is not limited here: chooseSuggestion tests cityLimit before it
    // calls.
    auto cities = m_cities;
    cities.append(city);
    replaceCities(std::move(cities));
    saveCities();
    logListChanged(QStringLiteral("added ") + city.englishName);
    return true;
}

void WorldTimeManager::removeCity(const QUuid& id)
{
    // The name is copied out now because found points into m_cities, which is about to be
    // replaced. An id that is not listed logs "?" and leaves the cities as they were, though the
    // list is still signalled and saved.
    const auto found = std::find_if(m_cities.cbegin(), m_cities.cend(), [&](const WorldCity& c) { return c.id == id; });
    const QString name = found != m_cities.cend() ? found->englishName : QStringLiteral("?");
    auto cities = m_cities;
    cities.removeIf([&](const WorldCity& c) { return c.id == id; });
    replaceCities(std::move(cities));
    saveCities();
    logListChanged(QStringLiteral("deleted ") + name);
    if (m_cities.isEmpty())
        addDefaultCity();
}

void WorldTimeManager::moveCity(const QSet<int>& offsets, int toOffset)
{
    QList<int> moving;
    for (int offset : offsets) {
        if (offset >= 0 && offset < m_cities.size())
            moving.append(offset);
    }
    std::sort(moving.begin(), moving.end());
    toOffset = std::clamp(toOffset, 0, int(m_cities.size()));

    QList<WorldCity> moved;
    QList<WorldCity> staying;
    // toOffset counts positions in the list before the move, so insertAt translates it by counting
    // the staying cities in front of it. With A, B, C, D, offsets 0 and 2 and toOffset 3, B and D
    // stay, B alone lies before 3, insertAt is 1 and the result is B, A, C, D.
    int insertAt = 0;
    for (int i = 0; i < m_cities.size(); ++i) {
        if (moving.contains(i)) {
            moved.append(m_cities[i]);
        } else {
            staying.append(m_cities[i]);
            if (i < toOffset)
                ++insertAt;
        }
    }
    QStringList names;
    for (const WorldCity& city : moved)
        names.append(city.englishName);
    for (qsizetype i = 0; i < moved.size(); ++i)
        staying.insert(insertAt + i, moved[i]);
    replaceCities(std::move(staying));
    saveCities();
    logListChanged(QStringLiteral("reordered (moved %1)").arg(names.join(QLatin1StringView(", "))));
}

void WorldTimeManager::logListChanged(const QString& reason) const
{
    log::tagged("WorldTime", QStringLiteral("list changed: %1 → [%2]").arg(reason, joinedEnglishNames(m_cities)));
}

// --- the default city

std::optional<CityRecord> WorldTimeManager::computerZoneCity(const QByteArray& zoneId) const
{
    // One zone can go by several names, such as Asia/Calcutta and Asia/Kolkata, and the database
    // may know just one of them. The first name with a city wins.
    for (const QByteArray& id : equivalentTimeZoneIds(zoneId)) {
        if (auto city = m_database->largestCity(QString::fromUtf8(id)))
            return city;
    }
    return std::nullopt;
}

void WorldTimeManager::addDefaultCity()
{
    const QByteArray zoneId = m_services.computerTimeZone ? m_services.computerTimeZone() : systemTimeZoneId();
    WorldCity city;
    city.id = QUuid::createUuid();
    if (const auto record = computerZoneCity(zoneId)) {
        city = cityFromRecord(city.id, *record, m_database->displayName(*record, languageCode()));
    } else {
        const QString zone = QString::fromUtf8(zoneId);
        // The last part of the zone name serves as the city name: "America/Argentina/Buenos_Aires"
        // gives "Buenos Aires". Without a slash lastIndexOf returns -1, so mid starts at 0 and
        // "UTC" stays whole. The coordinates stay at 0.
        QString name = zone.mid(zone.lastIndexOf(QLatin1Char('/')) + 1);
        name.replace(QLatin1Char('_'), QLatin1Char(' '));
        city.localName = name;
        city.englishName = name;
        city.timezoneIdentifier = zone;
    }
    city.isResolving = true;

    auto cities = m_cities;
    cities.prepend(city);
    replaceCities(std::move(cities));
    saveCities();
    logListChanged(QStringLiteral("added default city ") + city.englishName);
    // The task is not kept: a QCoro task starts at once and runs on without its handle. It comes
    // last because it may finish within this call, and then needs the city in the list.
    addDefaultCityFromLocation(city.id);
}

QCoro::Task<> WorldTimeManager::addDefaultCityFromLocation(QUuid id)
{
    QPointer<WorldTimeManager> self(this);
    const CurrentLocationProvider::Result location = co_await m_locationProvider->currentLocation();
    if (!self)
        co_return;
    if (!location) {
        qCWarning(lcLocation).noquote()
            << QStringLiteral("default city: location unavailable: %1").arg(location.error().description());
        // The city taken from the time zone stays, and is now saved as settled.
        finishResolving(id);
        co_return;
    }
    const auto found = m_database->nearestCity(location->latitude, location->longitude, computerCityRadiusKm);
    if (!found) {
        qCInfo(lcLocation).noquote() << "default city: no database city near current location";
        finishResolving(id);
        co_return;
    }
    m_lastComputerCity = found->englishName;
    // Looked up by id after the wait, because cities may have been added, moved or removed
    // meanwhile. An index equal to the size means the city is gone.
    const auto index = std::find_if(m_cities.cbegin(), m_cities.cend(), [&](const WorldCity& c) { return c.id == id; })
        - m_cities.cbegin();
    if (index < m_cities.size()) {
        const QString previous = m_cities[index].englishName;
        WorldCity refined = cityFromRecord(id, *found, m_database->displayName(*found, languageCode()));
        refined.isCurrentLocation = true;
        auto cities = m_cities;
        cities[index] = refined;
        replaceCities(std::move(cities));
        qCInfo(lcLocation).noquote() << QStringLiteral("default city from location: %1").arg(refined.englishName);
        logListChanged(
            QStringLiteral("default city %1 replaced by %2 (current location)").arg(previous, refined.englishName));
    }
    // Needed after a replacement too: this call is what saves the new city.
    finishResolving(id);
}

void WorldTimeManager::finishResolving(const QUuid& id)
{
    const auto index = std::find_if(m_cities.cbegin(), m_cities.cend(), [&](const WorldCity& c) { return c.id == id; })
        - m_cities.cbegin();
    if (index == m_cities.size())
        return;
    auto cities = m_cities;
    cities[index].isResolving = false;
    replaceCities(std::move(cities));
    saveCities();
}

QCoro::Task<std::optional<GeoLocation>> WorldTimeManager::locationWithin(Nanos timeout)
{
    // Whichever comes first, the location or the time-out, answers; the other finds the slot
    // empty and its result is dropped.
    auto answer = std::make_shared<ReplySlot<std::optional<GeoLocation>>>();
    // Armed before either side starts, because the location coroutine runs on until its first real
    // wait and may answer within this call.
    auto ticket = answer->arm();
    // The lambda captures nothing and takes its state as parameters: those are copied into the
    // coroutine's frame, whereas captures would die with the temporary lambda at the end of this
    // statement.
    [](QPointer<CurrentLocationProvider> provider,
        std::shared_ptr<ReplySlot<std::optional<GeoLocation>>> slot) -> QCoro::Task<> {
        if (!provider) {
            slot->resolve(std::nullopt);
            co_return;
        }
        const CurrentLocationProvider::Result result = co_await provider->currentLocation();
        slot->resolve(result ? std::optional(*result) : std::nullopt);
    }(m_locationProvider, answer);
    // The timer is not cancelled when the location wins; its shared pointer keeps the slot alive
    // until it fires.
    Clock::instance().callAfter(timeout, [answer] { answer->resolve(std::nullopt); });
    co_return co_await ticket;
}

QCoro::Task<std::optional<QString>> WorldTimeManager::computerCity(Nanos timeout)
{
    QPointer<WorldTimeManager> self(this);
    const std::optional<GeoLocation> location = co_await locationWithin(timeout);
    if (!self)
        co_return std::nullopt;
    // A time-out, or a position with no database city within the radius, leaves the earlier name
    // in place. A location that arrives after the time-out does not update it.
    if (location) {
        if (const auto city = m_database->nearestCity(location->latitude, location->longitude, computerCityRadiusKm))
            m_lastComputerCity = city->englishName;
    }
    // A copy: g++ 12 moves from a member named in co_return.
    const std::optional<QString> name = m_lastComputerCity;
    co_return name;
}

} // namespace korvel
