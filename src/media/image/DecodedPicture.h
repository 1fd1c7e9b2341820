#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

namespace korvel {

// No picture with more pixels than this is decoded, in any format: 16384² holds the largest
// camera and phone pictures (200 megapixels), while a small file that claims to be far larger
// (a decompression bomb) is refused before any memory is spent on it.
inline constexpr qint64 maxPicturePixels = qint64(16384) * 16384;

// A picture turned upright, or the part of it that was asked for.
//
// `bitmap` shows the rectangle `region` of the whole upright picture, whose size is `fullSize`;
// both are in the picture's own pixels, the units of a crop rectangle. A JPEG decoded at a
// reduction has fewer bitmap pixels than its region has picture pixels: one bitmap pixel spans
// region.width() / bitmap.width() picture pixels across and region.height() / bitmap.height()
// down. The region may reach a fraction of a bitmap pixel beyond the picture's edge.
struct DecodedPicture {
    QImage bitmap; // Format_RGB32, or Format_ARGB32_Premultiplied when it has transparency
    QSize fullSize;
    QRectF region;

    bool isNull() const { return bitmap.isNull() || fullSize.isEmpty() || region.isEmpty(); }
    // A whole picture held at its full size (pictures made in memory, tests).
    static DecodedPicture whole(QImage bitmap)
    {
        const QSize size = bitmap.size();
        return { std::move(bitmap), size, QRectF(QPointF(0, 0), QSizeF(size)) };
    }
};

} // namespace korvel
