#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <expected>
#include <functional>
#include <optional>

namespace korvel {

// One answer of the place completer: the two lines shown for it and the place it stands for.
struct MapCompletion {
    QString title;
    QString subtitle;
    // The place behind the completion, as far as the service gave it.
    std::optional<double> latitude;
    std::optional<double> longitude;
    QString countryCode; // ISO 3166 alpha-2, upper case; empty when not given
    QString countryName; // in the language the completion was asked in; empty when not given

    friend bool operator==(const MapCompletion&, const MapCompletion&) = default;
};

// The place a completion resolves to.
struct MapItem {
    double latitude = 0;
    double longitude = 0;
    std::optional<QString> countryName;
    std::optional<QString> timeZoneIdentifier; // none when the zone of the place is unknown
};

// One place the geocoder found for a text.
struct GeocodedPlace {
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<QString> locality; // the town or city the place lies in
};

struct MapSearchError {
    enum class Code { failed };
    Code code = Code::failed;
    QString message;

    static MapSearchError failed(QString message) { return { Code::failed, std::move(message) }; }
    QString description() const { return message; }
    friend bool operator==(const MapSearchError&, const MapSearchError&) = default;
};

// Finds places the city database does not know: completions of a typed fragment, the place of a
// completion, and places for a text in English. The completer answers later, through the
// handler; a failed completion is answered with an empty list.
class MapSearchService {
public:
    using CompletionHandler = std::function<void(const QList<MapCompletion>&)>;

    virtual ~MapSearchService() = default;

    // Where the completer's answers go; none drops them.
    virtual void setCompletionHandler(CompletionHandler handler) = 0;
    // The fragment to complete; a later fragment replaces an earlier one that is still waiting.
    virtual void setQueryFragment(const QString& fragment, const QString& languageCode) = 0;
    // The place of a completion; none when it has no place.
    virtual QCoro::Task<std::expected<std::optional<MapItem>, MapSearchError>> resolve(MapCompletion completion) = 0;
    // The places found for a text, asked in English; a failure gives an empty list.
    virtual QCoro::Task<QList<GeocodedPlace>> geocode(QString query) = 0;
};

} // namespace korvel
