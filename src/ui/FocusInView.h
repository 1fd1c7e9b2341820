#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace korvel {

// Keeps the control that has the keyboard focus in view in a scrolling page: whenever the focus
// moves to an item inside the flickable's content (by Tab, a click, or a control handing it on),
// the content scrolls the least it must for the item, its focus ring and a margin around it to be
// wholly visible. An item larger than the visible area shows its top-left part, unless it already
// fills the area. Declared inside the Flickable: FocusInView { flickable: scroller }.
class FocusInView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    // Space kept between the focused item and the area's edge.
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged)

public:
    explicit FocusInView(QObject* parent = nullptr);

    QQuickItem* flickable() const { return m_flickable; }
    void setFlickable(QQuickItem* flickable);
    qreal margin() const { return m_margin; }
    void setMargin(qreal margin);

    // The content position along one axis that shows [start, end] (content coordinates) in an
    // area size long, starting from position, kept within [minimum, maximum].
    static qreal positionShowing(
        qreal position, qreal size, qreal start, qreal end, qreal minimum, qreal maximum, qreal margin);

    // Scrolls the flickable to show item when it lies in its content; false when it does not.
    Q_INVOKABLE bool show(QQuickItem* item);

Q_SIGNALS:
    void flickableChanged();
    void marginChanged();

private:
    void watch(QQuickWindow* window);
    void focusMoved();

    QPointer<QQuickItem> m_flickable;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_focusConnection;
    QMetaObject::Connection m_frameConnection;
    qreal m_margin = 16;
};

} // namespace korvel
