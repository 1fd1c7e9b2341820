/*
 * Works the recovery question of the firmware page from the keyboard, inside the whole dashboard.
 * The row is chosen through the dashboard's model; after that the input is key presses, and
 * results are read from the window's focus item and the page's model.
 */
#include "dashboard/DashboardFixture.h"
#include "support/QuickHarness.h"

#include "firmware/page/FirmwareDashboardModel.h"
#include "pagekit/SidebarItem.h"

#include <QQuickItem>

using namespace korvel;
using namespace korvel::test;

namespace {

class DevicePageKeys : public DashboardFixture { };

} // namespace

// The Device page in the dashboard, with the keyboard: Tab reaches the Recovery row after the
// firmware card's button, with its ring; Space opens the recovery question, Escape closes it and the
// keyboard is back on the row.
TEST_F(DevicePageKeys, TheRecoveryRowByKeyboard)
{
    plugInDevice(QStringLiteral("3.0.0"));
    beginSession();
    QuickHarness harness(QSize(1200, 700));
    ASSERT_TRUE(
        harness.show("import Korvel.Dashboard\nMainDashboardView {}\n", dashboardViewProperties(env.get(), *session)))
        << harness.qml.warnings.join(u'\n').toStdString();
    auto* dashboard = qobject_cast<MainDashboardModel*>(harness.root->property("model").value<QObject*>());
    ASSERT_NE(dashboard, nullptr);
    dashboard->clickRow(SidebarItem::firmware);
    FirmwareDashboardModel* page = nullptr;
    // The page arrives through a loader, so each try looks it up afresh; a null at any step leaves
    // page null and the wait goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        clock.settle();
        QQuickItem* loader = findItem(harness.root.get(), QStringLiteral("page"));
        QQuickItem* shown = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
        page = shown ? qobject_cast<FirmwareDashboardModel*>(shown->property("model").value<QObject*>()) : nullptr;
        return page && page->showsDeviceContent();
    }));
    ASSERT_TRUE(harness.laidOut());

    const auto focused = [&] {
        QQuickItem* item = harness.window.activeFocusItem();
        return item ? item->objectName() : QString();
    };
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(&harness.window, key);
        clock.settle();
    };
    QStringList passed;
    // The limit of 20 ends the loop if Tab never gets there; the names passed go into the failure
    // message.
    for (int i = 0; i < 20 && focused() != u"recoveryKeyArea"; ++i) {
        press(Qt::Key_Tab);
        passed << focused();
    }
    ASSERT_EQ(focused(), QStringLiteral("recoveryKeyArea")) << passed.join(u',').toStdString();
    // The last entry is the row itself, so size() - 2 is the stop before it. With a single entry
    // the index is -1 and value() gives an empty string, which fails the check.
    EXPECT_EQ(passed.value(passed.size() - 2), QStringLiteral("checkForUpdateButton"));
    EXPECT_TRUE(harness.window.activeFocusItem()->property("visualFocus").toBool());

    press(Qt::Key_Space);
    ASSERT_TRUE(page->showRecoveryConfirm());
    press(Qt::Key_Escape);
    EXPECT_FALSE(page->showRecoveryConfirm());
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == u"recoveryKeyArea"; })) << focused().toStdString();
    EXPECT_TRUE(harness.qml.warnings.isEmpty()) << harness.qml.warnings.join(u'\n').toStdString();
    // The items go first and the event loop runs on, so that a frame can free their textures
    // before the window is destroyed with harness.
    harness.root.reset();
    QTest::qWait(100);
}
