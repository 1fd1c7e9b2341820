#include "ButtonKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace korvel {

namespace {

bool isReturn(const QKeyEvent& key)
{
    // Enter on the keypad comes with the keypad modifier; any other modifier makes it another key.
    if (key.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier))
        return false;
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// Presses and releases Space on the button: it runs its own key handling, exactly as when the
// user pressed Space (pressed, released, clicked, a checkable one toggles).
void pressAsSpace(QQuickItem* button)
{
    QPointer<QQuickItem> target(button);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(target, &press);
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(target, &release);
}

} // namespace

ButtonKeys::ButtonKeys(QObject* parent)
    : QObject(parent)
{
}

void ButtonKeys::install()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<ButtonKeys*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ButtonKeys(app));
}

bool ButtonKeys::isPressable(const QQuickItem* item)
{
    return item && item->inherits("QQuickAbstractButton") && item->isVisible() && item->isEnabled();
}

bool ButtonKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto* window = qobject_cast<QQuickWindow*>(watched);
    if (!window)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isReturn(*key))
        return false;
    QQuickItem* button = window->activeFocusItem();
    if (!isPressable(button))
        return false;
    // The control's own handling comes first: one that answers Return itself keeps it.
    QPointer<QQuickItem> target(button);
    QKeyEvent own(type, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(target, &own);
    if (target && !own.isAccepted() && type == QEvent::KeyPress && !key->isAutoRepeat())
        pressAsSpace(target);
    return true;
}

} // namespace korvel
