#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace korvel {

// The form in which city names are looked up: composed, Latin letters stripped of their accents
// and compatibility forms (full-width letters, ligatures) made plain, lower-cased, and trimmed of
// blanks and tabs at both ends. Other scripts keep their characters and marks, so Greek keeps
// its tonos and CJK stays as typed. The city database's names.key column holds exactly this.
QString normalizedSearchKey(const QString& text);

// A three-letter code (A–Z) made from a city's English name, for cities the database has none
// for: the first letter, then the next consonants, then whatever letters are left; "X" pads a
// short name, and a name without any Latin letter gives "XXX".
QString makeCityCode(const QString& englishName);

// The name of a country (ISO 3166 alpha-2 code) in the interface language (a code such as "de" or
// "zh-Hant"); the code itself when ICU has no name for it.
QString countryDisplayName(const QString& countryCode, const QString& languageCode);

// The date of the moment at the given offset from UTC, as abbreviated weekday, abbreviated month
// and day of month in the language's own order ("Wed, Dec 16", "Mi., 16. Dez.", "12月16日(水)").
QString localDateText(const QDateTime& at, int offsetFromUtcSeconds, const QString& languageCode);

enum class ChineseScript { simplified, traditional };

// The text in the given Chinese script (ICU's "Hant-Hans" and "Hans-Hant" transforms); none
// when the transform is not available.
std::optional<QString> convertChineseScript(const QString& text, ChineseScript target);

} // namespace korvel
