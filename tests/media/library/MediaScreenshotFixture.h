#pragma once

#include "MediaViewFixture.h"
#include "support/Screenshots.h"

#include <QTest>

namespace korvel::test {

// Pictures of the media page in the dashboard over the simulated device, for a person to look at.
// Runs only when KORVEL_SCREENSHOT_DIR names the folder to write them to (scripts/screenshots does
// so, under Xvfb); they go to its "media" folder.
class MediaScreenshotFixture : public MediaViewFixture {
protected:
    void SetUp() override
    {
        if (!shots.wanted())
            GTEST_SKIP() << "KORVEL_SCREENSHOT_DIR is not set";
    }

    // The window as <name>.png, once device time has settled and animations have had settleMs of
    // real time; the page's QML said nothing amiss meanwhile.
    void save(const QString& name, int settleMs = 450)
    {
        clock.settle();
        QTest::qWait(settleMs);
        shots.save(harness->window, name);
        EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
    }

    Screenshots shots { QStringLiteral("media") };
};

} // namespace korvel::test
