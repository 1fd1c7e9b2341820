/*
 * Sends a generated clip with four coloured quadrants through the photo editor and then the video
 * converter, and compares the results by sampling colours. For each turn of the clip the editor is
 * loaded, zoomed, dragged and confirmed, and the rectangle from its signal goes unchanged into the
 * conversion. A six by six grid of points is then read in the editor's picture and in the
 * converted frame.
 */
#include "EditClips.h"
#include "FakeMediaPlayback.h"
#include "core/Log.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/SleepInhibitor.h"
#include "media/edit/EditImageProvider.h"
#include "media/edit/FFmpegFrameGrabber.h"
#include "media/edit/PhotoEditController.h"
#include "media/video/VideoConversionError.h"
#include "media/video/VideoConverter.h"
#include "support/Coro.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvel;

namespace {

// Grants each request with the same id and ignores releases, so the write gate can work without
// touching the system's sleep state.
class NoSleepInhibitor final : public SleepInhibitor {
public:
    Id inhibit(Kind, const QString&) override { return 1; }
    void release(Id) override { }
};

// The nearest of the clip's four colours.
char colourName(QRgb p)
{
    const std::pair<char, QColor> colours[] = { { 'R', QColor(255, 0, 0) }, { 'G', QColor(0, 255, 0) },
        { 'B', QColor(0, 0, 255) }, { 'Y', QColor(255, 255, 0) } };
    char best = '?';
    int bestDistance = INT_MAX;
    for (const auto& [name, c] : colours) {
        // Sums the differences of the three channels, so colours shifted by coding still map to a
        // name: (230, 215, 20) is 85 away from yellow and 260 from red. The sum is at most 765, so
        // the question mark never remains.
        const int d = std::abs(qRed(p) - c.red()) + std::abs(qGreen(p) - c.green()) + std::abs(qBlue(p) - c.blue());
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    return best;
}

// The crop square that the editor confirms is what the converter cuts out of every frame: the
// editor's upright picture, read inside the confirmed rectangle, and the converted 360×360 frame
// show the same colours at the same places.
TEST(CropToConverter, ConvertedFramesShowTheRegionTheEditorShowed)
{
    struct Case {
        const char* name;
        int turn; // how the clip is shown
        int zoomSteps;
        QPointF drag;
    };
    const Case cases[] = {
        { "portrait phone clip", 90, 4, { 60, 90 } },
        { "landscape clip", 0, 3, { -150, 40 } },
        { "upside-down clip", 180, 2, { 120, -60 } },
    };
    test::FakePlayers players;
    log::Silence quiet;
    NoSleepInhibitor inhibitor;
    DeviceWriteGate gate { inhibitor };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
        ASSERT_TRUE(test::makeQuadrantClip(clip, 320, 180, 1, c.turn));

        auto grabber = FFmpegFrameGrabber::open(clip);
        ASSERT_TRUE(grabber);
        const auto first = (*grabber)->frameAt(0, 0.25, {}, {});
        ASSERT_TRUE(first);

        PhotoEditController editor;
        QSignalSpy confirmed(&editor, &PhotoEditController::confirmed);
        editor.setImage(*first);
        editor.setVideoURL(QUrl::fromLocalFile(clip));
        editor.setViewSize(800, 600);
        editor.start();
        // Loading goes on after start returns, so the gestures wait until the ten thumbnails and
        // the frame are there.
        ASSERT_TRUE(test::waitUntil([&] { return editor.thumbnails().size() == 10 && !editor.isLoadingFrame(); }));
        for (int i = 0; i < c.zoomSteps; ++i)
            editor.zoomIn();
        editor.dragChanged(c.drag.x(), c.drag.y());
        editor.dragEnded();
        editor.confirmCrop();
        ASSERT_EQ(confirmed.size(), 1);
        const QRectF rect = confirmed.at(0).at(0).toRectF();
        // The image is requested by its id, which is the URL path without the leading slash, hence
        // mid(1).
        const QImage shown
            = EditImageProvider().requestImage(editor.displayedImageSource().path().mid(1), nullptr, QSize());
        ASSERT_EQ(shown.size(), first->size());

        const auto converted = convertVideo(clip, dir.path(), QStringLiteral("out"), rect, 0, 1, gate);
        ASSERT_TRUE(converted) << qPrintable(converted.error().description());
        auto output = FFmpegFrameGrabber::open(*converted);
        ASSERT_TRUE(output);
        const auto frame = (*output)->frameAt(0, 0.25, {}, {});
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->size(), QSize(360, 360));

        QString seen, written;
        std::set<char> colours;
        for (int gy = 0; gy < 6; ++gy) {
            for (int gx = 0; gx < 6; ++gx) {
                // These are cell centres: column 0 gives 0.5 / 6, about pixel 30 of 360, and
                // column 5 about pixel 330. The same fractions locate the point in the crop and in
                // the output, so the scaling to 360 cancels out.
                const double fx = (gx + 0.5) / 6;
                const double fy = (gy + 0.5) / 6;
                const QPointF source(rect.x() + fx * rect.width(), rect.y() + fy * rect.height());
                // Points within a few pixels of a quadrant edge are left to the codecs' blur.
                const double mx = std::abs(source.x() - shown.width() / 2.0);
                const double my = std::abs(source.y() - shown.height() / 2.0);
                if (mx < 6 || my < 6)
                    continue;
                const char a = colourName(shown.pixel(source.toPoint()));
                seen += QLatin1Char(a);
                written += QLatin1Char(colourName(frame->pixel(int(fx * 360), int(fy * 360))));
                colours.insert(a);
            }
        }
        EXPECT_EQ(written, seen);
        // The crop straddles quadrant edges, so a mix-up of axes or turns would show.
        EXPECT_GE(colours.size(), 3u) << qPrintable(seen);
        // The editor is shut down while the clip's temporary folder still exists; that folder is
        // removed at the end of each pass.
        editor.tearDown();
    }
}

} // namespace
