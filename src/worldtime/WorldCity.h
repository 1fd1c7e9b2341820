#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <optional>

class QJsonValue;

namespace korvel {

// A saved world-time city. Its stored form is one JSON object of the list under
// "savedWorldCities"; isResolving is never stored.
struct WorldCity {
    QUuid id;
    std::optional<qint64> geonameId; // absent for cities that are not in the city database
    QString localName; // shown to the user, in the interface language where the database has it
    QString englishName; // sent to the device and written in diagnostics
    double latitude = 0;
    double longitude = 0;
    QString timezoneIdentifier;
    bool isCurrentLocation = false;
    bool isResolving = false; // the default city while it waits for its location

    friend bool operator==(const WorldCity&, const WorldCity&) = default;

    // The city's zone; the computer's own when the identifier names no zone.
    QTimeZone timeZone() const;
    // "UTC +5:45", "UTC -3:30", "UTC +8", "UTC +0": the city's offset at the moment.
    QString utcOffsetLabel(const QDateTime& at) const;
    // The city's local time at the moment, "HH:mm".
    QString timeText(const QDateTime& at) const;
    // The city's local date at the moment: weekday, month and day, short, in the order and
    // punctuation of the interface language.
    QString dateText(const QDateTime& at, const QString& languageCode) const;

    // The stored object: the id as upper-case 8-4-4-4-12 text, "geonameId" left out when absent.
    // None when a coordinate is not a finite number, which JSON cannot hold.
    std::optional<QJsonObject> toJson() const;
    // Every key but "geonameId" is required with its type; unknown keys are ignored; the city
    // reads as settled.
    static std::optional<WorldCity> fromJson(const QJsonValue& value);
};

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (either case), as stored; none for any other text.
std::optional<QUuid> parseStoredUuid(const QString& text);
QString storedUuidText(const QUuid& id);

} // namespace korvel

Q_DECLARE_METATYPE(korvel::WorldCity)
