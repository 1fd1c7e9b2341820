#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// Dims everything outside the centred crop circle and rings the circle in orange. Takes no
// mouse events, so gestures reach the crop area below.
class CropCircleOverlay : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double diameter READ diameter WRITE setDiameter NOTIFY diameterChanged)
public:
    static inline const QColor dimColor = QColor::fromRgbF(0, 0, 0, 0.55f);
    static inline const QColor ringColor = QColor(255, 149, 0);
    static constexpr double ringWidth = 3;

    explicit CropCircleOverlay(QQuickItem* parent = nullptr);

    double diameter() const { return m_diameter; }
    void setDiameter(double d);

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void diameterChanged();

private:
    double m_diameter = 0;
};

} // namespace korvel
