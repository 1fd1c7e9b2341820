#pragma once

#include "worldtime/CityRecord.h"
#include "worldtime/MapSearchService.h"

#include <QString>
#include <QUuid>

#include <variant>

namespace korvel {

// One row of the search suggestions: its two lines and what is needed to add its city, either a
// city of the city database or a completion of the map search.
struct SearchSuggestion {
    QUuid id; // new for every suggestion made
    QString title;
    QString subtitle;
    std::variant<CityMatch, MapCompletion> source;
};

} // namespace korvel
