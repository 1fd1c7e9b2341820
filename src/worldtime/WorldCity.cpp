/*
 * Writes world cities to JSON, reads them back strictly, and words the time at a city. fromJson
 * refuses the whole city when a required member is missing or of the wrong type, and checks the id
 * with parseStoredUuid, which accepts what storedUuidText writes. The offset, time and date texts
 * all go through timeZone(), so they share its fallback to the computer's zone.
 */
#include "worldtime/WorldCity.h"

#include "worldtime/CityText.h"

#include <QJsonValue>

#include <cmath>

namespace korvel {

namespace {

// A member of another type counts as missing, while an empty string is a value.
std::optional<QString> stringMember(const QJsonObject& o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

std::optional<double> numberMember(const QJsonObject& o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? std::optional(v.toDouble()) : std::nullopt;
}

std::optional<bool> boolMember(const QJsonObject& o, QLatin1StringView key)
{
    const QJsonValue v = o.value(key);
    return v.isBool() ? std::optional(v.toBool()) : std::nullopt;
}

} // namespace

// Takes only the 36-character form with hyphens, in either letter case. The check is made by hand
// because QUuid::fromString also accepts other forms, such as one in braces.
std::optional<QUuid> parseStoredUuid(const QString& text)
{
    static constexpr int groups[] = { 8, 4, 4, 4, 12 };
    if (text.size() != 36)
        return std::nullopt;
    // Runs over 32 digits and 4 hyphens, exactly the 36 characters checked above, so no index
    // leaves the text.
    int at = 0;
    for (int g = 0; g < 5; ++g) {
        if (g > 0 && text[at++] != QLatin1Char('-'))
            return std::nullopt;
        for (int i = 0; i < groups[g]; ++i, ++at) {
            const char16_t c = text[at].unicode();
            if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
                return std::nullopt;
        }
    }
    return QUuid::fromString(text);
}

QString storedUuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QJsonObject> WorldCity::toJson() const
{
    // JSON has no NaN or infinity, so such a city is not written at all.
    if (!std::isfinite(latitude) || !std::isfinite(longitude))
        return std::nullopt;
    QJsonObject o;
    o.insert(QLatin1StringView("id"), storedUuidText(id));
    // The key is left out when there is no identifier; fromJson reads a missing key and a null
    // alike as none.
    if (geonameId)
        o.insert(QLatin1StringView("geonameId"), *geonameId);
    o.insert(QLatin1StringView("localName"), localName);
    o.insert(QLatin1StringView("englishName"), englishName);
    o.insert(QLatin1StringView("latitude"), latitude);
    o.insert(QLatin1StringView("longitude"), longitude);
    o.insert(QLatin1StringView("timezoneIdentifier"), timezoneIdentifier);
    o.insert(QLatin1StringView("isCurrentLocation"), isCurrentLocation);
    return o;
}

std::optional<WorldCity> WorldCity::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto idText = stringMember(o, QLatin1StringView("id"));
    const auto id = idText ? parseStoredUuid(*idText) : std::nullopt;
    const auto localName = stringMember(o, QLatin1StringView("localName"));
    const auto englishName = stringMember(o, QLatin1StringView("englishName"));
    const auto latitude = numberMember(o, QLatin1StringView("latitude"));
    const auto longitude = numberMember(o, QLatin1StringView("longitude"));
    const auto zone = stringMember(o, QLatin1StringView("timezoneIdentifier"));
    const auto isCurrentLocation = boolMember(o, QLatin1StringView("isCurrentLocation"));
    if (!id || !localName || !englishName || !latitude || !longitude || !zone || !isCurrentLocation)
        return std::nullopt;

    std::optional<qint64> geonameId;
    const QJsonValue storedId = o.value(QLatin1StringView("geonameId"));
    if (!storedId.isUndefined() && !storedId.isNull()) {
        // A whole number only: 1.5 or a text is not an identifier (toInteger() gives its default
        // for those, so two different defaults tell them apart).
        const qint64 value = storedId.toInteger(0);
        if (!storedId.isDouble() || value != storedId.toInteger(1))
            return std::nullopt;
        geonameId = value;
    }
    // The last member is not part of the JSON, so a city read back starts with it false.
    return WorldCity { *id, geonameId, *localName, *englishName, *latitude, *longitude, *zone, *isCurrentLocation,
        false };
}

QTimeZone WorldCity::timeZone() const
{
    // An identifier unknown to the system's zone data gives an invalid zone, which the next line
    // replaces.
    QTimeZone zone(timezoneIdentifier.toUtf8());
    return zone.isValid() ? zone : QTimeZone::systemTimeZone();
}

QString WorldCity::utcOffsetLabel(const QDateTime& at) const
{
    // The offset is taken at the given moment, so the label follows daylight saving time.
    int seconds = timeZone().offsetFromUtc(at);
    QChar sign = u'+';
    if (seconds < 0) {
        sign = u'-';
        // The sign is split off first so that the division works on a positive number: -12600
        // becomes 3 hours and 1800 seconds, shown as "UTC -3:30".
        seconds = -seconds;
    }
    const int hours = seconds / 3600;
    const int rest = seconds % 3600;
    // Minutes appear only when there are some: 3600 gives "UTC +1" and 19800 gives "UTC +5:30".
    // Seconds beyond whole minutes are dropped.
    if (rest >= 60)
        return QStringLiteral("UTC %1%2:%3").arg(sign).arg(hours).arg(rest / 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("UTC %1%2").arg(sign).arg(hours);
}

QString WorldCity::timeText(const QDateTime& at) const
{
    return at.toTimeZone(timeZone()).toString(QStringLiteral("HH:mm"));
}

QString WorldCity::dateText(const QDateTime& at, const QString& languageCode) const
{
    // Passing the city's offset at that moment lets the date be the city's own, which may be a day
    // away from the computer's.
    return localDateText(at, timeZone().offsetFromUtc(at), languageCode);
}

} // namespace korvel
