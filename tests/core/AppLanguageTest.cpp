/*
 * Checks the fixed list of languages, its order in the picker, and how the language in use is
 * chosen. The choice runs in steps: userLanguagePreferences takes the stored setting or else the
 * system's languages, preferredLocalizations turns these into codes the application has, and
 * forPreferredLocalizations picks one language. The steps are tested separately with plain lists,
 * and current() is then tested from the stored setting to the result.
 */
#include "core/AppLanguage.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using korvel::AppLanguage;

TEST(AppLanguage, TheTenLanguagesEnglishFirst)
{
    const QList<AppLanguage> expected {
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
    EXPECT_EQ(AppLanguage::all(), expected);
}

TEST(AppLanguage, ThePickerShowsEveryLanguageInItsGridOrder)
{
    // Rows of two, left to right: English beside Korean, then Traditional Chinese beside French...
    const QStringList expected { QStringLiteral("en"), QStringLiteral("ko"), QStringLiteral("zh-Hant"),
        QStringLiteral("fr"), QStringLiteral("zh-Hans"), QStringLiteral("de"), QStringLiteral("ja"),
        QStringLiteral("es"), QStringLiteral("it"), QStringLiteral("pt") };
    QStringList codes;
    for (const AppLanguage& language : AppLanguage::pickerOrder()) {
        codes << language.code;
        // contains() compares whole languages, so a picker entry with a known code but another
        // name fails here, while the list of codes below checks order and completeness.
        EXPECT_TRUE(AppLanguage::all().contains(language)) << language.code.toStdString();
    }
    EXPECT_EQ(codes, expected);
}

TEST(AppLanguage, CurrentFromThePreferredLocalizations)
{
    struct Case {
        QStringList preferred;
        const char* code;
    };
    // The language's code must begin the preferred one, not the other way round: "en-GB" begins
    // with "en", but "zh" is too short for "zh-Hans". In the last case "nl" matches nothing and
    // "fr" is not tried, so the answer is the fallback "en".
    const Case cases[] = {
        { { QStringLiteral("de") }, "de" }, // exact match
        { { QStringLiteral("zh-Hans") }, "zh-Hans" },
        { { QStringLiteral("en-GB") }, "en" }, // by prefix
        { { QStringLiteral("pt-BR") }, "pt" },
        { { QStringLiteral("zh-Hant-HK") }, "zh-Hant" },
        { { QStringLiteral("zh-HK") }, "en" }, // neither Chinese code begins it
        { { QStringLiteral("zh") }, "en" },
        { {}, "en" }, // nothing preferred
        { { QStringLiteral("nl") }, "en" }, // no such language
        { { QStringLiteral("ja"), QStringLiteral("fr") }, "ja" }, // only the first entry counts
        { { QStringLiteral("nl"), QStringLiteral("fr") }, "en" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppLanguage::forPreferredLocalizations(c.preferred).code, QLatin1StringView(c.code))
            << c.preferred.join(u',').toStdString();
    }
}

TEST(AppLanguage, PreferencesMapOntoTheApplicationsLocalizations)
{
    struct Case {
        QStringList userPreferences;
        QStringList localizations;
    };
    // Here the whole list counts: unknown languages are dropped, the order of preference stays and
    // each code appears once. "pt-BR", "en-US", "pt-PT" give "pt", "en", since the second
    // Portuguese tag adds nothing new. Upper case and an underscore in place of the hyphen match
    // as well.
    const Case cases[] = {
        { { QStringLiteral("de_DE") }, { QStringLiteral("de") } },
        { { QStringLiteral("nl-NL"), QStringLiteral("de-AT") }, { QStringLiteral("de") } },
        { { QStringLiteral("zh-Hant-TW"), QStringLiteral("zh-TW") }, { QStringLiteral("zh-Hant") } },
        { { QStringLiteral("zh-CN"), QStringLiteral("zh-Hans-CN") }, { QStringLiteral("zh-Hans") } },
        { { QStringLiteral("pt-BR"), QStringLiteral("en-US"), QStringLiteral("pt-PT") },
            { QStringLiteral("pt"), QStringLiteral("en") } },
        { { QStringLiteral("EN-us") }, { QStringLiteral("en") } },
        { { QStringLiteral("english") }, {} }, // a code must end where the tag's part ends
        { {}, {} },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppLanguage::preferredLocalizations(c.userPreferences), c.localizations)
            << c.userPreferences.join(u',').toStdString();
    }
}

TEST(AppLanguage, TheStoredChoiceComesBeforeTheSystemLanguages)
{
    QTemporaryDir dir;
    // A file of its own keeps the test away from the user's settings and guarantees that nothing
    // is stored for the first check.
    QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
    EXPECT_EQ(AppLanguage::userLanguagePreferences(settings), QLocale::system().uiLanguages());

    settings.setValue(QLatin1StringView(AppLanguage::settingsKey), QStringList { QStringLiteral("fr") });
    EXPECT_EQ(AppLanguage::userLanguagePreferences(settings), QStringList { QStringLiteral("fr") });

    // A single code stored as text counts as a list of one.
    settings.setValue(QLatin1StringView(AppLanguage::settingsKey), QStringLiteral("ko"));
    EXPECT_EQ(AppLanguage::userLanguagePreferences(settings), QStringList { QStringLiteral("ko") });
}

TEST(AppLanguage, CurrentReadsTheStoredChoiceAtEveryCall)
{
    // current() takes no settings object, so the choice has to go through the application's
    // default store. That store outlives the test, which is why the old value is kept and put back
    // at the end. The checks between are EXPECTs, as an ASSERT that failed would return before the
    // restore.
    QSettings settings;
    const QVariant before = settings.value(QLatin1StringView(AppLanguage::settingsKey));
    settings.setValue(QLatin1StringView(AppLanguage::settingsKey), QStringList { QStringLiteral("it") });
    EXPECT_EQ(AppLanguage::current().code, QStringLiteral("it"));
    // A regional tag in the setting goes through the same mapping as a system language: "es-MX"
    // becomes "es".
    settings.setValue(QLatin1StringView(AppLanguage::settingsKey), QStringList { QStringLiteral("es-MX") });
    EXPECT_EQ(AppLanguage::current().code, QStringLiteral("es"));
    // An invalid value means the key was absent. Removing it restores that state; storing an empty
    // value would leave a key behind.
    if (before.isValid())
        settings.setValue(QLatin1StringView(AppLanguage::settingsKey), before);
    else
        settings.remove(QLatin1StringView(AppLanguage::settingsKey));
}
