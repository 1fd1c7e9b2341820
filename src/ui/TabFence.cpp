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

void TabFence::takeFocus()
{
    QQuickWindow* w = window();
    if (!w)
        return;
    QQuickItem* current = w->activeFocusItem();
    // The first item outside the fence is the one to go back to: while a dialog is being built Qt
    // may hand the focus to an enclosing scope for a moment, which is not where the user was.
    if (!m_previousFocus && current && current != w->contentItem() && !isAncestorOf(current) && current != this)
        m_previousFocus = current;
    forceActiveFocus(Qt::PopupFocusReason);
}

void TabFence::restoreFocus()
{
    QQuickWindow* w = window();
    QPointer<QQuickItem> previous = std::exchange(m_previousFocus, nullptr);
    if (!w)
        return;
    // A dialog that opened above this one in the meantime keeps the focus it took; anywhere else
    // (this fence, nowhere, or wherever Qt put it when the fence was disabled) it goes back.
    TabFence* holder = fenceOf(w->activeFocusItem());
    const bool heldElsewhere = holder && holder != this && !isAncestorOf(holder) && holder->isVisible()
        && holder->isEnabled() && !holder->isAncestorOf(this);
    if (!heldElsewhere && previous && previous->isVisible() && previous->isEnabled())
        previous->forceActiveFocus(Qt::PopupFocusReason);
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
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool TabFence::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || watched != m_window)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (!isTab(*key) || !isVisible() || !isEnabled())
        return false;
    if (fenceOf(m_window->activeFocusItem()) != this)
        return false;
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    moveFocus(forward);
    return true;
}

} // namespace korvel
