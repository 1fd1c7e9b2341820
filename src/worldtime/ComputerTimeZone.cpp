/*
 * Reads the computer's zone identifier through Qt and expands an identifier into the names ICU
 * treats as the same zone, in a fixed order of preference.
 */
#include "worldtime/ComputerTimeZone.h"

#include <QTimeZone>

#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace korvel {

namespace {

QByteArray toUtf8(const icu::UnicodeString& text)
{
    std::string utf8;
    text.toUTF8String(utf8);
    return QByteArray::fromStdString(utf8);
}

} // namespace

QByteArray systemTimeZoneId()
{
    return QTimeZone::systemTimeZoneId();
}

QList<QByteArray> equivalentTimeZoneIds(const QByteArray& zoneId)
{
    QList<QByteArray> ids { zoneId };
    // ICU's answers overlap with each other and with zoneId, so repeats are skipped; the first
    // occurrence keeps its place.
    auto add = [&ids](const QByteArray& id) {
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    };
    const icu::UnicodeString id = icu::UnicodeString::fromUTF8(zoneId.toStdString());
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString canonical;
    icu::TimeZone::getCanonicalID(id, canonical, status);
    if (U_SUCCESS(status))
        add(toUtf8(canonical));
    // For an identifier unknown to ICU the count is 0, and the list holds just zoneId.
    const int32_t count = icu::TimeZone::countEquivalentIDs(id);
    for (int32_t i = 0; i < count; ++i)
        add(toUtf8(icu::TimeZone::getEquivalentID(id, i)));
    return ids;
}

} // namespace korvel
