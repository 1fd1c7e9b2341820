#include "Fakes.h"

#include "app/window/AppTranslations.h"
#include "app/window/LoginItemManager.h"
#include "app/window/MenuBarContent.h"
#include "app/window/SimulatedDeviceMenu.h"
#include "core/Log.h"
#include "device/sim/SimulatedDevice.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvel;

TEST(AppTranslations, EveryLanguageButEnglishHasItsTableBuiltIn)
{
    for (const auto& language : AppLanguage::all()) {
        ASSERT_TRUE(AppTranslations::install(language)) << language.code.toStdString();
        const QString open = QCoreApplication::translate("MenuBarContent", "Open Korvel");
        if (language == AppLanguage::english())
            EXPECT_EQ(open, QStringLiteral("Open Korvel"));
        else
            EXPECT_NE(open, QStringLiteral("Open Korvel")) << language.code.toStdString();
    }
    EXPECT_EQ(QCoreApplication::translate("MenuBarContent", "Quit"), QStringLiteral("Sair")); // Portuguese, last

    // A language without a table leaves the English texts.
    EXPECT_FALSE(AppTranslations::install({ QStringLiteral("nl"), QStringLiteral("Nederlands") }));
    EXPECT_EQ(QCoreApplication::translate("MenuBarContent", "Quit"), QStringLiteral("Quit"));
    AppTranslations::install(AppLanguage::english());
}

// The tray menu is built in C++: its texts must sit in the tables under the context it looks them
// up with.
TEST(AppTranslations, TheTrayMenuSpeaksTheInterfaceLanguage)
{
    log::Silence quiet;
    QTemporaryDir dir;
    QSettings settings { dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat };
    test::FakeLoginItemService service;
    LoginItemManager loginItem(service, settings);
    test::FakeWindowHost windows;
    SimulatedDevice device(dir.filePath(QStringLiteral("volume")));

    ASSERT_TRUE(AppTranslations::install({ QStringLiteral("de"), QStringLiteral("Deutsch") }));
    MenuBarContent menu(loginItem, windows, [] {});
    auto* simulated = new SimulatedDeviceMenu(device, menu.menu());
    menu.addSubmenu(simulated);
    AppTranslations::install(AppLanguage::english());

    EXPECT_EQ(menu.openAction()->text(), QStringLiteral("Korvel öffnen"));
    EXPECT_EQ(menu.launchAtLoginAction()->text(), QStringLiteral("Beim Anmelden starten"));
    EXPECT_EQ(menu.quitAction()->text(), QStringLiteral("Beenden"));
    EXPECT_EQ(simulated->title(), QStringLiteral("Simuliertes Gerät"));
    EXPECT_EQ(simulated->tapAction()->text(), QStringLiteral("Auf den Bildschirm tippen"));
}
