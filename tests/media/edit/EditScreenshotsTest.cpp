/*
 * Renders the photo editor, the video editor and the preview in a real window and saves each as a
 * picture. A test first builds its input, either a painted photo or clips encoded by ffmpeg, then
 * passes it to show() as initial properties, waits for loading to settle and calls save(). SetUp
 * must have prepared the view before show() runs, because the import path and the resize mode
 * affect how the QML loads and fills the window. Apart from checks that loading worked, nothing
 * here judges the pictures.
 */
#include "EditClips.h"
#include "media/edit/FFmpegFrameGrabber.h"
#include "media/edit/PhotoEditController.h"
#include "media/edit/VideoPlayerPreviewModel.h"
#include "support/Coro.h"
#include "support/Screenshots.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLinearGradient>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvel;

namespace {

// Pictures of the views for a person to look at: run by scripts/screenshot-edit under Xvfb with
// KORVEL_SCREENSHOT_DIR set; skipped otherwise.
class EditScreenshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, and GoogleTest then leaves out the test body, so no clip
        // is encoded and no window opens in an ordinary run.
        if (!shots.wanted())
            GTEST_SKIP() << "KORVEL_SCREENSHOT_DIR not set";
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(1000, 760);
    }
    void show(const char* qml, const QVariantMap& properties)
    {
        // The properties must be set before setSource, since the view hands them to the root
        // object while creating it.
        view.setInitialProperties(properties);
        view.setSource(QUrl(QStringLiteral("qrc:/Korvel/Edit/%1").arg(QLatin1StringView(qml))));
        ASSERT_TRUE(view.errors().isEmpty()) << qPrintable(view.errors().value(0).toString());
        view.show();
        ASSERT_TRUE(test::waitUntil([&] { return view.isExposed(); }));
    }
    void pause(int ms)
    {
        QElapsedTimer t;
        t.start();
        // The limit is a second longer than the pause, so the elapsed time ends the wait and not
        // the timeout: pause(600) may take up to 1600 ms.
        test::waitUntil([&] { return t.elapsed() >= ms; }, ms + 1000);
    }
    void save(const char* name)
    {
        ASSERT_NO_FATAL_FAILURE(shots.save(view, QString::fromLatin1(name)));
        std::printf("wrote %s.png\n", qPrintable(QDir(shots.folder()).filePath(QLatin1StringView(name))));
    }

    test::Screenshots shots;
    QTemporaryDir dir;
    // Declared after dir and so destroyed first: the view is gone before the folder holding its
    // clips is removed.
    QQuickView view;
};

QImage samplePhoto()
{
    QImage photo(1600, 1200, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient sky(0, 0, 0, 1200);
    sky.setColorAt(0, QColor(40, 90, 170));
    // The gradient runs over the full height of 1200, so this stop lies at y = 720.
    sky.setColorAt(0.6, QColor(250, 180, 120));
    sky.setColorAt(1, QColor(60, 110, 60));
    p.fillRect(photo.rect(), sky);
    p.setBrush(QColor(255, 230, 120));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(1100, 420), 140, 140);
    p.setBrush(QColor(30, 60, 40));
    p.drawPolygon(QPolygonF({ QPointF(0, 1200), QPointF(500, 650), QPointF(900, 1000), QPointF(1300, 700),
        QPointF(1600, 950), QPointF(1600, 1200) }));
    return photo;
}

TEST_F(EditScreenshots, PhotoEditor)
{
    show("PhotoEditView.qml", { { "image", samplePhoto() }, { "title", QStringLiteral("PHOTO EDIT") } });
    auto* ctrl = view.rootObject()->property("controller").value<PhotoEditController*>();
    ctrl->zoomIn();
    pause(600);
    save("photo-editor");
}

TEST_F(EditScreenshots, VideoEditor)
{
    const QString clip = dir.filePath(QStringLiteral("portrait.mp4"));
    // Stored landscape, shown portrait, as a phone records it.
    ASSERT_TRUE(test::makeQuadrantClip(clip, 320, 180, 6, 90));
    auto source = FFmpegFrameGrabber::open(clip);
    ASSERT_TRUE(source);
    // Frame near time 0, at most 0.25 s off, at full size. The stored 640x360 picture comes out
    // turned, as 360x640.
    const auto first = (*source)->frameAt(0, 0.25, {}, {});
    ASSERT_TRUE(first);
    show("PhotoEditView.qml",
        { { "image", *first }, { "title", QStringLiteral("VIDEO EDIT") }, { "videoURL", QUrl::fromLocalFile(clip) },
            { "initialTrimStart", 0.2 }, { "initialTrimEnd", 0.85 } });
    auto* ctrl = view.rootObject()->property("controller").value<PhotoEditController*>();
    ASSERT_TRUE(test::waitUntil([&] { return ctrl->thumbnails().size() == 10 && !ctrl->isLoadingFrame(); }));
    // In the 6 s clip this is 2.7 s, inside the trim, which runs from 1.2 s to 5.1 s.
    ctrl->setSliderProgress(0.45);
    ASSERT_TRUE(test::waitUntil([&] { return !ctrl->isLoadingFrame(); }));
    pause(600);
    save("video-editor");
    ctrl->togglePlayback();
    pause(1500);
    save("video-editor-playing");
}

TEST_F(EditScreenshots, Preview)
{
    const QString a = dir.filePath(QStringLiteral("garden walk.mp4"));
    const QString b = dir.filePath(QStringLiteral("beach.mp4"));
    // 75 s at 25 frames a second is 1875 frames, and test::ffmpeg gives up after 60 s, so the fast
    // preset keeps the encoding well inside that limit.
    ASSERT_TRUE(test::ffmpeg({ "-f", "lavfi", "-i", "testsrc2=s=1280x720:d=75:r=25", "-pix_fmt", "yuv420p", "-c:v",
        "libx264", "-preset", "ultrafast", a }));
    ASSERT_TRUE(test::makeQuadrantClip(b, 320, 240, 3));
    show("VideoPlayerPreviewView.qml",
        { { "url", QUrl::fromLocalFile(a) },
            { "allFiles", QVariant::fromValue(QList<QUrl> { QUrl::fromLocalFile(a), QUrl::fromLocalFile(b) }) },
            { "editableNames", QStringList { "garden walk.mp4" } }, { "editEnabled", true } });
    pause(2500);
    save("preview");
}

} // namespace
