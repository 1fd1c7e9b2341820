#include "media/image/PictureRenderer.h"
#include "media/image/PictureDecoder.h"

#include "PictureFixtures.h"
#include "support/Coro.h"

#include <QPainter>

#include <turbojpeg.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace korvel;
using namespace korvel::test;

namespace {

// The device's JPEG as it must be: 360×360, baseline, 4:2:0 YCbCr, no APP1 (EXIF, XMP).
QImage checkedDevicePicture(const std::optional<QByteArray>& jpeg, const char* what)
{
    EXPECT_TRUE(jpeg) << what;
    if (!jpeg)
        return {};
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, subsampling = -1, colourspace = -1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(jpeg->constData());
    EXPECT_EQ(tjDecompressHeader3(tj, bytes, (unsigned long)(jpeg->size()), &w, &h, &subsampling, &colourspace), 0);
    EXPECT_EQ(QSize(w, h), QSize(360, 360)) << what;
    EXPECT_EQ(subsampling, TJSAMP_420) << what;
    EXPECT_EQ(colourspace, TJCS_YCbCr) << what;
    const QList<int> markers = jpegMarkers(*jpeg);
    EXPECT_TRUE(markers.contains(0xC0)) << what << ": baseline frame";
    EXPECT_FALSE(markers.contains(0xC2)) << what << ": no progressive frame";
    EXPECT_FALSE(markers.contains(0xE1)) << what << ": no metadata";
    QImage image(w, h, QImage::Format_RGB32);
    EXPECT_EQ(tjDecompress2(tj, bytes, (unsigned long)(jpeg->size()), image.bits(), w, int(image.bytesPerLine()), h,
                  TJPF_BGRX, 0),
        0);
    tjDestroy(tj);
    return image;
}

// The share of pixels of the rows [y0, y1) that are near `colour`.
double shareNear(const QImage& image, QRgb colour, int y0 = 0, int y1 = 360)
{
    int hits = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < image.width(); ++x)
            hits += near(image.pixel(x, y), colour) ? 1 : 0;
    return double(hits) / (image.width() * (y1 - y0));
}

} // namespace

TEST(PictureRenderer, CropsBeforeStretchingToTheDeviceSquare)
{
    const DecodedPicture picture = DecodedPicture::whole(quadrants(400, 300));
    struct Case {
        QRectF crop;
        int quadrant;
    };
    // Non-square crops of one quadrant each, fractional edges included.
    const Case cases[] = {
        { { 0, 0, 200, 150 }, 0 }, { { 200, 0, 200, 150 }, 1 }, { { 10.5, 160.25, 120, 139.75 }, 2 },
        { { 380, 290, 20, 10 }, 3 }, // enlarged
    };
    for (const auto& c : cases) {
        const QImage out = checkedDevicePicture(renderCroppedJPEG(picture, c.crop), "quadrant crop");
        ASSERT_FALSE(out.isNull());
        EXPECT_EQ(shareNear(out, quadrantColours[c.quadrant]), 1.0) << "quadrant " << c.quadrant;
    }

    // Across the middle: the stretched halves meet at the middle of the square.
    const QImage half = checkedDevicePicture(renderCroppedJPEG(picture, { 100, 0, 200, 150 }), "middle");
    EXPECT_TRUE(near(half.pixel(90, 180), quadrantColours[0]));
    EXPECT_TRUE(near(half.pixel(270, 180), quadrantColours[1]));

    // A crop reaching past the picture keeps only the part inside, stretched.
    const QImage past = checkedDevicePicture(renderCroppedJPEG(picture, { 300, -100, 200, 250 }), "past the edge");
    EXPECT_EQ(shareNear(past, quadrantColours[1]), 1.0);
}

TEST(PictureRenderer, ScalesTheRectangleToTheBitmapPerAxis)
{
    // Bitmaps smaller than the picture, by different factors across and down (a reduced decode),
    // or covering only a region of it: the crop stays in the picture's own pixels.
    const QSize full(800, 600);
    struct Case {
        const char* name;
        DecodedPicture picture;
        QRectF crop;
        int quadrant;
    };
    const Case cases[] = {
        { "half across", { quadrants(400, 600), full, QRectF(0, 0, 800, 600) }, { 400, 0, 400, 300 }, 1 },
        { "quarter down", { quadrants(800, 150), full, QRectF(0, 0, 800, 600) }, { 0, 300, 400, 300 }, 2 },
        { "both", { quadrants(100, 300), full, QRectF(0, 0, 800, 600) }, { 450, 350, 300, 200 }, 3 },
        { "a region at 1/2", { quadrants(200, 200), full, QRectF(200, 100, 400, 400) }, { 200, 100, 150, 190 }, 0 },
    };
    for (const auto& c : cases) {
        const QImage out = checkedDevicePicture(renderCroppedJPEG(c.picture, c.crop), c.name);
        ASSERT_FALSE(out.isNull()) << c.name;
        EXPECT_EQ(shareNear(out, quadrantColours[c.quadrant]), 1.0) << c.name;
    }
}

TEST(PictureRenderer, LaysTransparencyOverBlackAndRefusesWhatItCannotRender)
{
    QImage translucent(100, 100, QImage::Format_ARGB32);
    translucent.fill(qRgba(255, 0, 0, 128));
    auto decoded = decodePicture(encodedAs(translucent, "png"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bitmap.format(), QImage::Format_ARGB32_Premultiplied);
    const QImage out = checkedDevicePicture(renderCroppedJPEG(*decoded, { 0, 0, 100, 100 }), "translucent");
    EXPECT_TRUE(near(out.pixel(180, 180), qRgb(128, 0, 0), 12)) << std::hex << out.pixel(180, 180);

    const DecodedPicture picture = DecodedPicture::whole(quadrants(40, 40));
    const double nan = std::nan("");
    EXPECT_FALSE(renderCroppedJPEG(picture, { 50, 50, 10, 10 })) << "outside";
    EXPECT_FALSE(renderCroppedJPEG(picture, { 10, 10, 0, 10 })) << "empty";
    EXPECT_FALSE(renderCroppedJPEG(picture, { nan, 0, 10, 10 })) << "not a number";
    EXPECT_FALSE(renderCroppedJPEG(DecodedPicture {}, { 0, 0, 10, 10 })) << "no picture";
    EXPECT_FALSE(renderCenterSquareJPEG(DecodedPicture {}));
}

TEST(PictureRenderer, CentreSquareOfAPortraitRunsFromYFiveHundredToThirtyFiveHundred)
{
    // Bands that show where the square starts and ends: red above y = 500, green from y = 3500.
    QImage bands(3000, 4000, QImage::Format_RGB32);
    bands.fill(quadrantColours[2]);
    {
        QPainter p(&bands);
        p.fillRect(0, 0, 3000, 500, QColor::fromRgb(quadrantColours[0]));
        p.fillRect(0, 3500, 3000, 500, QColor::fromRgb(quadrantColours[1]));
    }
    const QImage direct = checkedDevicePicture(renderCenterSquareJPEG(DecodedPicture::whole(bands)), "in memory");
    EXPECT_EQ(shareNear(direct, quadrantColours[2]), 1.0);

    // The batch's way: only the square's rows, at 1/8, then the square.
    auto decoded = decodePicture(jpegOf(bands), PictureRequest::centreSquare(QSize(360, 360)));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->fullSize, QSize(3000, 4000));
    EXPECT_EQ(decoded->bitmap.width(), 375);
    EXPECT_LE(decoded->region.top(), 500);
    EXPECT_GE(decoded->region.bottom(), 3500);
    EXPECT_LT(decoded->region.height(), 3100) << "rows outside the square are skipped";
    const QImage batch = checkedDevicePicture(renderCenterSquareJPEG(*decoded), "decoded at 1/8");
    // The band edges fall inside 8×8 blocks, which the reduction averages: only the outermost
    // rows may take a tint.
    EXPECT_EQ(shareNear(batch, quadrantColours[2], 2, 358), 1.0);
    EXPECT_LT(qRed(batch.pixel(180, 0)), 140);
    EXPECT_LT(qGreen(batch.pixel(180, 359)), 140);
}

TEST(PictureRenderer, RendersOnTheThreadPool)
{
    const DecodedPicture picture = DecodedPicture::whole(quadrants(64, 64));
    auto cropped = start(renderCroppedJPEGAsync(picture, QRectF(32, 32, 32, 32)));
    auto square = start(renderCenterSquareJPEGAsync(picture));
    auto decoded = start(decodePictureAsync(jpegOf(quadrants(64, 64)), PictureRequest::centreSquare(QSize(8, 8))));
    ASSERT_TRUE(waitUntil([&] { return cropped.done() && square.done() && decoded.done(); }));
    EXPECT_EQ(shareNear(checkedDevicePicture(cropped.value(), "async crop"), quadrantColours[3]), 1.0);
    EXPECT_FALSE(checkedDevicePicture(square.value(), "async square").isNull());
    ASSERT_TRUE(decoded.value());
    EXPECT_EQ(decoded.value()->fullSize, QSize(64, 64));
}
