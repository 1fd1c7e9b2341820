#include "MediaViewFixture.h"

#include "media/image/PictureFixtures.h"
#include "media/library/MediaGridController.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QQuickItem>

namespace korvel::test {
namespace {

using Item = SidebarItem;

// The page's viewers and banner as the dashboard shows them.
class MediaViewerView : public MediaViewFixture {
protected:
    void writePicture(const char* name)
    {
        QDir().mkpath(volumePath + QStringLiteral("/photo"));
        ASSERT_TRUE(quadrants(360, 240).save(volumePath + QStringLiteral("/photo/") + QLatin1StringView(name), "JPEG"));
    }

    QList<QUrl> pageFiles() const
    {
        QList<QUrl> files;
        for (const auto& e : browser()->entries())
            files.append(QUrl::fromLocalFile(e.path));
        return files;
    }

    void expectNoWarnings()
    {
        EXPECT_TRUE(harness->qml.warnings.isEmpty()) << harness->qml.warnings.join(u'\n').toStdString();
    }
};

// "From Photos" on the Photos page opens a file dialog at the Pictures folder in which several
// photos are picked at once (Qt Quick's own file dialog picks one file only): without a desktop
// dialog that is Qt's widget dialog, in its mode for several existing files. Closing it ends the
// picker; what the picked files become is the picker's own tests.
TEST_F(MediaViewerView, ThePhotosPickerPicksSeveralPhotosAtOnce)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showView();
    showPage(Item::photos, MediaScreen::listing);

    browser()->pressFromPhotos();
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                dialog = d;
        }
        return dialog != nullptr;
    }));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(QDir(dialog->directory()), QDir(browser()->pickerFolder().toLocalFile()));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Photos"));

    dialog->reject();
    ASSERT_TRUE(waitUntil([&] { return !browser()->isPhotoPickerPresented(); }));
    expectNoWarnings();
}

TEST_F(MediaViewerView, ThePictureViewerStepsWithTheKeysAndClosesWithEscape)
{
    plugInDevice(QStringLiteral("3.0.0"));
    writePicture("IMG_0001.jpg");
    writePicture("IMG_0002.jpg");
    showView();
    showPage(Item::photos, MediaScreen::listing);
    const QList<QUrl> files = pageFiles();
    ASSERT_EQ(files.size(), 2);

    browser()->openPreview(files[0], files);
    ASSERT_TRUE(waitUntil([&] { return item("previewCounter") != nullptr; }));
    QQuickItem* counter = item("previewCounter");
    EXPECT_EQ(counter->property("text").toString(), QStringLiteral("1 of 2"));
    EXPECT_EQ(item("previewFileName")->property("text").toString(), files[0].fileName());
    EXPECT_TRUE(item("previewEditButton")->isVisible());
    ASSERT_TRUE(waitUntil([&] { return item("previewPicture")->isVisible(); }));

    QTest::keyClick(&harness->window, Qt::Key_Right);
    EXPECT_EQ(counter->property("text").toString(), QStringLiteral("2 of 2"));
    QTest::keyClick(&harness->window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return item("previewCounter") == nullptr; }));
    EXPECT_FALSE(browser()->state().previewURL);
    expectNoWarnings();
}

// The window tests keep away from the crop editor itself: a device file that cannot be decoded
// shows that the re-edit ran, once the viewer had closed.
TEST_F(MediaViewerView, EditInTheViewerClosesItThenReEditsTheFile)
{
    plugInDevice(QStringLiteral("3.0.0"));
    putFiles(QStringLiteral("photo"), { QStringLiteral("IMG_0001.jpg") });
    showView();
    showPage(Item::photos, MediaScreen::listing);
    const QList<QUrl> files = pageFiles();
    browser()->openPreview(files[0], files);
    ASSERT_TRUE(waitUntil([&] { return item("previewEditButton") != nullptr; }));
    QTest::qWait(250);
    QQuickItem* edit = item("previewEditButton");
    ASSERT_TRUE(edit->isVisible());
    const QPointF centre = edit->mapToScene(QPointF(edit->width() / 2, edit->height() / 2));
    QTest::mouseClick(&harness->window, Qt::LeftButton, {}, centre.toPoint());
    EXPECT_FALSE(browser()->preview()->isShown()) << "the viewer closes first";
    EXPECT_FALSE(browser()->state().previewURL);
    ASSERT_TRUE(waitUntil([&] { return browser()->hasImportError(); }));
    EXPECT_EQ(browser()->importErrorText(), QStringLiteral("Could not open the source file."));
    expectNoWarnings();
}

// The grid's double click opens the viewer and its cells' Edit re-edits the file.
TEST_F(MediaViewerView, TheGridsRequestsReachTheViewerAndTheReEdit)
{
    plugInDevice(QStringLiteral("3.0.0"));
    putFiles(QStringLiteral("photo"), { QStringLiteral("IMG_0001.jpg") });
    showView();
    showPage(Item::photos, MediaScreen::listing);
    auto* grid = qobject_cast<MediaGridController*>(mediaPage()->property("grid").value<QObject*>());
    ASSERT_NE(grid, nullptr);
    const QList<QUrl> files = pageFiles();
    Q_EMIT grid->previewRequested(files[0], files);
    ASSERT_TRUE(waitUntil([&] { return browser()->preview()->isShown(); }));
    EXPECT_EQ(browser()->state().previewURL, std::optional(files[0]));
    browser()->closePreview();
    Q_EMIT grid->editRequested(files[0]);
    ASSERT_TRUE(waitUntil([&] { return browser()->hasImportError(); }));
    EXPECT_EQ(browser()->importErrorText(), QStringLiteral("Could not open the source file."));
    expectNoWarnings();
}

TEST_F(MediaViewerView, TheBannerTakesNoClicks)
{
    plugInDevice(QStringLiteral("3.0.0"));
    showView();
    showPage(Item::photos, MediaScreen::listing);
    browser()->showSyncBanner(2);
    ASSERT_TRUE(waitUntil([&] { return item("syncCompleteCard") != nullptr; }));
    QQuickItem* card = item("syncCompleteCard");
    EXPECT_FALSE(card->isEnabled());
    EXPECT_EQ(findItem(card, QStringLiteral("syncBannerCount"))->property("text").toString(),
        QStringLiteral("2 items added"));
    advance(3s);
    ASSERT_TRUE(waitUntil([&] { return item("syncCompleteCard") == nullptr; }));
    expectNoWarnings();
}

} // namespace
} // namespace korvel::test
