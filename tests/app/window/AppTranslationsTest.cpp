/*
 * Checks that installing a language changes the texts Qt looks up, from menu entries and plural
 * forms to Qt's own dialogs. AppTranslations::install() works on the whole application, so what a
 * test installs stays until the next call, and each test puts English back to leave nothing behind
 * for the others. Texts are found by context and source text, and both must match the tables
 * exactly.
 */
#include "Fakes.h"

#include "app/window/AppTranslations.h"
#include "app/window/LoginItemManager.h"
#include "app/window/MenuBarContent.h"
#include "app/window/SimulatedDeviceMenu.h"
#include "core/Log.h"
#include "device/sim/SimulatedDevice.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using namespace korvel;

TEST(AppTranslations, EveryLanguageHasItsTableBuiltIn)
{
    for (const auto& language : AppLanguage::all()) {
        ASSERT_TRUE(AppTranslations::install(language)) << language.code.toStdString();
        const QString open = QCoreApplication::translate("MenuBarContent", "Open Korvel");
        if (language == AppLanguage::english())
            EXPECT_EQ(open, QStringLiteral("Open Korvel"));
        else
            EXPECT_NE(open, QStringLiteral("Open Korvel")) << language.code.toStdString();
    }
    // The loop leaves the last language of all() installed, so this check depends on the order of
    // that list.
    EXPECT_EQ(QCoreApplication::translate("MenuBarContent", "Quit"), QStringLiteral("Sair")); // Portuguese, last

    // Qt's own dialogs speak the language too, where the system has Qt's tables.
    ASSERT_TRUE(AppTranslations::install({ QStringLiteral("de"), QStringLiteral("Deutsch") }));
    // Qt's German table comes from the system and may be missing, which must not fail the test.
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_de.qm"))) {
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Suchen in:"));
    }
    AppTranslations::install(AppLanguage::english());
    // Going back to English must take Qt's table out as well, not just the app's own.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));

    // A language without a table leaves the English texts.
    EXPECT_FALSE(AppTranslations::install({ QStringLiteral("nl"), QStringLiteral("Nederlands") }));
    EXPECT_EQ(QCoreApplication::translate("MenuBarContent", "Quit"), QStringLiteral("Quit"));
    AppTranslations::install(AppLanguage::english());
}

// Counted texts take the singular or the plural of each language, English included.
TEST(AppTranslations, CountsTakeTheLanguagesPluralForms)
{
    struct Case {
        const char* language;
        const char* context;
        const char* source;
        int count;
        // The expected text, in which %n stands for the count; rows that spell the number out are
        // unaffected by the replacement.
        const char* shown;
    };
    // English needs a table too: without one, a count of 1 would give "Delete 1 items?".
    const Case cases[] = {
        { "en", "MediaGridView", "Delete %n items?", 1, "Delete 1 item?" },
        { "en", "MediaGridView", "Delete %n items?", 2, "Delete 2 items?" },
        { "en", "MediaGridView", "%n file(s) could not be deleted.", 1, "1 file could not be deleted." },
        { "en", "MediaBrowserView", "%n image(s) could not be imported.", 3, "3 images could not be imported." },
        { "en", "SyncCompleteCard", "%n items added", 12, "12 items added" },
        { "en", "FirmwareDashboardView", "%n files couldn't be copied to the device.", 1,
            "1 file couldn't be copied to the device." },
        { "de", "MediaGridView", "Delete %n items?", 1, "%n Objekt löschen?" },
        { "de", "MediaGridView", "Delete %n items?", 5, "%n Objekte löschen?" },
        // French counts 0 and 1 in the singular.
        { "fr", "MediaGridView", "Delete %n items?", 0, "Supprimer %n élément\u00a0?" },
        { "fr", "MediaGridView", "Delete %n items?", 2, "Supprimer %n éléments\u00a0?" },
    };
    for (const auto& c : cases) {
        // Searches by language code. The comparison with end() below relies on all() returning the
        // same list at each call.
        const auto language = std::ranges::find(
            AppLanguage::all(), QString::fromLatin1(c.language), [](const AppLanguage& l) { return l.code; });
        ASSERT_NE(language, AppLanguage::all().end());
        ASSERT_TRUE(AppTranslations::install(*language)) << c.language;
        // The count picks the plural form and is put in for %n: French with 2 gives "Supprimer 2
        // éléments ?", with 0 the singular "Supprimer 0 élément ?".
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source, nullptr, c.count),
            QString::fromUtf8(c.shown).replace(QStringLiteral("%n"), QString::number(c.count)))
            << c.language << " " << c.source << " " << c.count;
    }
    AppTranslations::install(AppLanguage::english());
}

// The tray menu is built in C++: its texts must sit in the tables under the context it looks them
// up with.
TEST(AppTranslations, TheTrayMenuSpeaksTheInterfaceLanguage)
{
    log::Silence quiet;
    QTemporaryDir dir;
    // A settings file in the temporary folder keeps the login item manager away from the user's
    // real settings.
    QSettings settings { dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat };
    test::FakeLoginItemService service;
    LoginItemManager loginItem(service, settings);
    test::FakeWindowHost windows;
    SimulatedDevice device(dir.filePath(QStringLiteral("volume")));

    // German has to be in place before the menus are built, since they look their texts up then.
    ASSERT_TRUE(AppTranslations::install({ QStringLiteral("de"), QStringLiteral("Deutsch") }));
    MenuBarContent menu(loginItem, windows, [] {});
    auto* simulated = new SimulatedDeviceMenu(device, menu.menu());
    menu.addSubmenu(simulated);
    // English is back before the texts are read, so the German ones below were fixed at building
    // and do not come from a lookup now.
    AppTranslations::install(AppLanguage::english());

    EXPECT_EQ(menu.openAction()->text(), QStringLiteral("Korvel öffnen"));
    EXPECT_EQ(menu.launchAtLoginAction()->text(), QStringLiteral("Beim Anmelden starten"));
    EXPECT_EQ(menu.quitAction()->text(), QStringLiteral("Beenden"));
    EXPECT_EQ(simulated->title(), QStringLiteral("Simuliertes Gerät"));
    EXPECT_EQ(simulated->tapAction()->text(), QStringLiteral("Auf den Bildschirm tippen"));
}
