/*
 * Asks ICU for a zone's city name in one language and falls back to the last part of the zone
 * identifier. exemplarCity() gets its ICU object from namesFor(), which builds one per language
 * code and keeps it in a static map.
 */
#include "citydb/ExemplarCity.h"

#include <unicode/locid.h>
#include <unicode/tznames.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>

namespace korvel::citydb {

namespace {

icu::TimeZoneNames* namesFor(const QString& languageCode)
{
    static std::map<QString, std::unique_ptr<icu::TimeZoneNames>> cache;
    auto [it, added] = cache.try_emplace(languageCode);
    if (added) {
        // ICU spells the scripts with an underscore: zh_Hans, zh_Hant.
        QString locale = languageCode;
        locale.replace(QLatin1Char('-'), QLatin1Char('_'));
        UErrorCode status = U_ZERO_ERROR;
        it->second.reset(icu::TimeZoneNames::createInstance(icu::Locale(locale.toUtf8().constData()), status));
        // The null stays in the map, so a language that failed is not tried again and takes the
        // fallback.
        if (U_FAILURE(status))
            it->second.reset();
    }
    return it->second.get();
}

} // namespace

QString exemplarCity(const QString& zone, const QString& languageCode)
{
    if (icu::TimeZoneNames* names = namesFor(languageCode)) {
        icu::UnicodeString name;
        names->getExemplarLocationName(
            icu::UnicodeString(reinterpret_cast<const char16_t*>(zone.utf16()), int32_t(zone.size())), name);
        if (!name.isBogus() && !name.isEmpty())
            return QString(reinterpret_cast<const QChar*>(name.getBuffer()), name.length());
    }
    // "America/New_York" becomes "New York"; without a slash, lastIndexOf() gives -1 and the whole
    // name is kept.
    QString name = zone.mid(zone.lastIndexOf(QLatin1Char('/')) + 1);
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    return name;
}

} // namespace korvel::citydb
