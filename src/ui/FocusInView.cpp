/*
 * Scrolls a flickable so that whatever holds the window's keyboard focus comes into view. Setting
 * the flickable leads to watch(), which follows the window it is in; each change of that window's
 * focus item runs focusMoved(), which calls show() at once and again in the next frame. show()
 * maps the item into content coordinates and lets positionShowing() work out each axis on its own.
 */
#include "FocusInView.h"

#include <QQuickWindow>

#include <algorithm>

namespace korvel {

FocusInView::FocusInView(QObject* parent)
    : QObject(parent)
{
}

void FocusInView::setFlickable(QQuickItem* flickable)
{
    if (m_flickable == flickable)
        return;
    // Without this the old flickable's window changes would still decide which window is watched.
    if (m_flickable)
        disconnect(m_flickable, nullptr, this, nullptr);
    m_flickable = flickable;
    if (m_flickable)
        connect(m_flickable, &QQuickItem::windowChanged, this, &FocusInView::watch);
    // A flickable already in a window sends no windowChanged for it, so its window is picked up
    // here; null ends the watching.
    watch(m_flickable ? m_flickable->window() : nullptr);
    Q_EMIT flickableChanged();
}

void FocusInView::setMargin(qreal margin)
{
    if (qFuzzyCompare(m_margin, margin))
        return;
    m_margin = margin;
    Q_EMIT marginChanged();
}

void FocusInView::watch(QQuickWindow* window)
{
    if (m_window == window)
        return;
    // Both connections belong to the old window, including a second look still waiting for its
    // frame.
    disconnect(m_focusConnection);
    disconnect(m_frameConnection);
    m_window = window;
    if (m_window)
        m_focusConnection = connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &FocusInView::focusMoved);
}

void FocusInView::focusMoved()
{
    if (!m_window)
        return;
    QQuickItem* item = m_window->activeFocusItem();
    if (!show(item))
        return;
    // A control that takes the focus as it appears, or as the rows around it are laid out anew, is
    // only in its final place once the window has laid out the frame: look again then.
    disconnect(m_frameConnection);
    // The connection is kept in a member so that the lambda can end it after one frame and a newer
    // focus change can replace it. The item may be destroyed before then, hence the QPointer.
    m_frameConnection = connect(
        m_window, &QQuickWindow::afterAnimating, this,
        [this, focused = QPointer<QQuickItem>(item)] {
            disconnect(m_frameConnection);
            if (m_window && focused && m_window->activeFocusItem() == focused)
                show(focused);
        },
        Qt::DirectConnection);
    // Asks for a frame, as an idle window would not emit afterAnimating.
    m_window->update();
}

qreal FocusInView::positionShowing(
    qreal position, qreal size, qreal start, qreal end, qreal minimum, qreal maximum, qreal margin)
{
    // With position 0, size 100, an item from 120 to 150 and margin 16, the range becomes 104 to
    // 166 and the wanted position 66.
    start -= margin;
    end += margin;
    qreal wanted = position;
    if (end - start > size) {
        // Larger than the area: its start, unless it covers the whole area already.
        if (start > position || end < position + size)
            wanted = start;
    } else if (start < position) {
        wanted = start;
    } else if (end > position + size) {
        wanted = end - size;
    }
    // Content shorter than the area gives a maximum below the minimum, which std::clamp does not
    // allow; the minimum then wins.
    return std::clamp(wanted, minimum, std::max(minimum, maximum));
}

bool FocusInView::show(QQuickItem* item)
{
    if (!m_flickable || !item || !m_flickable->isVisible())
        return false;
    auto* content = m_flickable->property("contentItem").value<QQuickItem*>();
    if (!content || !content->isAncestorOf(item))
        return false;
    const QRectF rect = item->mapRectToItem(content, item->boundingRect());
    const auto number = [&](const char* name) { return m_flickable->property(name).toReal(); };

    const qreal x = number("contentX");
    const qreal minimumX = number("originX") - number("leftMargin");
    const qreal maximumX = number("originX") + number("contentWidth") + number("rightMargin") - m_flickable->width();
    const qreal newX
        = positionShowing(x, m_flickable->width(), rect.left(), rect.right(), minimumX, maximumX, m_margin);

    const qreal y = number("contentY");
    const qreal minimumY = number("originY") - number("topMargin");
    const qreal maximumY = number("originY") + number("contentHeight") + number("bottomMargin") - m_flickable->height();
    const qreal newY
        = positionShowing(y, m_flickable->height(), rect.top(), rect.bottom(), minimumY, maximumY, m_margin);

    // qFuzzyCompare is relative and of little use near zero, so both sides are shifted by 1.
    if (!qFuzzyCompare(1 + newX, 1 + x))
        m_flickable->setProperty("contentX", newX);
    if (!qFuzzyCompare(1 + newY, 1 + y))
        m_flickable->setProperty("contentY", newY);
    return true;
}

} // namespace korvel
