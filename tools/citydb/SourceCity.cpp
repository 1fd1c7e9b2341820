/*
 * Converts the records that libgeonames hands out as GVariants into SourceCity values that own
 * their text. readAll() walks the table by index and passes each record to fromRecord(), which
 * checks shape, encoding and values in that order. One refused record fails the whole read.
 */
#include "citydb/SourceCity.h"

#include <geonames.h>

#include <algorithm>
#include <cmath>

namespace korvel::citydb {

std::expected<SourceCity, CityDataError> SourceCity::fromRecord(GVariant* record, int index)
{
    auto fail = [index](const QString& why) {
        return std::unexpected(CityDataError::malformedRecord(QStringLiteral("record %1: %2").arg(index).arg(why)));
    };
    if (!record)
        return fail(QStringLiteral("missing"));
    // The id has no getter of its own: the fields are read by position, so the shape must match.
    const char* type = g_variant_get_type_string(record);
    // This must come before g_variant_get(), whose format string has to fit the record's type.
    if (std::string_view(type) != "(sssssssudd)")
        return fail(QStringLiteral("type %1").arg(QString::fromUtf8(type)));

    // The "&s" formats lend pointers into the record, valid only while it lives; the QString
    // copies below are what the result keeps.
    const gchar* fields[7] = {};
    guint32 population = 0;
    gdouble latitude = 0;
    gdouble longitude = 0;
    g_variant_get(record, "(&s&s&s&s&s&s&sudd)", &fields[0], &fields[1], &fields[2], &fields[3], &fields[4], &fields[5],
        &fields[6], &population, &latitude, &longitude);
    QString text[7];
    for (int i = 0; i < 7; ++i) {
        if (!g_utf8_validate(fields[i], -1, nullptr))
            return fail(QStringLiteral("field %1 is not UTF-8").arg(i));
        text[i] = QString::fromUtf8(fields[i]);
    }

    // toLongLong() alone would also take a sign or surrounding blanks, as in "+12". A digit string
    // too large for 64 bits leaves isNumber false and is refused below.
    const bool digitsOnly = !text[0].isEmpty()
        && std::all_of(text[0].cbegin(), text[0].cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    bool isNumber = false;
    const qint64 id = digitsOnly ? text[0].toLongLong(&isNumber) : 0;
    if (!isNumber || id <= 0)
        return fail(QStringLiteral("id \"%1\"").arg(text[0]));
    if (text[1].trimmed().isEmpty())
        return fail(QStringLiteral("city %1 has no name").arg(id));
    if (text[6].isEmpty())
        return fail(QStringLiteral("city %1 has no zone").arg(id));
    // NaN compares false with everything and would slip past the range tests, hence isfinite().
    // The limits 90 and 180 themselves are allowed.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::abs(latitude) > 90 || std::abs(longitude) > 180)
        return fail(QStringLiteral("city %1 lies outside the globe").arg(id));
    return SourceCity { id, text[1], text[2], text[3], text[4], text[5], text[6], population, latitude, longitude };
}

std::expected<QList<SourceCity>, CityDataError> SourceCity::readAll()
{
    const gint count = geonames_get_n_cities();
    QList<SourceCity> cities;
    cities.reserve(count);
    for (gint i = 0; i < count; ++i) {
        GVariant* record = geonames_get_city(i);
        auto city = fromRecord(record, i);
        // The record can go before the result is looked at, because both the city and the error
        // hold copies. Freeing it here covers the failing path too.
        if (record)
            geonames_city_free(record);
        if (!city)
            return std::unexpected(city.error());
        cities.append(std::move(*city));
    }
    return cities;
}

} // namespace korvel::citydb
