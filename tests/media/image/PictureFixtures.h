#pragma once

#include "media/image/PictureOrientation.h"

#include <QByteArray>
#include <QImage>
#include <QRgb>

#include <optional>

namespace korvel::test {

// Four quadrants, each its own colour, in a picture of the given size.
inline constexpr QRgb quadrantColours[4] = { 0xffe02020, 0xff20c020, 0xff2040e0, 0xfff0f0f0 }; // TL, TR, BL, BR
QImage quadrants(int width, int height);
// The centre of a quadrant (0 TL, 1 TR, 2 BL, 3 BR) of a picture of this size.
QPoint quadrantCentre(QSize size, int quadrant);

// What a camera stores so that the picture shows as `upright` once turned by `orientation`.
QImage storedFor(const QImage& upright, PictureOrientation orientation);

struct JPEGOptions {
    int quality = 95;
    int subsampling = 2; // TJSAMP_420
    bool progressive = false;
};
QByteArray jpegOf(const QImage& image, JPEGOptions options = {});
// A CMYK JPEG as Adobe's applications write it (every value inverted).
QByteArray cmykJpegOf(const QImage& image);
// The JPEG with an APP1 segment (payload given whole, "Exif\0\0" included) right after SOI.
QByteArray withApp1(const QByteArray& jpeg, const QByteArray& payload);
// An EXIF payload with one orientation entry, in the given byte order.
QByteArray exifPayload(int orientation, bool bigEndian = true);
// The JPEG with its frame header claiming another size.
QByteArray withJpegSize(const QByteArray& jpeg, int width, int height);

QByteArray encodedAs(const QImage& image, const char* format);
// A four-colour GIF (Qt writes none).
QByteArray gifOf(const QImage& image);
// An SVG picture with a line of text (Qt's SVG reader draws it with the system's fonts).
QByteArray svgWithText();
// A small PNG that claims the given size: its header, a few compressed bytes, its end.
QByteArray pngBomb(int width, int height);
// HEIC with the stored picture and a rotation box; none when libheif has no HEVC encoder here.
std::optional<QByteArray> heicOf(const QImage& stored, PictureOrientation orientation);

bool near(QRgb a, QRgb b, int tolerance = 24);
// The markers of a JPEG file up to its first scan (SOI, APPn, SOF…).
QList<int> jpegMarkers(const QByteArray& jpeg);

} // namespace korvel::test
