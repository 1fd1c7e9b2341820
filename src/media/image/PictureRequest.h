#pragma once

#include <QRectF>
#include <QSize>

#include <optional>

namespace korvel {

// What a decode is for: which part of the upright picture is needed and how many pixels it must
// keep at least. A JPEG is decoded at the largest DCT reduction (1/8 … 8/8) that leaves the needed
// part at least `minimumSize`, and only the rows and columns of that part are decoded.
struct PictureRequest {
    enum class Area {
        whole,
        rect, // `rect`, in upright picture pixels
        centreSquare, // the largest centred square, found once the picture's size is known
    };
    Area area = Area::whole;
    QRectF rect;
    std::optional<QSize> minimumSize; // none: full resolution

    static PictureRequest wholePicture(std::optional<QSize> minimumSize = std::nullopt)
    {
        return { Area::whole, {}, minimumSize };
    }
    static PictureRequest region(const QRectF& rect, std::optional<QSize> minimumSize = std::nullopt)
    {
        return { Area::rect, rect, minimumSize };
    }
    static PictureRequest centreSquare(std::optional<QSize> minimumSize = std::nullopt)
    {
        return { Area::centreSquare, {}, minimumSize };
    }

    // The needed part of an upright picture of the given size; empty when it lies outside.
    QRectF neededRect(QSize upright) const;
};

} // namespace korvel
