/*
 * Reduces a track's 2×2 transform to one of four quarter turns and carries that turn over to
 * sizes, rectangles and pictures. A display matrix passes through transformFromDisplayMatrix, then
 * orientationForTransform, and the outcome steers the rest. storedRect maps upright coordinates
 * back to stored ones, against the direction of orientedUpright, so a change to either must keep
 * them inverse.
 */
#include "media/video/VideoOrientation.h"

#include <QTransform>

namespace korvel {

ImageOrientation orientationForTransform(const VideoTransform& t)
{
    // With these values (x, y) lands on (-y, x), a clockwise quarter turn.
    if (t.b == 1 && t.c == -1)
        return ImageOrientation::right;
    if (t.b == -1 && t.c == 1)
        return ImageOrientation::left;
    if (t.a == -1 && t.d == -1)
        return ImageOrientation::down;
    return ImageOrientation::up;
}

VideoTransform transformFromDisplayMatrix(const std::int32_t matrix[9])
{
    constexpr double one = 65536.0;
    // Rows hold three values, so c is index 3. Dividing by a power of two is exact, as the
    // equality tests above need: 65536 gives 1.0.
    return { matrix[0] / one, matrix[1] / one, matrix[3] / one, matrix[4] / one };
}

QSize uprightSize(QSize stored, ImageOrientation orientation)
{
    switch (orientation) {
    case ImageOrientation::right:
    case ImageOrientation::left:
        return stored.transposed();
    case ImageOrientation::up:
    case ImageOrientation::down:
        break;
    }
    return stored;
}

QRect storedRect(const QRect& r, QSize stored, ImageOrientation orientation)
{
    const int w = stored.width();
    const int h = stored.height();
    switch (orientation) {
    case ImageOrientation::up:
        return r;
    case ImageOrientation::down:
        return { w - r.x() - r.width(), h - r.y() - r.height(), r.width(), r.height() };
    // Upright (10, 20, 100, 50) of a stored 1920×1080 picture gives (20, 970, 50, 100).
    case ImageOrientation::right:
        // Upright column u comes from stored row h-1-u, upright row v from stored column v.
        return { r.y(), h - r.x() - r.width(), r.height(), r.width() };
    case ImageOrientation::left:
        // Upright column u comes from stored row u, upright row v from stored column w-1-v.
        return { w - r.y() - r.height(), r.x(), r.height(), r.width() };
    }
    return r;
}

QImage orientedUpright(const QImage& stored, ImageOrientation orientation)
{
    switch (orientation) {
    case ImageOrientation::up:
        return stored;
    case ImageOrientation::down:
        return stored.transformed(QTransform().rotate(180));
    case ImageOrientation::right:
        return stored.transformed(QTransform().rotate(90));
    case ImageOrientation::left:
        return stored.transformed(QTransform().rotate(-90));
    }
    return stored;
}

} // namespace korvel
