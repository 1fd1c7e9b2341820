#include "media/image/PictureRequest.h"

#include <algorithm>

namespace korvel {

QRectF PictureRequest::neededRect(QSize upright) const
{
    const QRectF all(QPointF(0, 0), QSizeF(upright));
    switch (area) {
    case Area::whole:
        return all;
    case Area::rect:
        return rect.intersected(all);
    case Area::centreSquare: {
        // The half pixel of an odd difference stays: the renderer weighs pixels by how much of
        // them a rectangle covers.
        const double side = std::min(upright.width(), upright.height());
        return QRectF((upright.width() - side) / 2, (upright.height() - side) / 2, side, side);
    }
    }
    return all;
}

} // namespace korvel
