#include "core/AppLanguage.h"

#include <QLocale>
#include <QSettings>

namespace korvel {

const QList<AppLanguage>& AppLanguage::all()
{
    static const QList<AppLanguage> languages {
        { QStringLiteral("en"), QStringLiteral("English") },
        { QStringLiteral("zh-Hant"), QStringLiteral("繁體中文") },
        { QStringLiteral("zh-Hans"), QStringLiteral("简体中文") },
        { QStringLiteral("ja"), QStringLiteral("日本語") },
        { QStringLiteral("ko"), QStringLiteral("한국어") },
        { QStringLiteral("de"), QStringLiteral("Deutsch") },
        { QStringLiteral("es"), QStringLiteral("Español") },
        { QStringLiteral("fr"), QStringLiteral("Français") },
        { QStringLiteral("it"), QStringLiteral("Italiano") },
        { QStringLiteral("pt"), QStringLiteral("Português") },
    };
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
        const AppLanguage* best = nullptr;
        for (const auto& language : all()) {
            const bool matches = preference.compare(language.code, Qt::CaseInsensitive) == 0
                || preference.startsWith(language.code + u'-', Qt::CaseInsensitive);
            if (matches && (!best || language.code.size() > best->code.size()))
                best = &language;
        }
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
