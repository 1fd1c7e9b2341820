#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <algorithm>
#include <functional>

namespace korvel {

// A report that a run hands to work on another thread: each call is carried over to the GUI
// thread, where show(run, args...) runs unless the run is gone, shows no progress any more, or
// isCurrent(run) says the report belongs to a phase that has ended.
template <typename... Args, typename Run, typename IsCurrent, typename Show>
std::function<void(Args...)> reportOnGuiThread(Run* run, IsCurrent isCurrent, Show show)
{
    QPointer<Run> self(run);
    return [self, isCurrent, show](Args... args) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, isCurrent, show, args...] {
                if (!self || !isCurrent(*self) || !self->progress())
                    return;
                show(*self, args...);
            },
            Qt::QueuedConnection);
    };
}

// A copy's (done, total) reports, as the phase "text (done/total)" and the progress
// base + span × done / total.
template <typename Run, typename IsCurrent>
std::function<void(int, int)> copyReport(Run* run, IsCurrent isCurrent, QString text, double base, double span)
{
    return reportOnGuiThread<int, int>(run, std::move(isCurrent), [text, base, span](Run& r, int done, int total) {
        r.setPhase(QStringLiteral("%1 (%2/%3)").arg(text).arg(done).arg(total));
        r.setProgress(base + span * done / std::max(total, 1));
    });
}

} // namespace korvel
