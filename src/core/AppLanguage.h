#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

class QSettings;

namespace korvel {

// One of the languages the interface is offered in.
struct AppLanguage {
    Q_GADGET
    Q_PROPERTY(QString code MEMBER code CONSTANT)
    Q_PROPERTY(QString nativeName MEMBER nativeName CONSTANT)

public:
    QString code; // also the value's identity
    QString nativeName; // the language's name written in that language

    friend bool operator==(const AppLanguage&, const AppLanguage&) = default;

    // The ten languages; English first.
    static const QList<AppLanguage>& all();
    // The same in the language picker's grid order: rows of two, filled left to right.
    static const QList<AppLanguage>& pickerOrder();
    static const AppLanguage& english() { return all().front(); }

    // The language the interface uses now, worked out afresh at every call from the stored choice
    // or the system's languages.
    static AppLanguage current();

    // The language for a list of preferred localisations (best first): an exact code match of the
    // first entry, else the first language whose code begins it, else English.
    static AppLanguage forPreferredLocalizations(const QStringList& preferred);

    // The application's own localisations in the order of the user's language preferences (best
    // first). A preference picks the language whose code equals it or is a leading part of it
    // ("pt-BR" picks "pt", "zh-Hant-TW" picks "zh-Hant"); preferences matching no language are
    // skipped. Empty when none matches.
    static QStringList preferredLocalizations(const QStringList& userPreferences);

    // The user's language preferences: the choice stored under "AppleLanguages" when there is one,
    // else the system's interface languages.
    static QStringList userLanguagePreferences(const QSettings& settings);

    // The settings key of the stored choice.
    static constexpr const char* settingsKey = "AppleLanguages";
};

} // namespace korvel

Q_DECLARE_METATYPE(korvel::AppLanguage)
