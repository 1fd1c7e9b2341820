#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// A focus scope that keeps Tab and Shift+Tab inside itself: while the keyboard focus is within it,
// the keys move the focus over its own focusable items only, in their order, and wrap around at
// the ends, so a dialog's buttons never hand the focus to the page beneath it. With nothing
// focusable inside, the keys do nothing. The innermost fence around the focus decides.
//
// takeFocus() gives the fence the keyboard focus and remembers the item that had it;
// restoreFocus() hands it back, as a dialog does when it closes over a page or a sheet.
class TabFence : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TabFence(QQuickItem* parent = nullptr);
    ~TabFence() override;

    Q_INVOKABLE void takeFocus();
    Q_INVOKABLE void restoreFocus();
    // Moves the focus to the next (forward) or previous focusable item inside the fence; false
    // when the fence holds none.
    Q_INVOKABLE bool moveFocus(bool forward);

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QQuickWindow* window);

    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_previousFocus;
};

} // namespace korvel
