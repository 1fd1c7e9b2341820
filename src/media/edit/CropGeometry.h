#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace korvel {

// The zoom and pan of a picture under the editor's fixed circle, in view points. The picture is
// drawn aspect-fill in the crop area, scaled further by userScale and moved by userOffset; the
// square around the circle, mapped back into picture points, is the crop rectangle.
class CropGeometry {
public:
    static constexpr double maximumZoom = 10;
    static constexpr double circleFraction = 0.78;
    static constexpr double zoomStep = 1.15;

    // Size of the picture under the circle, in its own points (pixels for a video frame).
    QSizeF pictureSize() const { return m_picture; }
    void setPictureSize(QSizeF size);

    // Follows the crop area's size. A size with a width and a height fits the picture: to the
    // saved rectangle when one is given, else to the minimum zoom, centred. The area reaches its
    // size over a few layout passes, so the fit follows it until the user first zooms or moves the
    // picture; from then on a new size keeps the zoom and offset.
    void setViewSize(QSizeF size, const std::optional<QRectF>& initialCropRect = std::nullopt);

    double diameter() const;
    double fillScale() const;
    double displayScale() const { return fillScale() * userScale; }
    double minimumZoomScale() const;
    QPointF clampedOffset(QPointF offset, double scale) const;

    void restoreCropState(const QRectF& rect);

    void dragChanged(QPointF translation);
    void dragEnded();
    void pinchChanged(double magnification);
    void pinchEnded(double magnification);
    void zoomIn();
    void zoomOut();
    void resetZoom();
    // Moves the crop, the square under the circle, by step view points over the picture: the
    // picture goes the other way, as far as a drag could take it.
    void moveCropBy(QPointF step);

    // The crop rectangle in picture points; none before the crop area has a width or when the
    // picture has no usable size.
    std::optional<QRectF> cropRect() const;

    // Where the picture and the circle lie in the crop area (for drawing).
    QRectF pictureRect() const;
    QRectF circleRect() const;

    double userScale = 1;
    double pinchBase = 1;
    QPointF userOffset;
    QPointF dragBase;
    bool hasRestoredState = false;
    // The user has zoomed or moved the picture since the fit.
    bool touched = false;

private:
    bool hasPicture() const;
    bool hasView() const;
    double pinchedScale(double magnification) const;
    void zoomTo(double u);

    QSizeF m_picture;
    QSizeF m_view;
};

} // namespace korvel
