/*
 * Shows the dashboard's QML in a window over the simulated device and gives tests a way into its
 * media page. A test prepares the device, calls showView(), then showPage() to click a sidebar row
 * and step the clock until the wanted screen is reached. After that, browser() and item() look
 * things up in the live QML tree, and TearDown() takes that tree apart before the services beneath
 * it.
 */
#pragma once

#include "MediaPageFixture.h"

#include "support/QuickHarness.h"

#include <QQuickItem>

namespace korvel::test {

// The dashboard's view over the simulated device, with the window's error dialog over it, for the
// tests that drive the media page through its QML.
class MediaViewFixture : public MediaPageFixture {
public:
    // Fills the root's required properties from the dashboard's services and the shared presenter.
    // A required property left without a value keeps the component from loading, and the assertion
    // then prints the QML warnings.
    void showView()
    {
        showDashboard();
        harness = std::make_unique<QuickHarness>(QSize(1200, 720));
        ASSERT_TRUE(harness->show(R"(
import QtQuick
import Korvel.Dashboard
import Korvel.Feedback
import Korvel.Media
import Korvel.Ui
import Korvel.WorldTime
Item {
    id: root
    required property DashboardServices services
    required property WorldTimeManager worldTimeManager
    required property DeviceSyncManager syncManager
    required property FeedbackDraft feedbackDraft
    required property AppErrorPresenter presenter
    readonly property MainDashboardModel model: dashboard.model
    MainDashboardView {
        id: dashboard
        anchors.fill: parent
        services: root.services
        worldTimeManager: root.worldTimeManager
        syncManager: root.syncManager
        feedbackDraft: root.feedbackDraft
    }
    WarningGradient { id: warning }
    OverlayLayer {
        anchors.fill: parent
        z: 300
        shown: root.presenter.hasMessage
        dialog: Component {
            AppErrorDialog {
                anchors.fill: parent
                message: root.presenter.message
                warningGradient: warning
                onClose: root.presenter.clear()
            }
        }
    }
}
)",
            withPresenter(dashboardViewProperties(env.get(), *session))))
            << harness->qml.warnings.join(u'\n').toStdString();
        // Belongs to the QML side and is not owned here, so it must not be used once the root has
        // been reset.
        view = qobject_cast<MainDashboardModel*>(harness->root->property("model").value<QObject*>());
        ASSERT_NE(view, nullptr);
    }

    static QVariantMap withPresenter(QVariantMap properties)
    {
        properties.insert(QStringLiteral("presenter"), QVariant::fromValue(&AppErrorPresenter::shared()));
        return properties;
    }

    // Looked up anew on each call, because changing the page replaces the loader's item. Null
    // while nothing is loaded.
    QQuickItem* mediaPage() const
    {
        QQuickItem* pageLoader = findItem(harness->root.get(), QStringLiteral("page"));
        return pageLoader ? pageLoader->property("item").value<QQuickItem*>() : nullptr;
    }

    // Also null on a page without a browser property, since an invalid QVariant converts to a null
    // pointer.
    MediaBrowserModel* browser() const
    {
        QQuickItem* page = mediaPage();
        return page ? qobject_cast<MediaBrowserModel*>(page->property("browser").value<QObject*>()) : nullptr;
    }

    QQuickItem* item(const char* objectName) const
    {
        return findItem(harness->root.get(), QString::fromLatin1(objectName));
    }

    void showPage(SidebarItem item, MediaScreen until)
    {
        view->clickRow(item);
        // Up to 60 steps of 250 ms, 15 seconds of device time. The browser is asked for again in
        // each step, as its page may still have to load.
        for (int i = 0; i < 60 && (!browser() || browser()->screen() != until); ++i)
            advance(250ms);
        ASSERT_NE(browser(), nullptr);
        ASSERT_EQ(browser()->screen(), until) << browser()->screenTitle().toStdString();
        // The listing screen can be up while the folder is still being read, and tests use
        // entries() right afterwards.
        ASSERT_TRUE(waitUntil([&] { return !browser()->listing().isReading(); }));
    }

    void TearDown() override
    {
        // The presenter is shared by the whole process; a message left in it would cover the next
        // test's window.
        AppErrorPresenter::shared().clear();
        if (harness && harness->root) {
            // The QML goes first, with time for events it still has pending, while the window and
            // the services it uses exist.
            harness->root.reset();
            QTest::qWait(100);
        }
        harness.reset();
        MediaPageFixture::TearDown();
    }

    std::unique_ptr<QuickHarness> harness;
    MainDashboardModel* view = nullptr;
};

} // namespace korvel::test
