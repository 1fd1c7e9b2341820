#include "TabFence.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace korvel {

namespace {

// The innermost fence that holds item, or none.
TabFence* fenceOf(QQuickItem* item)
{
    for (QQuickItem* i = item; i; i = i->parentItem()) {
        if (auto* fence = qobject_cast<TabFence*>(i))
            return fence;
    }
    return nullptr;
}

bool isTab(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
}

// The child of ancestor that holds item (item itself when it is one).
QQuickItem* childHolding(QQuickItem* ancestor, QQuickItem* item)
{
    for (QQuickItem* i = item; i; i = i->parentItem()) {
        if (i->parentItem() == ancestor)
            return i;
    }
    return nullptr;
}

} // namespace

TabFence::TabFence(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemIsFocusScope);
}

TabFence::~TabFence()
{
    watch(nullptr);
}

void TabFence::setHolding(bool holding)
{
    if (m_holding == holding)
        return;
    m_holding = holding;
    Q_EMIT holdingChanged();
}

void TabFence::takeFocus()
{
    QQuickWindow* w = window();
    if (!w)
        return;
    QQuickItem* current = w->activeFocusItem();
    // The first item outside the fence is the one to go back to: while a dialog is being built Qt
    // may hand the focus to an enclosing scope for a moment, which is not where the user was. A
    // layer that gave its own content the focus as it was built took it from the last control
    // outside.
    if (!m_previousFocus) {
        if (current && current != w->contentItem() && !isAncestorOf(current) && current != this)
            m_previousFocus = current;
        else
            m_previousFocus = m_lastOutside;
        m_hadPrevious = !m_previousFocus.isNull();
    }
    forceActiveFocus(Qt::PopupFocusReason);
}

void TabFence::restoreFocus()
{
    QQuickWindow* w = window();
    QPointer<QQuickItem> previous = std::exchange(m_previousFocus, nullptr);
    const bool hadPrevious = std::exchange(m_hadPrevious, false);
    if (!w)
        return;
    // A dialog that opened above this one in the meantime keeps the focus it took; anywhere else
    // (this fence, nowhere, or wherever Qt put it when the fence was disabled) it goes back. A
    // screen beneath that took the focus back as this fence went gives it to the same control.
    TabFence* holder = fenceOf(w->activeFocusItem());
    const bool heldElsewhere = holder && holder != this && !isAncestorOf(holder) && holder->isVisible()
        && holder->isEnabled() && !holder->isAncestorOf(this);
    if (heldElsewhere && !(previous && holder->isAncestorOf(previous)))
        return;
    // Closed by a key, the control shows its ring as a Tab would have drawn it; by the mouse, not.
    const Qt::FocusReason reason = m_keyboardLast ? Qt::TabFocusReason : Qt::PopupFocusReason;
    if (previous && previous->isVisible() && previous->isEnabled() && previous->window() == w) {
        // A control that has the focus already keeps it, and only learns how it came back.
        if (previous->hasActiveFocus() && previous->metaObject()->indexOfProperty("focusReason") >= 0)
            previous->setProperty("focusReason", int(reason));
        previous->forceActiveFocus(reason);
        return;
    }
    // An opener still shown but disabled lies under a page that is still covered; the page gives
    // the focus back to it once it is uncovered.
    if (!hadPrevious || (previous && previous->isVisible() && previous->window() == w))
        return;
    // The opener is gone (the page changed under the layer, or the button was replaced by what it
    // started): the page's first control, so the next Tab starts where the user is. A control
    // outside that has the focus already keeps it; a scope that Qt handed the focus to as the
    // fence went is no control.
    QQuickItem* current = w->activeFocusItem();
    const bool lost = !current || current == this || isAncestorOf(current) || !current->activeFocusOnTab()
        || !current->isVisible() || !current->isEnabled();
    if (!lost)
        return;
    if (QQuickItem* first = firstControlAround())
        first->forceActiveFocus(reason);
}

QQuickItem* TabFence::firstControlAround() const
{
    for (QQuickItem* around = parentItem(); around; around = around->parentItem()) {
        QQuickItem* item = around;
        QQuickItem* firstSeen = nullptr;
        for (int step = 0; step < 100000; ++step) {
            item = item->nextItemInFocusChain(true);
            if (!item || item == firstSeen)
                break;
            if (!firstSeen)
                firstSeen = item;
            if (item != this && !isAncestorOf(item) && around->isAncestorOf(item) && item->isVisible()
                && item->isEnabled())
                return item;
        }
    }
    return nullptr;
}

bool TabFence::isCoveredBy(QQuickItem* item) const
{
    if (!item || item == this || isAncestorOf(item) || item->isAncestorOf(const_cast<TabFence*>(this)))
        return false;
    // Siblings in their common ancestor stack by z, then by their order among its children.
    for (QQuickItem* ancestor = parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        if (!ancestor->isAncestorOf(item))
            continue;
        QQuickItem* over = childHolding(ancestor, item);
        QQuickItem* under = childHolding(ancestor, const_cast<TabFence*>(this));
        if (!over || !under)
            return false;
        if (over->z() != under->z())
            return over->z() > under->z();
        const QList<QQuickItem*> children = ancestor->childItems();
        return children.indexOf(over) > children.indexOf(under);
    }
    return false;
}

bool TabFence::moveFocus(bool forward)
{
    QQuickWindow* w = window();
    if (!w)
        return false;
    QQuickItem* start = w->activeFocusItem();
    if (!start || (start != this && !isAncestorOf(start)))
        start = this;
    // The window's focus chain is a ring over every item: follow it until it comes back into the
    // fence. The bound only guards against a chain that never returns to where it started.
    QQuickItem* item = start;
    for (int step = 0; step < 100000; ++step) {
        item = item->nextItemInFocusChain(forward);
        if (!item || item == start)
            break;
        if (item != this && isAncestorOf(item) && fenceOf(item) == this) {
            item->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void TabFence::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemSceneChange)
        watch(value.window);
    QQuickItem::itemChange(change, value);
}

void TabFence::watch(QQuickWindow* window)
{
    if (m_window == window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_focusWatch);
    }
    m_window = window;
    if (m_window) {
        m_window->installEventFilter(this);
        m_focusWatch = connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &TabFence::focusMoved);
    }
}

void TabFence::focusMoved()
{
    QQuickItem* item = m_window ? m_window->activeFocusItem() : nullptr;
    // Only a control the keyboard can reach is worth going back to, not a scope it passed through.
    if (item && item != this && !isAncestorOf(item) && item->activeFocusOnTab())
        m_lastOutside = item;
}

bool TabFence::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)
        m_keyboardLast = false;
    if (event->type() != QEvent::KeyPress)
        return false;
    m_keyboardLast = true;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isTab(*key) || !isVisible() || !isEnabled() || !m_holding)
        return false;
    if (fenceOf(m_window->activeFocusItem()) != this)
        return false;
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    moveFocus(forward);
    return true;
}

} // namespace korvel
