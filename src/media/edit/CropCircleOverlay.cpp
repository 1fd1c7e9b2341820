/*
 * Dims the item except for a centred circle and outlines that circle with a ring. Changes of size
 * or diameter schedule a repaint, and paint works out the geometry anew each time.
 */
#include "media/edit/CropCircleOverlay.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace korvel {

CropCircleOverlay::CropCircleOverlay(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setOpaquePainting(false);
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void CropCircleOverlay::setDiameter(double d)
{
    // NaN never equals itself, so without this it would pass the check below on each call.
    if (!std::isfinite(d) || d < 0)
        d = 0;
    if (d == m_diameter)
        return;
    m_diameter = d;
    Q_EMIT diameterChanged();
    update();
}

void CropCircleOverlay::paint(QPainter* painter)
{
    const double w = width();
    const double h = height();
    const QRectF circle((w - m_diameter) / 2, (h - m_diameter) / 2, m_diameter, m_diameter);
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath dimmed;
    // Odd-even filling leaves the circle undimmed where it lies inside the rectangle too.
    dimmed.setFillRule(Qt::OddEvenFill);
    dimmed.addRect(0, 0, w, h);
    dimmed.addEllipse(circle);
    painter->fillPath(dimmed, dimColor);
    painter->setPen(QPen(ringColor, ringWidth));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(circle);
}

} // namespace korvel
