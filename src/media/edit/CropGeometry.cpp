/*
 * Works out where a picture lies under a fixed circle and which part of it the circle's square
 * covers. The drawn scale is the aspect-fill scale, taken from the picture and view sizes, times
 * userScale; userOffset then shifts the picture from the centre. Changes during a gesture start
 * from pinchBase and dragBase and pass through clampedOffset, and the end of a gesture moves the
 * bases up to the live values. restoreCropState and cropRect are inverses, so a saved rectangle
 * can be shown again.
 */
#include "media/edit/CropGeometry.h"

#include <algorithm>
#include <cmath>

namespace korvel {

namespace {

bool finite(double v)
{
    return std::isfinite(v);
}

// A negative, infinite or NaN side yields the default QSizeF, whose sides are -1, so hasView and
// hasPicture turn it down.
QSizeF sanitized(QSizeF size)
{
    if (!finite(size.width()) || !finite(size.height()) || size.width() < 0 || size.height() < 0)
        return {};
    return size;
}

// A component that is not a number would poison every later offset: it counts as centred.
double clampAxis(double v, double limit)
{
    if (!finite(v))
        return 0;
    return std::min(std::max(v, -limit), limit);
}

} // namespace

// Stores the size without refitting: zoom and offset change only in setViewSize, a restore or a
// gesture.
void CropGeometry::setPictureSize(QSizeF size)
{
    m_picture = sanitized(size);
}

void CropGeometry::setViewSize(QSizeF size, const std::optional<QRectF>& initialCropRect)
{
    size = sanitized(size);
    if (size == m_view)
        return;
    // Stored before the checks below, so the diameter and fill scale follow the new size even when
    // zoom and offset are kept.
    m_view = size;
    if (touched || !hasView())
        return;
    if (initialCropRect) {
        restoreCropState(*initialCropRect);
    } else {
        userScale = pinchBase = minimumZoomScale();
        userOffset = dragBase = QPointF();
    }
    hasRestoredState = true;
}

// A crop area is laid out once it has both a width and a height; with a height of 0 the circle
// would be a point and the minimum zoom 0.
bool CropGeometry::hasView() const
{
    return m_view.width() > 0 && m_view.height() > 0;
}

bool CropGeometry::hasPicture() const
{
    if (!(m_picture.width() > 0 && m_picture.height() > 0))
        return false;
    // Dividing by a minute side can overflow to infinity, so positive sides alone are not enough.
    return finite(fillScale());
}

double CropGeometry::diameter() const
{
    return circleFraction * std::min(m_view.width(), m_view.height());
}

double CropGeometry::fillScale() const
{
    if (!(m_picture.width() > 0 && m_picture.height() > 0))
        return 0;
    // The larger ratio makes both sides cover the view: a 1600x900 picture in a 400x300 view gives
    // max(0.25, 0.333), drawn about 533x300.
    return std::max(m_view.width() / m_picture.width(), m_view.height() / m_picture.height());
}

double CropGeometry::minimumZoomScale() const
{
    if (!hasView())
        return 0.1;
    // Without a usable picture there is nothing to fit: it stays at its natural zoom.
    if (!hasPicture())
        return 1;
    // The zoom at which the picture's shorter side just spans the circle. For 1600x900 in 400x300
    // the diameter is 234, and 234 / (900 * 0.333) is 0.78. Aspect-fill keeps this at 0.78 or
    // below, far under maximumZoom.
    return diameter() / (std::min(m_picture.width(), m_picture.height()) * fillScale());
}

QPointF CropGeometry::clampedOffset(QPointF offset, double scale) const
{
    if (!hasView())
        return offset;
    const double b = hasPicture() ? fillScale() : 0;
    const double d = diameter();
    const double sx = finite(scale) ? scale : 0;
    // Half of what the drawn picture has beyond the circle, so its edge can reach the circle but
    // not enter it. A drawn width of 533 and a diameter of 234 allow about 150 either way; a
    // picture narrower than the circle gets 0 and stays centred.
    const double limitX = std::max(0.0, (m_picture.width() * b * sx) / 2 - d / 2);
    const double limitY = std::max(0.0, (m_picture.height() * b * sx) / 2 - d / 2);
    return { clampAxis(offset.x(), finite(limitX) ? limitX : 0), clampAxis(offset.y(), finite(limitY) ? limitY : 0) };
}

void CropGeometry::restoreCropState(const QRectF& rect)
{
    if (!hasView() || !(rect.width() > 0) || !hasPicture())
        return;
    if (!finite(rect.x()) || !finite(rect.y()) || !finite(rect.width()) || !finite(rect.height()))
        return;
    const double b = fillScale();
    // Solves cropRect for the zoom, from the width alone because the crop is square. A width of
    // 450 in the 1600x900 example gives 234 / 450 / 0.333 = 1.56.
    const double u = std::max(minimumZoomScale(), std::min(diameter() / rect.width() / b, maximumZoom));
    const double s = b * u;
    // The distance from the rectangle's centre to the picture's centre, in view points. It has to
    // move the opposite way to bring the rectangle under the circle.
    const QPointF offset(((m_picture.width() - rect.width()) * 0.5 - rect.x()) * s,
        ((m_picture.height() - rect.height()) * 0.5 - rect.y()) * s);
    const QPointF o = clampedOffset(offset, u);
    userScale = pinchBase = u;
    userOffset = dragBase = o;
}

void CropGeometry::dragChanged(QPointF translation)
{
    touched = true;
    if (!finite(translation.x()) || !finite(translation.y()))
        return;
    // The translation counts from the start of the drag, so it is added to dragBase; adding it to
    // userOffset would count earlier movement again.
    userOffset = clampedOffset(dragBase + translation, userScale);
}

void CropGeometry::dragEnded()
{
    dragBase = userOffset;
}

double CropGeometry::pinchedScale(double magnification) const
{
    // The magnification is relative to the zoom at the start of the pinch: with a base of 2, 1.5
    // gives 3 and 6 is capped at 10.
    return std::max(minimumZoomScale(), std::min(magnification * pinchBase, maximumZoom));
}

void CropGeometry::pinchChanged(double magnification)
{
    touched = true;
    if (!finite(magnification) || magnification <= 0)
        return;
    const double u = pinchedScale(magnification);
    // Needs the old userScale, which is why that is assigned last. Scaling the offset by the same
    // ratio keeps the picture point at the circle's centre in place: 30 at zoom 1 becomes 45 at
    // 1.5.
    const double r = userScale > 0 ? u / userScale : 1;
    userOffset = clampedOffset(userOffset * r, u);
    dragBase = userOffset;
    userScale = u;
}

void CropGeometry::pinchEnded(double magnification)
{
    touched = true;
    // An unusable final value is replaced by the one that reproduces the current zoom, so the
    // pinch ends where it stands.
    if (!finite(magnification) || magnification <= 0)
        magnification = userScale / (pinchBase > 0 ? pinchBase : 1);
    const double u = pinchedScale(magnification);
    pinchBase = u;
    userScale = u;
    userOffset = clampedOffset(userOffset, u);
    dragBase = userOffset;
}

void CropGeometry::zoomTo(double u)
{
    touched = true;
    const double r = userScale > 0 ? u / userScale : 1;
    const QPointF o = clampedOffset(userOffset * r, u);
    userOffset = o;
    userScale = u;
    // A step is a finished gesture, so both bases move along and the next pinch or drag starts
    // from here.
    pinchBase = u;
    dragBase = o;
}

void CropGeometry::moveCropBy(QPointF step)
{
    touched = true;
    if (!finite(step.x()) || !finite(step.y()))
        return;
    userOffset = clampedOffset(userOffset - step, userScale);
    dragBase = userOffset;
}

void CropGeometry::zoomIn()
{
    zoomTo(std::min(userScale * zoomStep, maximumZoom));
}

void CropGeometry::zoomOut()
{
    zoomTo(std::max(minimumZoomScale(), userScale / zoomStep));
}

void CropGeometry::resetZoom()
{
    touched = true;
    userScale = pinchBase = minimumZoomScale();
    userOffset = dragBase = QPointF();
}

QRectF CropGeometry::pictureRect() const
{
    const double s = displayScale();
    const double w = m_picture.width() * s;
    const double h = m_picture.height() * s;
    return { (m_view.width() - w) / 2 + userOffset.x(), (m_view.height() - h) / 2 + userOffset.y(), w, h };
}

QRectF CropGeometry::circleRect() const
{
    const double d = diameter();
    return { (m_view.width() - d) / 2, (m_view.height() - d) / 2, d, d };
}

std::optional<QRectF> CropGeometry::cropRect() const
{
    if (!hasView() || !hasPicture())
        return std::nullopt;
    const double s = displayScale();
    if (!(s > 0))
        return std::nullopt;
    const QPointF p = pictureRect().topLeft();
    const QPointF c = circleRect().topLeft();
    const double d = diameter();
    // The circle's square relative to the picture's corner, divided by the drawn scale. In the
    // 1600x900 example at zoom 1 and no offset this is x 449, y 99 and a side of 702.
    const QRectF rect((c.x() - p.x()) / s, (c.y() - p.y()) / s, d / s, d / s);
    if (!finite(rect.x()) || !finite(rect.y()) || !finite(rect.width()) || !finite(rect.height()))
        return std::nullopt;
    return rect;
}

} // namespace korvel
