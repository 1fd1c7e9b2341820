/*
 * Stands in for a map search and records what it was asked. Completions reach the handler when the
 * test calls answer(), independently of any query, while resolve() and geocode() return the values
 * set beforehand. With holdGeocode set, a geocode waits until releaseGeocode() supplies its
 * result.
 */
#pragma once

#include "core/ReplySlot.h"
#include "worldtime/MapSearchService.h"

#include <QStringList>

namespace korvel::test {

// A map search that answers from tables the test fills in, at once.
class FakeMapSearch final : public MapSearchService {
public:
    void setCompletionHandler(CompletionHandler h) override { handler = std::move(h); }
    void setQueryFragment(const QString& fragment, const QString& languageCode) override
    {
        fragments.append(fragment);
        languages.append(languageCode);
    }
    QCoro::Task<std::expected<std::optional<MapItem>, MapSearchError>> resolve(MapCompletion completion) override
    {
        resolved.append(completion.title);
        const auto answer = resolveAnswer; // g++ 12 would move from a member named in co_return
        co_return answer;
    }
    QCoro::Task<QList<GeocodedPlace>> geocode(QString query) override
    {
        geocoded.append(query);
        // Read once, when the call runs: clearing the flag later does not free a geocode that is
        // already waiting.
        if (!holdGeocode) {
            const auto answer = places;
            co_return answer;
        }
        auto ticket = geocodeGate.arm();
        co_return co_await ticket;
    }

    // Answers the geocode that holdGeocode keeps waiting.
    void releaseGeocode(const QList<GeocodedPlace>& answer) { geocodeGate.resolve(answer); }

    void answer(const QList<MapCompletion>& completions) const
    {
        // Without a handler the completions are dropped.
        if (handler)
            handler(completions);
    }

    CompletionHandler handler;
    QStringList fragments;
    QStringList languages;
    QStringList resolved;
    QStringList geocoded;
    // By default a lookup succeeds but finds no map item, which is different from an error.
    std::expected<std::optional<MapItem>, MapSearchError> resolveAnswer = std::optional<MapItem> {};
    QList<GeocodedPlace> places;
    bool holdGeocode = false;
    ReplySlot<QList<GeocodedPlace>> geocodeGate;
};

// The default coordinate is 0, 0, which counts as present, not as missing.
inline MapCompletion completion(const char* title, const char* subtitle = "", double lat = 0, double lon = 0)
{
    return MapCompletion { QString::fromUtf8(title), QString::fromUtf8(subtitle), lat, lon, {}, {} };
}

} // namespace korvel::test
