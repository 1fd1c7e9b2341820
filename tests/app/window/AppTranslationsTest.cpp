#include "app/window/AppTranslations.h"

#include <QCoreApplication>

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
