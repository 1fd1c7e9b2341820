/*
 * Decodes generated pictures and compares the result with what went in: upright orientation, JPEG
 * reduction, region cuts, accepted formats and refused files. A decoded picture carries a bitmap,
 * the region of the upright picture that bitmap covers, and the full size. The region may be
 * larger than the one asked for and the bitmap may be reduced, so positions are converted through
 * region and bitmap size before pixels are read. Most fixtures are a picture of four coloured
 * quadrants, in which a wrong turn, mirror or offset puts a colour in the wrong place.
 */
#include "media/image/PictureDecoder.h"
#include "media/image/EXIFOrientationReader.h"
#include "media/image/JPEGPictureDecoder.h"
#include "media/image/PictureRenderer.h"

#include "PictureFixtures.h"

#include <QImageWriter>

#include <gtest/gtest.h>

#include <cmath>

using namespace korvel;
using namespace korvel::test;

namespace {

// The colour of the picture at a point in its own pixels (full size), read from the bitmap.
QRgb colourAt(const DecodedPicture& p, QPointF at)
{
    // Moves the point to the region's origin, then scales it to bitmap pixels. With a region
    // starting at x = 16, 64 wide, in a 16 pixel bitmap, x = 48 gives (48 - 16) * 16 / 64 = 8. The
    // point has to lie inside the region, or the pixel read falls outside the bitmap.
    const double x = (at.x() - p.region.x()) * p.bitmap.width() / p.region.width();
    const double y = (at.y() - p.region.y()) * p.bitmap.height() / p.region.height();
    return p.bitmap.pixel(int(x), int(y));
}

void expectQuadrants(const DecodedPicture& p, const char* what)
{
    for (int q = 0; q < 4; ++q) {
        // Centres come from the full size, not the bitmap, so this also works for reduced and cut
        // pictures as long as the region holds all four centres. near() leaves room for the losses
        // of JPEG.
        const QRgb c = colourAt(p, quadrantCentre(p.fullSize, q));
        EXPECT_TRUE(near(c, quadrantColours[q])) << what << " quadrant " << q << " is " << std::hex << c;
    }
}

} // namespace

TEST(PictureDecoder, EveryExifOrientationComesOutUpright)
{
    // The sides differ, so an orientation that swaps them shows up in the size as well as in the
    // colours.
    const QImage upright = quadrants(96, 64);
    for (int o = 1; o <= 8; ++o) {
        const auto orientation = PictureOrientation(o);
        for (bool bigEndian : { true, false }) {
            // The pixels are stored the way the orientation says and tagged to match, so decoding
            // has to undo the turn or mirroring exactly. EXIF may be written in either byte order,
            // and both must give the same result.
            const QByteArray jpeg = withApp1(jpegOf(storedFor(upright, orientation)), exifPayload(o, bigEndian));
            const std::string what = "orientation " + std::to_string(o) + (bigEndian ? " MM" : " II");

            auto whole = decodePicture(jpeg);
            ASSERT_TRUE(whole) << what;
            EXPECT_EQ(whole->fullSize, upright.size()) << what;
            EXPECT_EQ(whole->bitmap.size(), upright.size()) << what;
            EXPECT_EQ(whole->region, QRectF(0, 0, 96, 64)) << what;
            expectQuadrants(*whole, what.c_str());

            // Reduced and cut to the centred square (16…80 across): the same colours where they
            // belong, and the square fully covered.
            auto square = decodePicture(jpeg, PictureRequest::centreSquare(QSize(16, 16)));
            ASSERT_TRUE(square) << what;
            EXPECT_EQ(square->fullSize, upright.size()) << what;
            EXPECT_LT(square->bitmap.width(), 64) << what;
            // Containment, not equality: the decoded region may reach beyond the square. The
            // quadrant centres at 24 and 72 across lie within 16 to 80, so all four colours can
            // still be read.
            EXPECT_TRUE(square->region.contains(QRectF(16, 0, 64, 64))) << what;
            expectQuadrants(*square, what.c_str());
        }
    }
}

TEST(PictureDecoder, JpegIsDecodedAtTheLargestReductionThatKeepsTheNeededSize)
{
    const QByteArray jpeg = jpegOf(quadrants(800, 800));
    for (int n = 1; n <= 8; ++n) {
        // Each request is met by n/8 and by nothing smaller. For n = 3 it is 300×250: 3/8 of 800
        // is 300, while 2/8 is 200 and too small. The height asks for 50 less, so the width
        // decides.
        auto p = decodePicture(jpeg, PictureRequest::wholePicture(QSize(100 * n, 100 * n - 50)));
        ASSERT_TRUE(p) << n;
        EXPECT_EQ(p->bitmap.size(), QSize(100 * n, 100 * n)) << "scale " << n << "/8";
        EXPECT_EQ(p->fullSize, QSize(800, 800));
        EXPECT_EQ(p->region, QRectF(0, 0, 800, 800));
        expectQuadrants(*p, ("scale " + std::to_string(n)).c_str());
    }

    struct Case {
        QSizeF needed;
        std::optional<QSize> minimum;
        int numerator;
    };
    // The numerator counts eighths, and the smallest one that keeps both sides at the minimum
    // wins. For 3000×1000 the short side gives 125, 250, then 375, so the answer is 3. A needed
    // part of 359 cannot reach 360 even at 8/8 and stays there. No minimum means full resolution,
    // whereas a minimum of 0×0 is met by any scale and gives 1.
    const Case cases[] = {
        { { 3000, 3000 }, QSize(360, 360), 1 }, // 375 keeps 360
        { { 2800, 2800 }, QSize(360, 360), 2 }, // 350 would not
        { { 4000, 3000 }, QSize(360, 360), 1 },
        { { 3000, 1000 }, QSize(360, 360), 3 }, // the shorter side decides
        { { 359, 359 }, QSize(360, 360), 8 }, // never enlarged by the decoder
        { { 3000, 3000 }, std::nullopt, 8 }, // full resolution
        { { 3000, 3000 }, QSize(0, 0), 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(jpegScaleNumerator(c.needed, c.minimum), c.numerator) << c.needed.width() << "×" << c.needed.height();
}

TEST(PictureDecoder, ARegionDecodeMatchesTheSamePartOfAWholeDecode)
{
    // Smooth gradients with a fine pattern: every column and row differs from its neighbours.
    QImage picture(640, 480, QImage::Format_RGB32);
    // Red rises across and green rises down, which gives away a large offset. Blue jumps in steps
    // of 36, so a cut that is off by a pixel meets edges that the comparison below can see.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 255 / 639, y * 255 / 479, ((x / 3 + y / 5) % 7) * 36));
    struct Case {
        int orientation;
        QRectF region;
        std::optional<QSize> minimum;
        bool progressive = false;
    };
    // Regions are given in the upright picture, also where the stored one is turned. The scale
    // follows from region and minimum: 200×301 with 100×150 gives 4/8, as 3/8 would leave 75
    // across, and 300×200 with 75×50 gives exactly 2/8. Regions with odd origins do not line up
    // with JPEG's blocks, so the decoder has to keep track of where its bitmap really starts.
    const Case cases[] = {
        { 1, { 123, 77, 301, 257 }, std::nullopt },
        { 1, { 123, 77, 301, 257 }, std::nullopt, true },
        { 6, { 57, 131, 200, 301 }, QSize(100, 150), true },
        { 1, { 0, 0, 37, 480 }, std::nullopt },
        { 1, { 601, 451, 39, 29 }, std::nullopt }, // the bottom right corner
        { 1, { 123.5, 77.25, 301, 257 }, QSize(150, 120) }, // at 4/8
        { 1, { 100, 60, 400, 400 }, QSize(50, 50) }, // at 1/8
        { 6, { 57, 131, 200, 301 }, std::nullopt },
        { 6, { 57, 131, 200, 301 }, QSize(100, 150) },
        { 3, { 10, 20, 300, 200 }, QSize(75, 50) },
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.progressive ? "progressive, " : "") + "orientation "
            + std::to_string(c.orientation) + " region " + std::to_string(c.region.x()) + ","
            + std::to_string(c.region.y());
        const auto o = PictureOrientation(c.orientation);
        const QByteArray jpeg
            = withApp1(jpegOf(storedFor(picture, o), { .progressive = c.progressive }), exifPayload(c.orientation));
        auto part = decodePicture(jpeg, PictureRequest::region(c.region, c.minimum));
        ASSERT_TRUE(part) << what;
        EXPECT_TRUE(part->region.contains(c.region)) << what;
        // The reduction is not returned as such; it is worked out from bitmap and region, and has
        // to be the same both ways or the picture would be stretched.
        const double scale = part->bitmap.width() / part->region.width();
        EXPECT_DOUBLE_EQ(part->bitmap.height() / part->region.height(), scale) << what;
        // The whole picture at the same reduction.
        const QSize full = picture.size();
        // Asking for the full size times the scale leads the decoder to the same reduction: at 0.5
        // that is 320×240 of 640×480. Rounding up keeps a fraction from letting a smaller scale
        // through. The assertion on the scale matters, because pixels of two different reductions
        // cannot be compared.
        auto whole = decodePicture(jpeg,
            PictureRequest::wholePicture(
                QSize(int(std::ceil(full.width() * scale)), int(std::ceil(full.height() * scale)))));
        ASSERT_TRUE(whole) << what;
        ASSERT_DOUBLE_EQ(whole->bitmap.width() / whole->region.width(), scale) << what;

        // Every pixel of the needed part against the whole decode's pixel at the same place.
        const int dx = int(std::lround(part->region.x() * scale)), dy = int(std::lround(part->region.y() * scale));
        const QRect needed = QRectF((c.region.x() - part->region.x()) * scale,
            (c.region.y() - part->region.y()) * scale, c.region.width() * scale, c.region.height() * scale)
                                 .toAlignedRect();
        int worst = 0;
        double total = 0;
        int count = 0;
        // QRect's bottom() and right() are the last row and column inside it, hence <= in both
        // loops.
        for (int y = needed.top(); y <= needed.bottom(); ++y) {
            for (int x = needed.left(); x <= needed.right(); ++x) {
                const QRgb a = part->bitmap.pixel(x, y), b = whole->bitmap.pixel(x + dx, y + dy);
                const int d = std::max(
                    { std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
                worst = std::max(worst, d);
                total += d;
                ++count;
            }
        }
        ASSERT_GT(count, 0) << what;
        // d is the largest difference among the three channels. Single pixels may be off by 2, but
        // a mean below 0.1 means that fewer than one in twenty can be, so a shifted or wrongly
        // scaled cut does not pass.
        EXPECT_LE(worst, 2) << what;
        EXPECT_LT(total / count, 0.1) << what;
    }
}

TEST(PictureDecoder, ReadsTheOtherFormatsUpright)
{
    const QImage upright = quadrants(64, 48);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        { "progressive JPEG", jpegOf(upright, { .progressive = true }) },
        { "4:4:4 JPEG", jpegOf(upright, { .subsampling = 0 }) },
        { "CMYK JPEG", cmykJpegOf(upright) },
        { "PNG", encodedAs(upright, "png") },
        { "GIF", gifOf(upright) },
        { "BMP", encodedAs(upright, "bmp") },
        { "TIFF", encodedAs(upright, "tiff") },
        { "WebP", encodedAs(upright, "webp") },
    };
    for (const auto& c : cases) {
        // An empty fixture means that the encoder failed, which would otherwise look like a
        // decoder fault.
        ASSERT_FALSE(c.bytes.isEmpty()) << c.name << ": fixture";
        auto p = decodePicture(c.bytes);
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->fullSize, upright.size()) << c.name;
        // Whatever the source holds, CMYK or a palette included, callers get one pixel format.
        EXPECT_EQ(p->bitmap.format(), QImage::Format_RGB32) << c.name;
        expectQuadrants(*p, c.name);
        // A region of them is cut from the whole.
        auto part = decodePicture(c.bytes, PictureRequest::region({ 40, 30, 20, 10 }));
        ASSERT_TRUE(part) << c.name;
        EXPECT_TRUE(part->region.contains(QRectF(40, 30, 20, 10))) << c.name;
        // Narrower than the picture's 64, so the bitmap was really cut and not returned whole with
        // a region attached.
        EXPECT_LT(part->bitmap.width(), 64) << c.name;
        // The picture splits at 32 and 24, so (50, 35) lies in the lower right quadrant, index 3.
        EXPECT_TRUE(near(colourAt(*part, { 50, 35 }), quadrantColours[3])) << c.name;
    }

    // A grey JPEG comes out as grey colour.
    auto grey = decodePicture(jpegOf(upright, { .subsampling = 3 })); // TJSAMP_GRAY
    ASSERT_TRUE(grey);
    EXPECT_EQ(qRed(grey->bitmap.pixel(60, 40)), qGreen(grey->bitmap.pixel(60, 40)));
    // Pixel (60, 40) is in that same quadrant, whose colour is bright; a black or dark result
    // would also have equal channels and pass the line above.
    EXPECT_GT(qGray(grey->bitmap.pixel(60, 40)), 200);
}

// Only the formats the importers offer are decoded, each told by its signature: a picture in any
// other format that Qt could read by its content (SVG, XPM, ICO ...) is refused.
TEST(PictureDecoder, OnlyTheImportersFormatsAreDecoded)
{
    const QImage picture = quadrants(64, 48);
    struct Case {
        QByteArray name;
        QByteArray bytes;
    };
    std::vector<Case> cases {
        { "SVG with text", svgWithText() },
    };
    const QList<QByteArray> offered { "jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff", "webp" };
    // The list depends on the image plugins installed with Qt, so the number of cases varies
    // between machines. The SVG case is there regardless.
    for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
        if (!offered.contains(format))
            cases.push_back({ format, encodedAs(picture, format.constData()) });
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // These two assertions make sure that the refusal below is the decoder's own choice and
        // not the result of an empty fixture or of a format Qt cannot read here.
        ASSERT_FALSE(c.bytes.isEmpty());
        // Qt itself would read it.
        ASSERT_FALSE(QImage::fromData(c.bytes).isNull());
        const auto p = decodePicture(c.bytes);
        ASSERT_FALSE(p);
        EXPECT_EQ(p.error().code, PictureDecodeError::Code::unreadable);
    }
    // A signature decides, not what follows: an SVG behind a PNG's first bytes is no PNG.
    EXPECT_FALSE(decodePicture(QByteArrayLiteral("\x89PNG\r\n\x1A\n") + svgWithText()));
}

TEST(PictureDecoder, HeicComesOutUprightWithItsRotationApplied)
{
    const QImage upright = quadrants(128, 64);
    // One orientation stored as it is, one turned and one mirrored. Without an HEVC encoder there
    // is no fixture, so the test is skipped rather than failed.
    for (auto o : { PictureOrientation::up, PictureOrientation::right, PictureOrientation::upMirrored }) {
        const auto heic = heicOf(storedFor(upright, o), o);
        if (!heic)
            GTEST_SKIP() << "libheif here has no HEVC encoder to make the fixture";
        auto p = decodePicture(*heic);
        ASSERT_TRUE(p) << int(o);
        EXPECT_EQ(p->fullSize, upright.size()) << int(o);
        expectQuadrants(*p, ("HEIC orientation " + std::to_string(int(o))).c_str());
        auto part = decodePicture(*heic, PictureRequest::centreSquare());
        ASSERT_TRUE(part);
        // (128 - 64) / 2 = 32 is the left edge of the centred square. Here the region has to match
        // exactly, while the JPEG tests accept a larger one.
        EXPECT_EQ(part->region, QRectF(32, 0, 64, 64));
    }
}

TEST(PictureDecoder, RefusesDamagedEmptyAndOversizedFilesWithoutACrash)
{
    const QImage upright = quadrants(64, 48);
    const QByteArray jpeg = jpegOf(upright);
    const QByteArray progressive = jpegOf(upright, { .progressive = true });
    const QByteArray png = encodedAs(upright, "png");
    QByteArray exifBadOrder = exifPayload(6);
    // The payload starts with six bytes of EXIF header, so byte 6 is the first of the byte order
    // mark.
    exifBadOrder[6] = 'X';
    QByteArray exifIfdOutside = exifPayload(6);
    // Bytes 10 to 13 hold the offset of the first directory. A value of 200 in the last of them
    // points it past the end of the payload.
    exifIfdOutside[13] = char(200);
    const QByteArray exifCut = exifPayload(6).left(20); // its directory claims two entries
    QByteArray noise(4096, Qt::Uninitialized);
    // A fixed formula, so a failure repeats on the next run. The remainder is at most 250, so no
    // byte is 0xFF and the noise cannot contain a JPEG marker by accident.
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);

    using Code = PictureDecodeError::Code;
    struct Case {
        const char* name;
        QByteArray bytes;
        Code code;
    };
    // The code tells what was wrong. Unreadable covers unknown signatures and picture data that is
    // damaged or ends early; libjpeg itself merely warns about an early end and fills up the rest,
    // so the decoder has to turn that into an error. In the brokenMetadata cases the JPEG is
    // intact and only its EXIF block is not, yet the file is refused, since its orientation cannot
    // be known. The tooLarge files are small and merely claim their size, 20000×16000 being 320
    // million pixels.
    const Case cases[] = {
        { "zero bytes", {}, Code::unreadable },
        { "garbage", noise, Code::unreadable },
        { "JPEG signature then garbage", QByteArray("\xFF\xD8\xFF", 3) + noise, Code::unreadable },
        { "truncated JPEG", jpeg.left(jpeg.size() / 2), Code::unreadable },
        { "truncated progressive JPEG", progressive.left(progressive.size() * 2 / 3), Code::unreadable },
        { "JPEG cut inside its header", jpeg.left(100), Code::unreadable },
        { "truncated PNG", png.left(png.size() / 2), Code::unreadable },
        { "HEIF brand then garbage",
            QByteArray("\0\0\0\x18"
                       "ftypheic\0\0\0\0mif1heic",
                24)
                + noise,
            Code::unreadable },
        { "EXIF with no byte order", withApp1(jpeg, exifBadOrder), Code::brokenMetadata },
        { "EXIF directory outside", withApp1(jpeg, exifIfdOutside), Code::brokenMetadata },
        { "EXIF cut short", withApp1(jpeg, exifCut), Code::brokenMetadata },
        { "EXIF header only", withApp1(jpeg, QByteArray("Exif\0\0MM", 8)), Code::brokenMetadata },
        { "JPEG claiming 65000²", withJpegSize(jpeg, 65000, 65000), Code::tooLarge },
        { "JPEG claiming 20000×16000", withJpegSize(jpeg, 20000, 16000), Code::tooLarge },
        { "PNG claiming 60000²", pngBomb(60000, 60000), Code::tooLarge },
    };
    for (const auto& c : cases) {
        auto p = decodePicture(c.bytes);
        ASSERT_FALSE(p) << c.name;
        EXPECT_EQ(p.error().code, c.code) << c.name;
        // The text is the same for every code, so the code is what tells the causes apart.
        EXPECT_EQ(p.error().description(), QStringLiteral("Could not open the selected image.")) << c.name;
    }

    // An orientation value outside 1…8 and a payload that is not EXIF are no damage.
    EXPECT_EQ(orientationFromExifPayload(std::span<const std::uint8_t>()), PictureOrientation::up);
    // 9 is no orientation, so the picture is taken as it is stored and keeps its 64×48.
    auto odd = decodePicture(withApp1(jpeg, exifPayload(9)));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->fullSize, upright.size());
    // XMP travels in the same kind of segment as EXIF and must not be parsed as such. The length
    // is given because the identifier ends in a zero byte, where a plain C string would be cut
    // off.
    auto xmp = decodePicture(withApp1(jpeg, QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 34)));
    ASSERT_TRUE(xmp);

    // A region outside the picture.
    auto outside = decodePicture(jpeg, PictureRequest::region({ 100, 100, 10, 10 }));
    // The region starts at (100, 100), beyond 64×48, so nothing of it is left to decode. That is
    // an error with its own code, not an empty bitmap.
    ASSERT_FALSE(outside);
    EXPECT_EQ(outside.error().code, Code::emptyRegion);
}

TEST(PictureDecoder, OddSizesAndCutsStayInsideTheirBuffers)
{
    // Widths around the vector widths of libjpeg-turbo's colour conversion and upsampling, each
    // chroma layout, whole and cut at odd places, at full size and reduced. The optimised build
    // runs this under glibc's heap checks, which see a write past a row's buffer.
    const int widths[] = { 1, 7, 17, 31, 33, 63, 65, 361 };
    const int layouts[] = { 0, 1, 2, 3 }; // TJSAMP_444, 422, 420, GRAY
    for (int w : widths) {
        for (int layout : layouts) {
            // Gives heights from 9 to 14 for these widths, so the last row of 8×8 blocks is never
            // full.
            const int h = 9 + w % 7;
            const QByteArray jpeg = jpegOf(quadrants(w, h), { .subsampling = layout });
            const std::string what = std::to_string(w) + "×" + std::to_string(h) + " layout " + std::to_string(layout);
            // The fractional regions begin between pixels. For w = 1 they run from 0.33 to 1.33,
            // past the right edge, which is why the checks below use neededRect for the actual
            // size and not the rectangle as requested. The minimum of 1×1 asks for the strongest
            // reduction that still leaves a pixel each way.
            const PictureRequest requests[] = {
                PictureRequest::wholePicture(),
                PictureRequest::wholePicture(QSize(1, 1)),
                PictureRequest::region(QRectF(w / 3.0, 1.5, w / 2.0 + 0.5, h / 2.0)),
                PictureRequest::region(QRectF(w / 3.0, 1.5, w / 2.0 + 0.5, h / 2.0), QSize(1, 1)),
                PictureRequest::centreSquare(QSize(2, 2)),
            };
            for (const auto& request : requests) {
                auto p = decodePicture(jpeg, request);
                ASSERT_TRUE(p) << what;
                EXPECT_EQ(p->fullSize, QSize(w, h)) << what;
                EXPECT_TRUE(p->region.contains(request.neededRect(QSize(w, h)))) << what;
                // Rendering reads the crop back out of the bitmap, so a region that claims more
                // than the bitmap holds would lead to reads outside it here.
                EXPECT_TRUE(renderCroppedJPEG(*p, request.neededRect(QSize(w, h)))) << what;
            }
        }
    }
}
