/*
 * Turns the user's language preferences into one of the table's languages. current() chains three
 * steps: userLanguagePreferences() takes the stored choice or the system's list,
 * preferredLocalizations() reduces it to codes from the table, and forPreferredLocalizations()
 * settles on the first of those. Both lists of languages are built once from languageTable and
 * shared by reference afterwards.
 */
#include "core/AppLanguage.h"

#include <QLocale>
#include <QSettings>

namespace korvel {

namespace {

struct LanguageRow {
    const char16_t* code;
    const char16_t* nativeName;
    // The cells must be 0 up to the row count less one, each used once, because pickerOrder() uses
    // them as list indexes. Cell 3 is the right-hand place of the second row.
    int pickerCell; // rows of two, filled left to right
};

// The interface's languages, in the order of all(), and where the language picker shows each. A
// new language is a row here and its string table under resources/translations.
constexpr LanguageRow languageTable[] = {
    { u"en", u"English", 0 },
    { u"zh-Hant", u"繁體中文", 2 },
    { u"zh-Hans", u"简体中文", 4 },
    { u"ja", u"日本語", 6 },
    { u"ko", u"한국어", 1 },
    { u"de", u"Deutsch", 5 },
    { u"es", u"Español", 7 },
    { u"fr", u"Français", 3 },
    { u"it", u"Italiano", 8 },
    { u"pt", u"Português", 9 },
};

AppLanguage languageOf(const LanguageRow& row)
{
    return { QString::fromUtf16(row.code), QString::fromUtf16(row.nativeName) };
}

} // namespace

const QList<AppLanguage>& AppLanguage::all()
{
    static const QList<AppLanguage> languages = [] {
        QList<AppLanguage> list;
        for (const auto& row : languageTable)
            list.append(languageOf(row));
        return list;
    }();
    return languages;
}

const QList<AppLanguage>& AppLanguage::pickerOrder()
{
    static const QList<AppLanguage> languages = [] {
        // Made at full size first, since the table's order is not the cells' order and each row is
        // written straight to its index.
        QList<AppLanguage> list(std::size(languageTable));
        for (const auto& row : languageTable)
            list[row.pickerCell] = languageOf(row);
        return list;
    }();
    return languages;
}

AppLanguage AppLanguage::current()
{
    const QSettings settings;
    return forPreferredLocalizations(preferredLocalizations(userLanguagePreferences(settings)));
}

AppLanguage AppLanguage::forPreferredLocalizations(const QStringList& preferred)
{
    const QString first = preferred.isEmpty() ? QStringLiteral("en") : preferred.front();
    for (const auto& language : all()) {
        if (language.code == first)
            return language;
    }
    // Reached only without an exact match: "de-AT" begins with "de" and gives German. Unlike
    // preferredLocalizations(), this comparison is case-sensitive.
    for (const auto& language : all()) {
        if (first.startsWith(language.code))
            return language;
    }
    return english();
}

QStringList AppLanguage::preferredLocalizations(const QStringList& userPreferences)
{
    QStringList result;
    for (QString preference : userPreferences) {
        // The system reports POSIX-style names now and then ("de_DE"); the table uses BCP 47 tags.
        preference.replace(u'_', u'-');
        // The longest matching code wins, so a general code added beside a narrower one would not
        // hide it. The pointer stays good because all() returns a static list.
        const AppLanguage* best = nullptr;
        for (const auto& language : all()) {
            const bool matches = preference.compare(language.code, Qt::CaseInsensitive) == 0
                || preference.startsWith(language.code + u'-', Qt::CaseInsensitive);
            if (matches && (!best || language.code.size() > best->code.size()))
                best = &language;
        }
        // "de-AT" followed by "de-DE" adds "de" once, at the place of the first.
        if (best && !result.contains(best->code))
            result.append(best->code);
    }
    return result;
}

QStringList AppLanguage::userLanguagePreferences(const QSettings& settings)
{
    const QStringList stored = settings.value(QLatin1StringView(settingsKey)).toStringList();
    if (!stored.isEmpty())
        return stored;
    return QLocale::system().uiLanguages();
}

} // namespace korvel
