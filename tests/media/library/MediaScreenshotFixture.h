#pragma once

#include "MediaViewFixture.h"

#include <QDir>
#include <QImage>
#include <QTest>

namespace korvel::test {

// Pictures of the media page in the dashboard over the simulated device, for a person to look at.
// Runs only when KORVEL_SCREENSHOT_DIR names the folder to write them to (scripts/screenshots does
// so, under Xvfb); they go to its "media" folder.
class MediaScreenshotFixture : public MediaViewFixture {
protected:
    void SetUp() override
    {
        out = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR");
        if (out.isEmpty())
            GTEST_SKIP() << "KORVEL_SCREENSHOT_DIR is not set";
        out = QDir(out).filePath(QStringLiteral("media"));
        QDir().mkpath(out);
    }

    // The window as <name>.png, once device time has settled and animations have had settleMs of
    // real time; the page's QML said nothing amiss meanwhile.
    void save(const QString& name, int settleMs = 450)
    {
        clock.settle();
        QTest::qWait(settleMs);
        const QImage image = harness->window.grabWindow();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(QDir(out).filePath(name + QStringLiteral(".png"))));
        EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
    }

    QString out;
};

} // namespace korvel::test
