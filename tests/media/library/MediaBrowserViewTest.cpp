#include "MediaViewFixture.h"

#include "core/PrivateWorkFolder.h"
#include "media/edit/CropStateStore.h"
#include "media/edit/PhotoEditController.h"
#include "media/image/PictureFixtures.h"
#include "media/library/ImportHistoryStore.h"
#include "support/Coro.h"
#include "support/InProcessFileLocks.h"
#include "support/IsolatedSettings.h"

#include <QTemporaryDir>

namespace korvel::test {
namespace {

using Item = SidebarItem;

// The media page's views as the dashboard shows them: the file importer, the crop editor over the
// page and the busy overlay, wired to the page's model.
class MediaView : public MediaViewFixture {
protected:
    void showPhotos()
    {
        plugInDevice(QStringLiteral("3.0.0"));
        showView();
        showPage(Item::photos, MediaScreen::listing);
        browser()->setImportHistory(&history);
        browser()->setCropStates(&cropStates);
        browser()->setWorkFolder(&work);
    }

    QString picture()
    {
        const QString path = user.filePath(QStringLiteral("IMG_7.png"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(encodedAs(quadrants(400, 300), "PNG"));
        return path;
    }

    PhotoEditController* editor() const
    {
        QQuickItem* host = item("cropEditorHost");
        auto* editView = host ? host->property("item").value<QQuickItem*>() : nullptr;
        return editView ? qobject_cast<PhotoEditController*>(editView->property("controller").value<QObject*>())
                        : nullptr;
    }

    // The window draws a frame without the editor, so that the scene graph lets go of what the
    // editor's items had drawn before the window goes away.
    void waitForEditorGone()
    {
        ASSERT_TRUE(waitUntil([&] { return editor() == nullptr; }));
        QSignalSpy swapped(&harness->window, &QQuickWindow::frameSwapped);
        harness->window.update();
        ASSERT_TRUE(swapped.wait(2000));
        // The painted items' nodes and textures go with the deferred deletes that frame queued.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        harness->window.releaseResources();
        QTest::qWait(50);
    }

    void expectNoWarnings()
    {
        EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
    }

    IsolatedSettings settings;
    CropStateStore cropStates;
    QTemporaryDir historyDir;
    ImportHistoryStore history { historyDir.path() };
    QTemporaryDir workBase;
    InProcessFileLocks locks;
    PrivateWorkFolder work { workBase.filePath(QStringLiteral("tmp")), locks };
    QTemporaryDir user;
};

TEST_F(MediaView, FromFilesOpensTheImporterWithThePagesTypes)
{
    showPhotos();
    QObject* dialog = mediaPage()->findChild<QObject*>(QStringLiteral("fileDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("nameFilters").toStringList(), browser()->importerNameFilters());
    browser()->pressFromFiles();
    ASSERT_TRUE(waitUntil([&] { return dialog->property("visible").toBool(); }));
    EXPECT_TRUE(browser()->isImporting());
    QMetaObject::invokeMethod(dialog, "reject");
    EXPECT_FALSE(browser()->isImporting());
    expectNoWarnings();
}

TEST_F(MediaView, TheEditorShowsOverThePageAndHandsItsResultToThePage)
{
    showPhotos();
    browser()->importFiles({ QUrl::fromLocalFile(picture()) });
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
    EXPECT_EQ(editor()->image().size(), QSize(400, 300));
    EXPECT_EQ(editor()->titleText(), QStringLiteral("PHOTO EDIT"));
    EXPECT_TRUE(view->isMediaEditing()) << "the dashboard keeps the page while the editor is open";

    editor()->cancel();
    EXPECT_FALSE(browser()->hasCropEdit());
    ASSERT_NO_FATAL_FAILURE(waitForEditorGone());

    const int refreshBefore = browser()->refreshID();
    browser()->importFiles({ QUrl::fromLocalFile(picture()) });
    ASSERT_TRUE(waitUntil([&] { return editor() != nullptr; }));
    editor()->confirmCrop();
    EXPECT_FALSE(browser()->hasCropEdit());
    ASSERT_NO_FATAL_FAILURE(waitForEditorGone());
    ASSERT_TRUE(waitUntil([&] { return browser()->refreshID() == refreshBefore + 1; }));
    ASSERT_TRUE(waitUntil([&] { return !browser()->hasPendingWork(); }));
    EXPECT_TRUE(QFile::exists(volumePath + QStringLiteral("/photo/IMG_7.jpg")));
    EXPECT_FALSE(browser()->hasImportError());
    expectNoWarnings();
}

TEST_F(MediaView, TheBusyOverlayCoversThePageWhileConverting)
{
    showPhotos();
    QQuickItem* overlay = item("busyOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isVisible());
    browser()->setConverting(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->opacity() == 1.0; }, 2000));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(findItem(overlay, QStringLiteral("busyMessage"))->property("text").toString(),
        QStringLiteral("Converting to 360×360 AVI…"));
    browser()->setConverting(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay->isVisible(); }, 2000));
    expectNoWarnings();
}

} // namespace
} // namespace korvel::test
