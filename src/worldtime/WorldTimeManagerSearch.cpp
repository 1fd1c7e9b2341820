/*
 * Turns typed text into suggestions and a chosen suggestion into a saved city. updateSearch asks
 * the city database first and hands the text to the map search when that finds nothing; the map's
 * answers come back later through applyCompletions, which takes them just while m_mapKitQuery is
 * set. A database match is added directly, while a map completion first goes through
 * resolveCompletion for its position, English name and time zone. Both end in addCity, and
 * refusals and failures are reported through setImportError.
 */
#include "worldtime/WorldTimeManager.h"

#include "core/Log.h"
#include "worldtime/CityDatabase.h"
#include "worldtime/LocationLog.h"
#include "worldtime/MapSearchService.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <algorithm>

// The world-time list's search: the suggestions of the city database and the map search as the
// user types, and the choice of one of them.

namespace korvel {

namespace {

// Decides whether a name can pass as English: accented letters up to U+00FF do, as in "Zürich",
// while "Łódź" and "東京" do not.
bool isLatin1(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// Blanks and tabs in the Unicode sense of space separators are trimmed; line breaks are kept.
QString trimmedOfSpaces(const QString& text)
{
    const auto isSpace = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

qsizetype userPerceivedLength(const QString& text)
{
    // Counts grapheme clusters, so a letter followed by a combining accent is one character though
    // it takes two QChars.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString limitMessage()
{
    return QCoreApplication::translate("WorldTimeManager", "You can only add up to %1 locations.")
        .arg(WorldTimeManager::cityLimit);
}

QString notFoundMessage()
{
    return QCoreApplication::translate("WorldTimeManager", "Location not found.");
}

} // namespace

void WorldTimeManager::updateSearch(const QString& text)
{
    const QString trimmed = trimmedOfSpaces(text);
    // A single character beyond ASCII, such as "京", already starts a search; plain ASCII text
    // needs two, so "p" just clears the suggestions.
    const bool beyondAscii = std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.unicode() > 0x7F; });
    if (userPerceivedLength(trimmed) < (beyondAscii ? 1 : 2)) {
        setSuggestions({});
        m_mapKitQuery.reset();
        return;
    }
    const QList<CityMatch> matches = m_database->searchCities(trimmed, languageCode(), suggestionLimit);
    if (!matches.isEmpty()) {
        // Without this, a late answer to an earlier map query would replace the database matches.
        m_mapKitQuery.reset();
        setSuggestions(makeSuggestions(matches));
        return;
    }
    setSuggestions({});
    // Set before the map search is asked, as applyCompletions drops answers while it is empty.
    m_mapKitQuery = trimmed;
    if (m_services.mapSearch)
        m_services.mapSearch->setQueryFragment(trimmed, languageCode());
}

void WorldTimeManager::applyCompletions(const QList<MapCompletion>& completions)
{
    if (!m_mapKitQuery)
        return;
    QList<SearchSuggestion> suggestions;
    for (const MapCompletion& completion : completions.mid(0, suggestionLimit))
        suggestions.append({ QUuid::createUuid(), completion.title, completion.subtitle, completion });
    setSuggestions(std::move(suggestions));
}

QList<SearchSuggestion> WorldTimeManager::makeSuggestions(const QList<CityMatch>& matches) const
{
    const QString language = languageCode();
    // Matches that share English name and country, say "Springfield|US" counted twice, get their
    // region in the subtitle where the database has one; a pair counted once shows the country
    // alone.
    const auto pairKey = [](const CityMatch& m) { return m.city.englishName + u'|' + m.city.countryCode; };
    QHash<QString, int> pairCounts;
    for (const CityMatch& match : matches)
        ++pairCounts[pairKey(match)];

    const QString separator = QStringLiteral(" \u00B7 ");
    QList<SearchSuggestion> suggestions;
    for (const CityMatch& match : matches) {
        const QString country = countryDisplayName(match.city.countryCode, language);
        QString subtitle = country;
        if (pairCounts.value(pairKey(match)) > 1 && match.city.admin1)
            subtitle = country + separator + *match.city.admin1;
        suggestions.append(
            { QUuid::createUuid(), match.matchedName + separator + match.city.englishName, subtitle, match });
    }
    return suggestions;
}

QCoro::Task<bool> WorldTimeManager::chooseSuggestion(SearchSuggestion suggestion)
{
    // The suggestion is taken by value and has to be: chooseFirstSuggestion passes an element of
    // m_suggestions, which this line empties, and its source is still read further down.
    setSuggestions({});
    m_mapKitQuery.reset();
    setImportError(std::nullopt);
    if (m_cities.size() >= cityLimit) {
        setImportError(limitMessage());
        co_return false;
    }
    if (const auto* match = std::get_if<CityMatch>(&suggestion.source)) {
        co_return addCity(cityFromRecord(QUuid::createUuid(), match->city, match->matchedName));
    }

    QPointer<WorldTimeManager> self(this);
    // A counter and not a flag, because choices can overlap: the signal goes out on the steps from
    // 0 to 1 and from 1 to 0, when isSearching really changes.
    if (++m_pendingMapChoices == 1)
        Q_EMIT isSearchingChanged();
    const std::optional<WorldCity> city = co_await resolveCompletion(std::get<MapCompletion>(suggestion.source));
    // The counter went with the manager, so there is nothing to count down.
    if (!self)
        co_return false;
    // Stays false when no city came back; resolveCompletion has then set the message already.
    bool added = false;
    // Another choice may have filled the list while this one waited.
    if (city && m_cities.size() >= cityLimit)
        setImportError(limitMessage());
    else if (city)
        added = addCity(*city);
    if (--m_pendingMapChoices == 0)
        Q_EMIT isSearchingChanged();
    co_return added;
}

QCoro::Task<bool> WorldTimeManager::chooseFirstSuggestion()
{
    if (m_suggestions.isEmpty()) {
        setImportError(notFoundMessage());
        co_return false;
    }
    const bool added = co_await chooseSuggestion(m_suggestions.front());
    co_return added;
}

QCoro::Task<std::optional<WorldCity>> WorldTimeManager::resolveCompletion(MapCompletion completion)
{
    if (!m_services.mapSearch) {
        setImportError(notFoundMessage());
        co_return std::nullopt;
    }
    QPointer<WorldTimeManager> self(this);
    const auto response = co_await m_services.mapSearch->resolve(completion);
    if (!self)
        co_return std::nullopt;
    if (!response) {
        qCCritical(lcLocation).noquote()
            << QStringLiteral("MapKit fallback failed: %1").arg(response.error().description());
        setImportError(response.error().description());
        co_return std::nullopt;
    }
    if (!response->has_value()) {
        setImportError(notFoundMessage());
        co_return std::nullopt;
    }
    // The first star unwraps the successful response, the second the place inside it; both were
    // checked above.
    const MapItem item = **response;
    const QString title = completion.title;
    std::optional<QString> englishName;
    // A Latin-1 title is used as the English name as it stands, which spares the geocoder request.
    if (isLatin1(title)) {
        englishName = title;
    } else {
        englishName = co_await resolveEnglishName(title, item.countryName, item.latitude, item.longitude);
        if (!self)
            co_return std::nullopt;
    }
    if (!englishName) {
        setImportError(
            QCoreApplication::translate("WorldTimeManager", "This location doesn't have an English name available."));
        qCInfo(lcLocation).noquote() << QStringLiteral("MapKit fallback: no English name for %1").arg(title);
        co_return std::nullopt;
    }
    // geonameId stays absent, so addCity compares this city by its English name.
    WorldCity city;
    city.id = QUuid::createUuid();
    city.localName = title;
    city.englishName = *englishName;
    city.latitude = item.latitude;
    city.longitude = item.longitude;
    city.timezoneIdentifier = timeZoneIdentifier(item.timeZoneIdentifier, item.longitude);
    co_return city;
}

QCoro::Task<std::optional<QString>> WorldTimeManager::resolveEnglishName(
    QString title, std::optional<QString> country, double latitude, double longitude)
{
    if (!m_services.mapSearch)
        co_return std::nullopt;
    QString query = title;
    if (country)
        query += QStringLiteral(", ") + *country;
    const QList<GeocodedPlace> places = co_await m_services.mapSearch->geocode(query);
    // Takes the first usable place in the geocoder's order, not the nearest. The distance test
    // discards a namesake elsewhere; exactly 30 km still passes.
    for (const GeocodedPlace& place : places) {
        if (!place.latitude || !place.longitude || !place.locality || !isLatin1(*place.locality))
            continue;
        if (greatCircleDistanceKm(latitude, longitude, *place.latitude, *place.longitude) <= englishNameRadiusKm)
            co_return place.locality;
    }
    co_return std::nullopt;
}

QString WorldTimeManager::timeZoneIdentifier(const std::optional<QString>& zone, double longitude)
{
    if (zone)
        return *zone;
    // std::round takes halves away from zero: -172.5 is -11.5 hours, so -12.
    const int hours = std::clamp(int(std::round(longitude / 15)), -12, 14);
    // At 15 degrees an hour, longitude 116.4 is 7.76 hours, rounded to 8, so the offset is 28800
    // seconds.
    const QTimeZone fixed(hours * 3600);
    return fixed.isValid() ? QString::fromUtf8(fixed.id()) : QStringLiteral("UTC");
}

} // namespace korvel
