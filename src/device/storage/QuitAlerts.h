#pragma once

#include "core/Cancellation.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace korvel {

// The alerts of a quit request, drawn by the application as dialogs in the main window (it shows
// and raises the window first when it is hidden).
class QuitAlerts {
public:
    virtual ~QuitAlerts() = default;

    // A message with a single "OK" button. Nothing waits for it to be dismissed; cancelling
    // withdrawn (on the GUI thread) takes it off the screen once what it tells is no longer so.
    virtual void inform(const QString& message, CancelToken withdrawn = {}) = 0;
    // A question; resolves with the index of the chosen button, or -1 when the alert went away
    // without an answer. Cancelling withdrawn (on the GUI thread) takes the question off the screen
    // unanswered, when what it asks about is no longer so.
    virtual QCoro::Task<int> ask(
        QString message, QString informativeText, QStringList buttons, CancelToken withdrawn = {})
        = 0;
};

} // namespace korvel
