#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// A focus scope that keeps Tab and Shift+Tab inside itself: while the keyboard focus is within it,
// the keys move the focus over its own focusable items only, in their order, and wrap around at
// the ends, so a dialog's buttons never hand the focus to the page beneath it. With nothing
// focusable inside, the keys do nothing. The innermost fence around the focus decides. A fence
// that is not `holding` (a search field whose suggestion list is closed) lets Tab go on as any
// focus scope does.
//
// takeFocus() gives the fence the keyboard focus and remembers the item that had it;
// restoreFocus() hands it back, as a dialog does when it closes over a page or a sheet. Where that
// item is gone or hidden, the focus goes to the first control of what the fence covers.
// The focus ring shows on the item that gets it back when a key closed the fence, as it does
// wherever the keyboard moves the focus.
class TabFence : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool holding READ holding WRITE setHolding NOTIFY holdingChanged)

public:
    explicit TabFence(QQuickItem* parent = nullptr);
    ~TabFence() override;

    bool holding() const { return m_holding; }
    void setHolding(bool holding);

    Q_INVOKABLE void takeFocus();
    Q_INVOKABLE void restoreFocus();
    // Moves the focus to the next (forward) or previous focusable item inside the fence; false
    // when the fence holds none.
    Q_INVOKABLE bool moveFocus(bool forward);
    // Whether item lies in a layer drawn over this fence (a notice above a full-window screen).
    Q_INVOKABLE bool isCoveredBy(QQuickItem* item) const;

Q_SIGNALS:
    void holdingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QQuickWindow* window);
    void focusMoved();
    // The first control that the fence's surroundings offer the keyboard, outside the fence.
    QQuickItem* firstControlAround() const;

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_focusWatch;
    QPointer<QQuickItem> m_previousFocus;
    // The last item outside the fence that had the focus: the opener, when a layer gave the focus
    // to its own content before the fence took it.
    QPointer<QQuickItem> m_lastOutside;
    // Whether takeFocus() found an item to go back to, which may be gone by now.
    bool m_hadPrevious = false;
    bool m_holding = true;
    // Whether the user's last press was a key rather than a mouse button.
    bool m_keyboardLast = false;
};

} // namespace korvel
