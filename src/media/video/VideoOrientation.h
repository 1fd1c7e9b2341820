#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>

namespace korvel {

// The linear part of a video track's preferred transform (the translation plays no part).
// Same meaning as the 2×2 part of an MP4 track matrix: a point (x, y) of the stored picture
// lands on (a·x + c·y, b·x + d·y) when the picture is shown.
struct VideoTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;

    bool operator==(const VideoTransform&) const = default;
};

// Turn applied to a stored picture to show it upright; the values are those of EXIF orientation.
enum class ImageOrientation : int {
    up = 1,
    down = 3, // 180°
    right = 6, // 90° clockwise
    left = 8, // 90° counter-clockwise
};

// Compared exactly, first match wins: a mirrored or skewed transform counts as upright.
ImageOrientation orientationForTransform(const VideoTransform& transform);

// FFmpeg's display matrix (nine 32-bit values, a/b/c/d in 16.16 fixed point, row-major as in the
// MP4 track header).
VideoTransform transformFromDisplayMatrix(const std::int32_t matrix[9]);

// Size of the picture once turned upright.
QSize uprightSize(QSize stored, ImageOrientation orientation);

// The rectangle of the stored picture that shows as `upright` once the picture is turned.
QRect storedRect(const QRect& upright, QSize stored, ImageOrientation orientation);

// Turns a decoded picture upright.
QImage orientedUpright(const QImage& stored, ImageOrientation orientation);

} // namespace korvel
