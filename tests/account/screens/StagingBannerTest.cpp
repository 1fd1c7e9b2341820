/*
 * Checks the staging marker at two levels: the model that reads the server environment setting,
 * then the QML strip drawn from it. The first test stores raw strings and builds a new model for
 * each, then switches the environment under one living model and counts its signals. The second
 * loads the strip above a filler item and watches both items as the environment goes from
 * production to staging and back.
 */
#include "support/IsolatedSettings.h"
#include "support/QuickHarness.h"

#include "account/screens/StagingBannerModel.h"
#include "core/VirtualClock.h"
#include "net/ServerEnvironment.h"

#include <QQuickItem>
#include <QSettings>

#include <gtest/gtest.h>

using namespace korvel;

TEST(StagingBanner, ReadsTheSettingWhenCreatedAndOnEveryChange)
{
    test::IsolatedSettings settings;
    struct Case {
        const char* stored; // null: no key
        bool staging;
    };
    // The match is exact and case matters: "Staging" with a capital, an unknown word and a missing
    // key all count as production.
    const Case cases[] = {
        { nullptr, false },
        { "production", false },
        { "staging", true },
        { "Staging", false },
        { "qa", false },
    };
    for (const auto& c : cases) {
        QSettings stored;
        if (c.stored)
            stored.setValue(QLatin1StringView(serverEnvironmentKey), QString::fromUtf8(c.stored));
        else
            stored.remove(QLatin1StringView(serverEnvironmentKey));
        StagingBannerModel banner;
        EXPECT_EQ(banner.isStaging(), c.staging) << (c.stored ? c.stored : "no key");
    }

    StagingBannerModel banner;
    int changes = 0;
    QObject::connect(&banner, &StagingBannerModel::isStagingChanged, [&] { ++changes; });
    // The last case left "qa" stored, so the model starts at false. The steps true, true, false,
    // true then give signals 1, none, 2 and 3.
    for (bool staging : { true, true, false, true }) {
        setServerEnvironment(staging);
        VirtualClock::drainEvents();
        EXPECT_EQ(banner.isStaging(), staging);
    }
    EXPECT_EQ(changes, 3) << "writing the same value again changes nothing on screen";
}

TEST(StagingBanner, TheRedStripShowsOnlyOnStaging)
{
    test::IsolatedSettings settings;
    setServerEnvironment(false);
    test::QuickHarness h;
    ASSERT_TRUE(h.show("import QtQuick\nimport QtQuick.Layouts\nimport Korvel.Account\n"
                       "ColumnLayout { spacing: 0\n StagingBanner { Layout.fillWidth: true }\n"
                       " Item { objectName: \"below\"; Layout.fillWidth: true; Layout.fillHeight: true } }"));
    QQuickItem* banner = test::findItem(h.root.get(), QStringLiteral("stagingBanner"));
    QQuickItem* below = test::findItem(h.root.get(), QStringLiteral("below"));
    ASSERT_TRUE(banner && below);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(below->y(), 0) << "no space taken on production";

    setServerEnvironment(true);
    VirtualClock::drainEvents();
    // Qt Quick layouts place their items in a later pass, so sizes and positions are read only
    // once the layout has settled.
    ASSERT_TRUE(h.laidOut());
    QQuickItem* text = test::findItem(h.root.get(), QStringLiteral("stagingText"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("STAGING SERVER — not production"));
    EXPECT_EQ(banner->width(), h.root->width());
    // Six pixels above the text and six below: a text 15 high makes a strip 27 high, and the item
    // below then starts at 27.
    EXPECT_DOUBLE_EQ(banner->height(), text->height() + 12);
    EXPECT_DOUBLE_EQ(text->y(), 6);
    EXPECT_EQ(banner->property("color").value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(text->property("color").value<QColor>(), QColor(Qt::white));
    const QFont font = text->property("font").value<QFont>();
    EXPECT_TRUE(font.bold());
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_DOUBLE_EQ(below->y(), banner->height());

    setServerEnvironment(false);
    VirtualClock::drainEvents();
    ASSERT_TRUE(h.laidOut());
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(below->y(), 0) << "the space is given back";
    EXPECT_TRUE(h.qml.warnings.isEmpty()) << h.qml.warnings.join(QLatin1Char('\n')).toStdString();
}
