/*
 * Fills the simulated device's volume with drawn pictures or short videos, shows the dashboard and
 * saves an image of the media grid in one state after another. The files are put on the volume
 * before the view is shown, so the page lists them as it opens. The controller found through the
 * page drives selection, renaming and the rubber band directly, and only hovering uses a real
 * pointer move. In the picture test the states follow each other on one grid, so the order of the
 * steps decides what each image shows.
 */
#include "MediaScreenshotFixture.h"

#include "device/gate/WriteGate.h"
#include "media/image/PictureFixtures.h"
#include "media/library/MediaGridController.h"
#include "media/video/AVIWriter.h"

#include <QDir>
#include <QPainter>
#include <QQuickItem>
#include <QTest>

namespace korvel::test {
namespace grid_screenshot_tests {

using Item = SidebarItem;

// Admits each write and keeps no count, which lets writeAVI put the sample clips on the volume
// without going through the device's own gate.
class AlwaysOpen final : public WriteGate {
protected:
    bool enter() override { return true; }
    void leave() override { }
};

// A picture of the kind the device shows: a disc of colour on a darker ground with a number.
QImage sample(int n)
{
    // The index wraps at six: putVideos(5) asks for samples up to 7, and sample(7) takes colour 1
    // again.
    static const QRgb colours[] = { 0xffe0604a, 0xff4a90e0, 0xff5ac06a, 0xffe0c04a, 0xffa05ae0, 0xff4ac0c0 };
    QImage image(360, 360, QImage::Format_RGB32);
    image.fill(QColor(colours[n % 6]).darker(220));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(colours[n % 6]));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(180, 180), 120, 120);
    // Text is drawn with the pen, which was switched off so that the disc has no outline.
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(110);
    p.setFont(font);
    p.drawText(QRect(0, 0, 360, 360), Qt::AlignCenter, QString::number(n + 1));
    return image;
}

// Pictures of the media grid: its selection, hover, renaming, rubber band and videos. The grid's
// cells fade longer than the page's layers.
class MediaGridScreenshots : public MediaScreenshotFixture {
protected:
    void save(const QString& name) { MediaScreenshotFixture::save(name, 600); }

    // Null when there is no page or its grid property holds another type, so the tests assert it
    // before use.
    MediaGridController* grid() const
    {
        QQuickItem* page = mediaPage();
        return page ? qobject_cast<MediaGridController*>(page->property("grid").value<QObject*>()) : nullptr;
    }

    // The files are made first for their dates, then overwritten with real JPEGs. Each date is
    // read before the file is opened and put back at the end, since writing would make it the
    // current time.
    void putPictures(const QStringList& names)
    {
        putFiles(QStringLiteral("photo"), names);
        for (int i = 0; i < names.size(); ++i) {
            QFile f(volumePath + QStringLiteral("/photo/") + names[i]);
            const QDateTime date = QFileInfo(f).lastModified();
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(jpegOf(sample(i)));
            // Flushed first, because buffered bytes written after the date is set would change it
            // again.
            f.flush();
            f.setFileTime(date, QFileDevice::FileModificationTime);
        }
    }

    // Each clip holds two frames numbered one apart, so an image shows which frame was taken:
    // clip_1.avi starts with a 3, followed by a 4.
    void putVideos(int count)
    {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names.append(QStringLiteral("clip_%1.avi").arg(i + 1));
        putFiles(QStringLiteral("video"), names);
        AlwaysOpen gate;
        for (int i = 0; i < count; ++i) {
            const QString path = volumePath + QStringLiteral("/video/") + names[i];
            const QDateTime date = QFileInfo(path).lastModified();
            const std::vector<QByteArray> frames { jpegOf(sample(i + 2)), jpegOf(sample(i + 3)) };
            ASSERT_TRUE(writeAVI(frames, 10, 360, 360, std::nullopt, path, gate).has_value());
            // Opened for reading and writing because WriteOnly alone would empty the finished
            // clip; the date can be set only on an open file.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.setFileTime(date, QFileDevice::FileModificationTime);
        }
    }

    // The centre of a cell's circle, in window coordinates.
    QPoint circleCentre(int row) const
    {
        // Cell frames are in the coordinates of the view's content item, so the point is mapped
        // through that item to the scene.
        QQuickItem* view = item("grid");
        const QRectF frame = grid()->selection().cellFrames.value(grid()->listedPaths()[row]);
        return view->property("contentItem")
            .value<QQuickItem*>()
            ->mapToScene(frame.topLeft() + QPointF(85, 85))
            .toPoint();
    }
};

TEST_F(MediaGridScreenshots, SelectionRenameBandAndDelete)
{
    plugInDevice(QStringLiteral("3.0.0"));
    putPictures(
        { QStringLiteral("IMG_0001.jpg"), QStringLiteral("IMG_0002.jpg"), QStringLiteral("beach <b>at noon.jpg"),
            QStringLiteral("IMG_0004.jpg"), QStringLiteral("a rather long name of a picture taken on holiday.jpg"),
            QStringLiteral("IMG_0006.jpg"), QStringLiteral("IMG_0007.jpg") });
    showView();
    showPage(Item::photos, MediaScreen::listing);
    ASSERT_NE(grid(), nullptr);
    // The hover and the rubber band below read the cells' frames, which exist only once the cells
    // are laid out.
    ASSERT_TRUE(waitUntil([&] { return grid()->selection().cellFrames.size() == 7; }));
    const QStringList paths = grid()->listedPaths();

    grid()->circleTap(paths[1], false);
    save(QStringLiteral("grid-selected"));

    QTest::mouseMove(&harness->window, circleCentre(3));
    save(QStringLiteral("grid-hovered"));
    // Takes the pointer off the cell, so that the hover does not show in the later images.
    QTest::mouseMove(&harness->window, QPoint(5, 5));

    // The first tap on a name highlights it, and the second one starts the rename.
    grid()->nameTap(paths[4]);
    save(QStringLiteral("grid-highlighted-name"));
    grid()->nameTap(paths[4]);
    grid()->setRenameText(QStringLiteral("beach at noon, again"));
    save(QStringLiteral("grid-renaming"));
    grid()->cancelRename();

    const QRectF first = grid()->selection().cellFrames.value(paths[0]);
    const QRectF fifth = grid()->selection().cellFrames.value(paths[4]);
    // Starts left of and above the first cell, in empty space, and ends in the middle of the
    // fifth.
    grid()->dragTo(first.topLeft() - QPointF(10, 6), fifth.center(), false);
    save(QStringLiteral("grid-rubber-band"));
    grid()->endDrag();

    browser()->pressDelete();
    save(QStringLiteral("grid-delete-confirmation"));
    grid()->cancelDelete();
}

TEST_F(MediaGridScreenshots, VideosShowTheirFirstFrames)
{
    plugInDevice(QStringLiteral("3.0.0"));
    putVideos(5);
    showView();
    showPage(Item::videos, MediaScreen::listing);
    ASSERT_NE(grid(), nullptr);
    save(QStringLiteral("videos-grid"));
}

} // namespace grid_screenshot_tests
} // namespace korvel::test
