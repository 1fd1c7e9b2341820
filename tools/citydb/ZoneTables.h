#pragma once

#include "citydb/CityDataError.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <expected>
#include <optional>

namespace korvel::citydb {

// A zone that tzdata lists for a country, with the coordinates of its principal place.
struct ListedZone {
    QString id; // "Europe/Paris"
    QString countryCode; // the first country listed for it
    double latitude = 0;
    double longitude = 0;

    friend bool operator==(const ListedZone&, const ListedZone&) = default;
};

// tzdata's zone.tab and zone1970.tab (the zones a computer may be set to) and the links of
// tzdata.zi (old names and the zones merged into others).
class ZoneTables {
public:
    // Reads the three files from tzdata's folder (/usr/share/zoneinfo).
    static std::expected<ZoneTables, CityDataError> load(const QString& zoneinfoDir);
    // From the files' contents; the names only label errors.
    static std::expected<ZoneTables, CityDataError> parse(
        const QByteArray& zoneTab, const QByteArray& zone1970Tab, const QByteArray& tzdataZi);

    // Every listed zone, by identifier; zone.tab's line wins over zone1970.tab's.
    const QMap<QString, ListedZone>& listed() const { return m_listed; }
    bool isListed(const QString& zone) const { return m_listed.contains(zone); }
    // The zone a city's zone is filed under: itself when listed, else where its links lead to a
    // listed zone, else itself.
    QString resolve(const QString& zone) const;

private:
    QMap<QString, ListedZone> m_listed;
    QMap<QString, QString> m_links; // link name → target
};

// An ISO 6709 coordinate pair as the zone tables write it: ±DDMM±DDDMM or ±DDMMSS±DDDMMSS.
std::optional<std::pair<double, double>> parseIso6709(const QByteArray& text);

} // namespace korvel::citydb
