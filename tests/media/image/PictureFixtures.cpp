/*
 * Makes pictures and encoded image bytes in memory whose content is known in advance, so that
 * tests can tell from a few pixels or markers what a decoder or renderer did. The four-coloured
 * picture is the usual start: it can be turned into its stored form, encoded, and then have its
 * bytes edited to carry metadata or another size. Encoders that fail give back empty bytes, or no
 * value for HEIC, so a caller has to check before using the result.
 */
#include "PictureFixtures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <libheif/heif.h>
#include <turbojpeg.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace korvel::test {

QImage quadrants(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // With an odd size the right and bottom quadrants take the spare column or row: a width of 5
    // makes hw 2 and leaves 3 columns on the right.
    const int hw = width / 2, hh = height / 2;
    QPainter p(&image);
    p.fillRect(0, 0, hw, hh, QColor::fromRgb(quadrantColours[0]));
    p.fillRect(hw, 0, width - hw, hh, QColor::fromRgb(quadrantColours[1]));
    p.fillRect(0, hh, hw, height - hh, QColor::fromRgb(quadrantColours[2]));
    p.fillRect(hw, hh, width - hw, height - hh, QColor::fromRgb(quadrantColours[3]));
    return image;
}

QPoint quadrantCentre(QSize size, int quadrant)
{
    const int x = (quadrant % 2) ? size.width() * 3 / 4 : size.width() / 4;
    const int y = (quadrant / 2) ? size.height() * 3 / 4 : size.height() / 4;
    return { x, y };
}

QImage storedFor(const QImage& upright, PictureOrientation orientation)
{
    // Straight from the tag's definition: where a stored pixel (x, y) of a w×h picture shows.
    using Shown = QPoint (*)(int x, int y, int w, int h);
    // Indexed by the orientation's own value, so the order of the entries matters. For value 6 and
    // an upright 400×300 picture the stored one is 300×400, and its pixel (0, 0) goes to (400 - 1
    // - 0, 0) = (399, 0), the upright's top right corner.
    static const Shown shown[] = {
        nullptr, // the values start at 1
        [](int x, int y, int, int) { return QPoint(x, y); }, // row 0 at the top, column 0 at the left
        [](int x, int y, int w, int) { return QPoint(w - 1 - x, y); }, // top, right
        [](int x, int y, int w, int h) { return QPoint(w - 1 - x, h - 1 - y); }, // bottom, right
        [](int x, int y, int, int h) { return QPoint(x, h - 1 - y); }, // bottom, left
        [](int x, int y, int, int) { return QPoint(y, x); }, // left, top
        [](int x, int y, int, int h) { return QPoint(h - 1 - y, x); }, // right, top
        [](int x, int y, int w, int h) { return QPoint(h - 1 - y, w - 1 - x); }, // right, bottom
        [](int x, int y, int w, int) { return QPoint(y, w - 1 - x); }, // left, bottom
    };
    const int o = int(orientation);
    const bool swapped = o >= 5;
    const int w = swapped ? upright.height() : upright.width(), h = swapped ? upright.width() : upright.height();
    QImage out(w, h, upright.format());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.setPixel(x, y, upright.pixel(shown[o](x, y, w, h)));
    return out;
}

QByteArray jpegOf(const QImage& image, JPEGOptions options)
{
    // RGB32 keeps a pixel as a 32-bit word, which lies in memory as B, G, R, X on a little-endian
    // machine; TJPF_BGRX below has to name the same order.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    tjhandle tj = tjInitCompress();
    // Null with size 0 makes TurboJPEG allocate the output, so it goes back through tjFree once
    // the QByteArray has its copy.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int flags = options.progressive ? TJFLAG_PROGRESSIVE : 0;
    const int r = tjCompress2(tj, rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()), rgb.height(), TJPF_BGRX, &out,
        &size, options.subsampling, options.quality, flags);
    QByteArray jpeg = r == 0 ? QByteArray(reinterpret_cast<const char*>(out), qsizetype(size)) : QByteArray();
    tjFree(out);
    tjDestroy(tj);
    return jpeg;
}

QByteArray cmykJpegOf(const QImage& image)
{
    // Inverted ink amounts: no ink is 255. For a colour without black, C, M and Y then carry R, G
    // and B as they are, and K is 255.
    const QImage rgb = image.convertToFormat(QImage::Format_RGBX8888);
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The bytes R, G, B, 255 are read as C, M, Y, K: pure red 255, 0, 0, 255 means no cyan, full
    // magenta, full yellow, no black.
    const int r = tjCompress2(tj, rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()), rgb.height(), TJPF_CMYK, &out,
        &size, TJSAMP_444, 95, 0);
    QByteArray jpeg = r == 0 ? QByteArray(reinterpret_cast<const char*>(out), qsizetype(size)) : QByteArray();
    tjFree(out);
    tjDestroy(tj);
    return jpeg;
}

QByteArray withApp1(const QByteArray& jpeg, const QByteArray& payload)
{
    QByteArray segment("\xFF\xE1", 2);
    // The length counts its own two bytes but not the marker: 44 bytes of payload give 46, stored
    // as 00 2E.
    const int length = int(payload.size()) + 2;
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(payload);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QByteArray exifPayload(int orientation, bool bigEndian)
{
    QByteArray p("Exif\0\0", 6);
    const auto u16 = [&](int v) {
        if (bigEndian)
            p.append(char(v >> 8)).append(char(v & 0xFF));
        else
            p.append(char(v & 0xFF)).append(char(v >> 8));
    };
    const auto u32 = [&](int v) {
        if (bigEndian) {
            u16(v >> 16);
            u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF);
            u16(v >> 16);
        }
    };
    p.append(bigEndian ? "MM" : "II");
    u16(42);
    // Where the directory starts, counted from the byte order mark and not from "Exif": 2 + 2 + 4
    // bytes.
    u32(8);
    u16(2); // entries: a resolution unit, then the orientation
    // An entry is tag, type (3, a 16-bit number), count and a four-byte value field. A short value
    // sits at the front of that field in both byte orders, hence the u16(0) after it.
    u16(0x0128);
    u16(3);
    u32(1);
    u16(2);
    u16(0);
    u16(0x0112);
    u16(3);
    u32(1);
    u16(orientation);
    u16(0);
    u32(0); // no next directory
    return p;
}

QByteArray withJpegSize(const QByteArray& jpeg, int width, int height)
{
    QByteArray out = jpeg;
    for (qsizetype i = 2; i + 9 < out.size();) {
        if (uchar(out[i]) != 0xFF)
            break;
        const int marker = uchar(out[i + 1]);
        const int length = uchar(out[i + 2]) << 8 | uchar(out[i + 3]);
        // Baseline or progressive frame header: one byte of precision follows the length, then
        // height before width. A height of 4000 is 0x0FA0, stored as 0F and A0.
        if (marker == 0xC0 || marker == 0xC2) {
            out[i + 5] = char(height >> 8);
            out[i + 6] = char(height & 0xFF);
            out[i + 7] = char(width >> 8);
            out[i + 8] = char(width & 0xFF);
            return out;
        }
        i += 2 + length;
    }
    return {};
}

QByteArray encodedAs(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (qstrcmp(format, "webp") == 0)
        writer.setQuality(100);
    return writer.write(image) ? bytes : QByteArray();
}

QByteArray svgWithText()
{
    return QByteArrayLiteral("<?xml version=\"1.0\"?>\n"
                             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"48\">"
                             "<rect width=\"64\" height=\"48\" fill=\"#c03020\"/>"
                             "<text x=\"4\" y=\"30\" font-size=\"16\">Hello</text></svg>\n");
}

QByteArray gifOf(const QImage& image)
{
    // Every pixel as its own code, with a clear code after each two so that the code width stays
    // at three bits: large, but any reader takes it.
    QByteArray gif("GIF89a");
    const auto u16 = [&](int v) { gif.append(char(v & 0xFF)).append(char(v >> 8)); };
    u16(image.width());
    u16(image.height());
    gif.append(char(0x81)).append(char(0)).append(char(0)); // a global table of 4 colours
    for (QRgb c : quadrantColours)
        gif.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    gif.append(char(0x2C));
    u16(0);
    u16(0);
    u16(image.width());
    u16(image.height());
    gif.append(char(0));
    // Two bits for the colours 0 to 3 make 4 the clear code and 5 the end code, and let codes
    // start at three bits.
    gif.append(char(2)); // minimum code size
    QByteArray data;
    quint32 bits = 0;
    int count = 0;
    // Packs codes from the low bit up: 4, 0, 0 make nine bits, of which eight leave as the byte 04
    // and one waits for the next code.
    const auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += 3;
        while (count >= 8) {
            data.append(char(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Clears before pixels 0, 2, 4 and so on; a third pixel would fill the reader's table
            // up to code 7 and make it read four-bit codes.
            if (n++ % 2 == 0)
                put(4);
            int index = 0;
            for (int i = 0; i < 4; ++i) {
                if (image.pixel(x, y) == quadrantColours[i])
                    index = i;
            }
            put(index);
        }
    }
    put(5);
    if (count > 0)
        data.append(char(bits & 0xFF));
    // A block's length is a single byte: 600 bytes of data go out as 255, 255 and 90. An empty
    // block then ends them.
    for (qsizetype i = 0; i < data.size(); i += 255) {
        const QByteArray block = data.mid(i, 255);
        gif.append(char(block.size())).append(block);
    }
    gif.append(char(0)).append(char(0x3B));
    return gif;
}

namespace {

// The checksum PNG uses, worked out bit by bit. It runs over a chunk's type and data but not its
// length, so the caller joins those two first.
quint32 crc32(const QByteArray& bytes)
{
    quint32 c = 0xFFFFFFFFu;
    for (char ch : bytes) {
        c ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xFFFFFFFFu;
}

void appendBig32(QByteArray& b, quint32 v)
{
    b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

} // namespace

QByteArray pngBomb(int width, int height)
{
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    QByteArray ihdr("IHDR");
    appendBig32(ihdr, quint32(width));
    appendBig32(ihdr, quint32(height));
    ihdr.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    appendBig32(png, 13);
    png.append(ihdr);
    appendBig32(png, crc32(ihdr));
    const QByteArray idat = QByteArray("IDAT") + QByteArray("\x78\x9C\x63\x00\x00\x00\x01\x00\x01", 9);
    appendBig32(png, 9);
    png.append(idat);
    appendBig32(png, crc32(idat));
    appendBig32(png, 0);
    png.append("IEND");
    appendBig32(png, crc32("IEND"));
    return png;
}

std::optional<QByteArray> heicOf(const QImage& stored, PictureOrientation orientation)
{
    if (!heif_have_encoder_for_format(heif_compression_HEVC))
        return std::nullopt;
    heif_context* ctx = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_context_get_encoder_for_format(ctx, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, 95);
    heif_image* image = nullptr;
    heif_image_create(stored.width(), stored.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, stored.width(), stored.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const QImage rgb = stored.convertToFormat(QImage::Format_RGB888);
    // Row by row, because libheif's stride and QImage's padding to 4 bytes can differ: at width
    // 101 a row has 303 bytes of pixels, but QImage keeps 304.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + y * stride, rgb.constScanLine(y), std::size_t(rgb.width()) * 3);
    heif_encoding_options* options = heif_encoding_options_alloc();
    // The pixels are passed on as stored; the turn is told to libheif by number, so both enums
    // have to agree in their values.
    options->image_orientation = heif_orientation(int(orientation));
    heif_image_handle* handle = nullptr;
    const heif_error encoded = heif_context_encode_image(ctx, image, encoder, options, &handle);
    QByteArray bytes;
    if (encoded.code == heif_error_Ok) {
        heif_writer writer { 1, [](heif_context*, const void* data, size_t size, void* userdata) {
                                static_cast<QByteArray*>(userdata)->append(
                                    static_cast<const char*>(data), qsizetype(size));
                                return heif_error { heif_error_Ok, heif_suberror_Unspecified, "" };
                            } };
        heif_context_write(ctx, &writer, &bytes);
    }
    heif_image_handle_release(handle);
    heif_encoding_options_free(options);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(ctx);
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

// Compares channel by channel and ignores alpha. The bound itself still counts: with 24, a red of
// 224 accepts 200 to 248.
bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QList<int> jpegMarkers(const QByteArray& jpeg)
{
    QList<int> markers;
    qsizetype i = 0;
    while (i + 1 < jpeg.size() && uchar(jpeg[i]) == 0xFF) {
        const int marker = uchar(jpeg[i + 1]);
        markers.append(marker);
        // SOI stands alone without a length; reading one here would take the next marker for it.
        if (marker == 0xD8) {
            i += 2;
            continue;
        }
        // The scan's marker is in the list by now; behind its header comes compressed data that
        // cannot be walked by lengths.
        if (marker == 0xDA || i + 3 >= jpeg.size())
            break;
        i += 2 + (uchar(jpeg[i + 2]) << 8 | uchar(jpeg[i + 3]));
    }
    return markers;
}

} // namespace korvel::test
