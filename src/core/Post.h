#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>

namespace korvel {

// Resumes a suspended coroutine on a later turn of the GUI thread's event loop, never inside the
// caller's stack: a resolver or a cancel() can then finish its own steps before the waiter runs.
inline void resumeLater(std::coroutine_handle<> handle)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
}

} // namespace korvel
