/*
 * Maps points, rectangles, sizes and pixels between a picture as stored and the same picture
 * upright, for the eight EXIF orientations. Rectangles go corner by corner through toUpright or
 * its inverse toStored, and both take the stored size, not the upright one. uprightImage makes the
 * same move with the pixels, so its switch and the two point switches must agree case by case, or
 * a region would no longer match its bitmap.
 */
#include "media/image/PictureOrientation.h"

#include <QTransform>

namespace korvel {

namespace {

// Where a point of the stored picture (w×h) shows in the upright one.
QPointF toUpright(QPointF p, double w, double h, PictureOrientation o)
{
    const double x = p.x(), y = p.y();
    switch (o) {
    case PictureOrientation::up:
        return { x, y };
    case PictureOrientation::upMirrored:
        return { w - x, y };
    case PictureOrientation::down:
        return { w - x, h - y };
    case PictureOrientation::downMirrored:
        return { x, h - y };
    case PictureOrientation::leftMirrored:
        return { y, x };
    case PictureOrientation::right:
        // For a stored picture of 400×300, the corner (0, 0) goes to (300, 0), the top right of
        // the 300×400 upright one.
        return { h - y, x };
    case PictureOrientation::rightMirrored:
        return { h - y, w - x };
    case PictureOrientation::left:
        return { y, w - x };
    }
    return p;
}

// The inverse of toUpright.
QPointF toStored(QPointF p, double w, double h, PictureOrientation o)
{
    const double u = p.x(), v = p.y();
    switch (o) {
    case PictureOrientation::up:
        return { u, v };
    case PictureOrientation::upMirrored:
        return { w - u, v };
    case PictureOrientation::down:
        return { w - u, h - v };
    case PictureOrientation::downMirrored:
        return { u, h - v };
    case PictureOrientation::leftMirrored:
        return { v, u };
    case PictureOrientation::right:
        // Undoes the example in toUpright: with h = 300, (300, 0) comes back as (0, 0).
        return { v, h - u };
    case PictureOrientation::rightMirrored:
        return { w - v, h - u };
    case PictureOrientation::left:
        return { w - v, u };
    }
    return p;
}

} // namespace

PictureOrientation orientationFromExif(int value)
{
    return value >= 1 && value <= 8 ? PictureOrientation(value) : PictureOrientation::up;
}

bool swapsAxes(PictureOrientation orientation)
{
    // Relies on the enumerators' values: 5 to 8 are the four that exchange x and y in toUpright.
    return int(orientation) >= 5;
}

QSize uprightSize(QSize stored, PictureOrientation orientation)
{
    return swapsAxes(orientation) ? stored.transposed() : stored;
}

QRectF uprightRect(const QRectF& stored, QSizeF storedSize, PictureOrientation orientation)
{
    const double w = storedSize.width(), h = storedSize.height();
    // The mapped corners may come out in another order. With `right` and a 400×300 picture, the
    // corners (0, 0) and (100, 50) become (300, 0) and (250, 100), a width of -50; normalized()
    // makes that 50×100 at (250, 0).
    return QRectF(toUpright(stored.topLeft(), w, h, orientation), toUpright(stored.bottomRight(), w, h, orientation))
        .normalized();
}

QRectF storedRect(const QRectF& upright, QSizeF storedSize, PictureOrientation orientation)
{
    const double w = storedSize.width(), h = storedSize.height();
    return QRectF(toStored(upright.topLeft(), w, h, orientation), toStored(upright.bottomRight(), w, h, orientation))
        .normalized();
}

QImage uprightImage(const QImage& stored, PictureOrientation orientation)
{
    // Quarter turns go through Qt's blocked rotation; flips through its row and column copies.
    const auto turned = [&](int degrees) { return stored.transformed(QTransform().rotate(degrees)); };
    switch (orientation) {
    case PictureOrientation::up:
        return stored;
    case PictureOrientation::upMirrored:
        return stored.mirrored(true, false);
    case PictureOrientation::down:
        return stored.mirrored(true, true);
    case PictureOrientation::downMirrored:
        return stored.mirrored(false, true);
    case PictureOrientation::leftMirrored:
        // The mirroring acts on the turned picture, whose width is h: the turn gives (h - y, x),
        // the flip then (y, x), as in toUpright.
        return turned(90).mirrored(true, false);
    case PictureOrientation::right:
        return turned(90);
    case PictureOrientation::rightMirrored:
        return turned(90).mirrored(false, true);
    case PictureOrientation::left:
        return turned(270);
    }
    return stored;
}

} // namespace korvel
