#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

namespace korvel {

// How a stored picture is turned to show upright; the values are those of the EXIF orientation
// tag, the names say where the stored picture's top ends up (mirrored: flipped as well).
enum class PictureOrientation : int {
    up = 1,
    upMirrored = 2, // flipped left to right
    down = 3, // 180°
    downMirrored = 4, // flipped top to bottom
    leftMirrored = 5, // flipped along the main diagonal
    right = 6, // 90° clockwise
    rightMirrored = 7, // flipped along the other diagonal
    left = 8, // 90° counter-clockwise
};

// The orientation of an EXIF value; anything outside 1…8 counts as upright.
PictureOrientation orientationFromExif(int value);

// True for the orientations that swap width and height.
bool swapsAxes(PictureOrientation orientation);

QSize uprightSize(QSize stored, PictureOrientation orientation);

// Where the rectangle `stored` of a stored picture of size `storedSize` lies once the picture is
// upright, and back. Continuous coordinates: pixel (x, y) is the square from (x, y) to (x+1, y+1).
QRectF uprightRect(const QRectF& stored, QSizeF storedSize, PictureOrientation orientation);
QRectF storedRect(const QRectF& upright, QSizeF storedSize, PictureOrientation orientation);

// The stored picture turned upright.
QImage uprightImage(const QImage& stored, PictureOrientation orientation);

} // namespace korvel
