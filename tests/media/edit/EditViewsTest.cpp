#include "EditClips.h"
#include "FakeMediaPlayback.h"
#include "core/Log.h"
#include "media/edit/PhotoEditController.h"
#include "media/edit/VideoPlayerPreviewModel.h"
#include "support/Coro.h"
#include "support/QMLLoad.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace korvel;

namespace {

const QUrl editView(QStringLiteral("qrc:/Korvel/Edit/PhotoEditView.qml"));
const QUrl previewView(QStringLiteral("qrc:/Korvel/Edit/VideoPlayerPreviewView.qml"));

// Every view loads offscreen without a single QML warning, in each of its states.
class EditViews : public ::testing::Test {
protected:
    test::FakePlayers players;
    log::Silence quiet;
    test::QMLLoad qml;

    void expectClean() { EXPECT_TRUE(qml.warnings.isEmpty()) << qPrintable(qml.warnings.join(QLatin1Char('\n'))); }
};

TEST_F(EditViews, PhotoEditorLoadsForAPicture)
{
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    auto root = qml.create(editView,
        { { "image", picture }, { "title", QStringLiteral("PHOTO EDIT") }, { "width", 900 }, { "height", 700 } });
    ASSERT_TRUE(root);
    auto* ctrl = root->property("controller").value<PhotoEditController*>();
    ASSERT_TRUE(ctrl);
    EXPECT_EQ(ctrl->displayedImageSize(), QSize(1600, 1200));
    EXPECT_TRUE(ctrl->geometry().hasRestoredState);
    EXPECT_FALSE(ctrl->isVideo());
    expectClean();
}

TEST_F(EditViews, PhotoEditorLoadsForAVideo)
{
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
    ASSERT_TRUE(test::makeQuadrantClip(clip, 160, 120, 2, 90));
    QImage first(240, 320, QImage::Format_RGB32);
    first.fill(Qt::gray);
    auto root = qml.create(editView,
        { { "image", first }, { "title", QStringLiteral("VIDEO EDIT") }, { "videoURL", QUrl::fromLocalFile(clip) },
            { "initialTrimStart", 0.2 }, { "initialTrimEnd", 0.9 }, { "width", 900 }, { "height", 700 } });
    ASSERT_TRUE(root);
    auto* ctrl = root->property("controller").value<PhotoEditController*>();
    ASSERT_TRUE(ctrl);
    ASSERT_TRUE(test::waitUntil([&] { return ctrl->thumbnails().size() == 10 && !ctrl->isLoadingFrame(); }));
    EXPECT_DOUBLE_EQ(ctrl->trimStart(), 0.2);
    EXPECT_EQ(ctrl->displayedImageSize(), QSize(240, 320));
    ASSERT_TRUE(players.last);
    EXPECT_TRUE(players.last->videoOutput);
    expectClean();
}

TEST_F(EditViews, PreviewLoadsAndHandlesItsKeys)
{
    const QList<QUrl> files { QUrl::fromLocalFile(QStringLiteral("/v/a.mp4")),
        QUrl::fromLocalFile(QStringLiteral("/v/b.mp4")) };
    auto root = qml.create(previewView,
        { { "url", files[1] }, { "allFiles", QVariant::fromValue(files) }, { "editableNames", QStringList { "b.mp4" } },
            { "editEnabled", true }, { "width", 900 }, { "height", 600 } });
    ASSERT_TRUE(root);
    auto* model = root->property("model").value<VideoPlayerPreviewModel*>();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->currentIndex(), 1);
    EXPECT_TRUE(model->showsEdit());
    EXPECT_EQ(players.last->source, files[1]);
    EXPECT_TRUE(players.last->videoOutput);
    expectClean();
}

} // namespace
