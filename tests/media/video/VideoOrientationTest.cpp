/*
 * Checks how a clip's stored orientation becomes an upright picture. Four transform numbers, or a
 * nine-entry display matrix reduced to them, are mapped to an orientation, which then decides how
 * an image is turned, what size it gets and which stored pixels an upright rectangle covers. The
 * turning tests colour each pixel by its own coordinates, so a wrong turn shows as a wrong colour.
 */
#include "media/video/VideoOrientation.h"

#include <gtest/gtest.h>

using namespace korvel;

TEST(VideoOrientation, TransformTableFirstExactMatchWins)
{
    struct Case {
        VideoTransform t;
        ImageOrientation expected;
    };
    const Case cases[] = {
        { { 1, 0, 0, 1 }, ImageOrientation::up },
        { { 0, 1, -1, 0 }, ImageOrientation::right }, // portrait phone recording
        { { 0, -1, 1, 0 }, ImageOrientation::left }, { { -1, 0, 0, -1 }, ImageOrientation::down },
        { { -1, 1, -1, -1 }, ImageOrientation::right }, // matches two rows: the first one holds
        { { -1, 0, 0, 1 }, ImageOrientation::up }, // mirrored: left as it is
        { { 0, 1, 1, 0 }, ImageOrientation::up }, // transposed: left as it is
        { { 0, 0.99998, -1, 0 }, ImageOrientation::up }, // compared exactly
    };
    for (const auto& c : cases)
        EXPECT_EQ(orientationForTransform(c.t), c.expected) << c.t.a << ' ' << c.t.b << ' ' << c.t.c << ' ' << c.t.d;
}

TEST(VideoOrientation, DisplayMatrixIsReadAsTrackMatrix)
{
    // Entries 0, 1, 3 and 4 become a, b, c and d, divided by 65536: 65536 turns into b = 1 and
    // -65536 into c = -1.
    const std::int32_t portrait[9] = { 0, 65536, 0, -65536, 0, 0, 0, 0, 1 << 30 };
    EXPECT_EQ(transformFromDisplayMatrix(portrait), (VideoTransform { 0, 1, -1, 0 }));
}

namespace {
// Every pixel has its own colour: red = x, green = y.
QImage labelled(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x, y, 0));
    return img;
}
} // namespace

TEST(VideoOrientation, TurnsAndRectanglesAgreeWithEachOther)
{
    const QSize stored(7, 4);
    const QImage source = labelled(stored.width(), stored.height());
    for (auto o : { ImageOrientation::up, ImageOrientation::down, ImageOrientation::right, ImageOrientation::left }) {
        const QImage upright = orientedUpright(source, o);
        ASSERT_EQ(upright.size(), uprightSize(stored, o));
        // Column 2 and row 2 are the furthest it reaches, so it fits both upright sizes, 7x4 and
        // 4x7.
        const QRect r(1, 2, 2, 1);
        const QRect s = storedRect(r, stored, o);
        ASSERT_TRUE(QRect(QPoint(0, 0), stored).contains(s));
        QList<QRgb> inUpright, inStored;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                inUpright.append(upright.pixel(x, y));
        for (int y = s.top(); y <= s.bottom(); ++y)
            for (int x = s.left(); x <= s.right(); ++x)
                inStored.append(source.pixel(x, y));
        // A turn changes the order in which the same pixels are scanned. Sorting removes that
        // order, and since no two pixels share a colour, equal lists mean equal pixels.
        std::sort(inUpright.begin(), inUpright.end());
        std::sort(inStored.begin(), inStored.end());
        EXPECT_EQ(inUpright, inStored) << int(o);
    }
}

TEST(VideoOrientation, RightTurnsClockwise)
{
    // Turned clockwise, the stored left column becomes the top row, read bottom to top.
    const QImage upright = orientedUpright(labelled(3, 2), ImageOrientation::right);
    EXPECT_EQ(upright.pixel(0, 0), qRgb(0, 1, 0));
    EXPECT_EQ(upright.pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(upright.pixel(1, 2), qRgb(2, 0, 0));
    const QImage left = orientedUpright(labelled(3, 2), ImageOrientation::left);
    // Turned the other way, the stored top right corner (2, 0) becomes the top left one.
    EXPECT_EQ(left.pixel(0, 0), qRgb(2, 0, 0));
}
