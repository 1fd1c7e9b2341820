/*
 * Takes each quit request through one path: startQuit() admits a single request at a time, and
 * handleQuit() asks the storage coordinator and acts on its answer. A refusal reopens the path for
 * later requests, while an immediate or deferred approval ends in terminate(). quitAndWait() turns
 * those signals into an awaitable result. relaunch() first starts the successor process and then
 * asks for a quit like any other caller.
 */
#include "app/AppLaunchDelegate.h"

#include "app/window/AppAlerts.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/ReplySlot.h"
#include "platform/linux/LinuxProcesses.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>

namespace korvel {

namespace {
QString replyText(AppLaunchDelegate::TerminationReply reply)
{
    switch (reply) {
    case AppLaunchDelegate::TerminationReply::cancel:
        return QStringLiteral("cancel");
    case AppLaunchDelegate::TerminationReply::terminateNow:
        return QStringLiteral("terminate now");
    case AppLaunchDelegate::TerminationReply::terminateLater:
        return QStringLiteral("terminate later");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::expected<qint64, QString> startDetached(const QString& program, const QStringList& arguments)
{
    // A detached child does not belong to this QProcess, so it keeps running when the local object
    // is destroyed on return.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return std::unexpected(process.errorString());
    return pid;
}

// Resolves true once the coordinator's firmware operation has ended, false when the coordinator
// or the delegate goes first.
QCoro::Task<bool> firmwareOperationEnd(QPointer<StorageAccessCoordinator> coordinator, QObject* delegate)
{
    // Two cases end here without waiting: a missing coordinator gives false, and one with no
    // operation running gives true.
    if (!coordinator || !coordinator->isFirmwareOperationActive())
        co_return bool(coordinator);
    // Shared with the lambdas below, because any of the three signals may be the one that resolves
    // it.
    auto ended = std::make_shared<ReplySlot<bool>>();
    auto ticket = ended->arm();
    const QMetaObject::Connection connections[] = {
        QObject::connect(coordinator, &StorageAccessCoordinator::isFirmwareOperationActiveChanged,
            [coordinator, ended] {
                // The signal reports a change in either direction, so the state is read again and
                // only the end of the operation counts.
                if (coordinator && !coordinator->isFirmwareOperationActive())
                    ended->resolve(true);
            }),
        QObject::connect(coordinator, &QObject::destroyed, [ended] { ended->resolve(false); }),
        QObject::connect(delegate, &QObject::destroyed, [ended] { ended->resolve(false); }),
    };
    const bool result = co_await ticket;
    // These connections have no context object to end them. Left in place, they would keep the
    // slot alive and try to resolve it again at the next operation's end.
    for (const auto& connection : connections)
        QObject::disconnect(connection);
    co_return result;
}
} // namespace

AppLaunchDelegate::AppLaunchDelegate(
    std::function<StorageAccessCoordinator&()> coordinator, AppAlerts& alerts, QObject* parent)
    : QObject(parent)
    , m_coordinator(std::move(coordinator))
    , m_alerts(alerts)
    , m_startProcess(startDetached)
{
}

void AppLaunchDelegate::detectLaunchAtLogin(bool loginItemLaunch)
{
    // The autostart entry is the only way Korvel is started at login, and it says so itself; no
    // login record is consulted, hence no seconds since login.
    m_launchedAtLogin = loginItemLaunch;
    log::tagged("Launch",
        QStringLiteral("launchedAtLogin=%1 appleEvent=%2 secondsSinceLogin=nil")
            .arg(log::boolText(m_launchedAtLogin), log::boolText(loginItemLaunch)));
}

void AppLaunchDelegate::requestQuit(const QString& reason)
{
    startQuit(reason, false);
}

void AppLaunchDelegate::requestQuitBySignal(const QString& reason)
{
    startQuit(reason, true);
}

void AppLaunchDelegate::startQuit(const QString& reason, bool putOffDuringFirmwareOperation)
{
    if (m_quitInProgress)
        return;
    // Set before handleQuit() starts, so a request made from a slot on the way is dropped.
    // quittingChanged(true) also has to come first, since the coroutine can run straight through
    // to a cancel and emit false before it returns.
    m_quitInProgress = true;
    Q_EMIT quittingChanged(true);
    handleQuit(reason, putOffDuringFirmwareOperation);
}

QCoro::Task<bool> AppLaunchDelegate::quitAndWait(QString reason)
{
    // terminate() has already been emitted and may not come again, so waiting for it could last
    // for ever.
    if (m_terminating)
        co_return true;
    auto outcome = std::make_shared<ReplySlot<bool>>();
    auto ticket = outcome->arm();
    // Heard before asking: a quit with nothing to hand back ends inside requestQuit().
    const auto ended = connect(this, &AppLaunchDelegate::terminate, this, [outcome] { outcome->resolve(true); });
    const auto refused = connect(this, &AppLaunchDelegate::quitCancelled, this, [outcome] { outcome->resolve(false); });
    // Gone before an answer: Korvel is ending anyway.
    const auto gone = connect(this, &QObject::destroyed, [outcome] { outcome->resolve(true); });
    QPointer<AppLaunchDelegate> self(this);
    // If another quit is already under way this request is dropped, but the connections above
    // still deliver that quit's outcome to this caller.
    requestQuit(reason);
    const bool terminating = co_await ticket;
    if (self) {
        disconnect(ended);
        disconnect(refused);
        disconnect(gone);
    }
    co_return terminating;
}

QCoro::Task<> AppLaunchDelegate::handleQuit(QString reason, bool putOffDuringFirmwareOperation)
{
    QPointer<AppLaunchDelegate> self(this);
    StorageAccessCoordinator& coordinator = m_coordinator();
    // Listen before asking: a hand-back with nothing to wait for is ready before the answer.
    auto ready = std::make_shared<bool>(false);
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(&coordinator, &StorageAccessCoordinator::terminationReady, this, [this, ready] {
        *ready = true;
        // A signal that arrives before the coordinator's answer only sets the ready flag;
        // m_deferred is still false then, and the terminateLater branch picks the flag up.
        if (m_quitInProgress && m_deferred)
            emitTerminate();
    });

    log::tagged("Launch", QStringLiteral("quit requested (%1)").arg(reason));
    if (putOffDuringFirmwareOperation && coordinator.isFirmwareOperationActive()) {
        // Refusing would drop it for good, and quitting now would leave the device mid-update.
        log::tagged(
            "Launch", QStringLiteral("quit (%1) put off until the device update or recovery has ended").arg(reason));
        // The reference cannot tell whether its object still exists, and either object may go
        // during the wait. Both are checked before the coordinator is used again.
        const QPointer<StorageAccessCoordinator> stillThere(&coordinator);
        const bool ended = co_await firmwareOperationEnd(stillThere, this);
        if (!self || !stillThere)
            co_return;
        if (ended)
            log::tagged(
                "Launch", QStringLiteral("the device update or recovery has ended — quitting (%1)").arg(reason));
    }
    // The coordinator is asked even after the firmware wait, so a postponed quit can still be
    // refused or deferred.
    const TerminationReply reply = co_await coordinator.handleTerminationRequest();
    if (!self)
        co_return;
    log::tagged("Launch", QStringLiteral("quit request (%1) answered: %2").arg(reason, replyText(reply)));
    switch (reply) {
    case TerminationReply::cancel:
        // Without this, the listener would survive the refusal, and a later deferred quit would
        // have two of them, each emitting terminate().
        disconnect(*connection);
        // Cleared before the signals, so a slot that hears of the cancel can ask for a new quit at
        // once. The other two answers leave it set, and later requests stay blocked.
        m_quitInProgress = false;
        Q_EMIT quittingChanged(false);
        Q_EMIT quitCancelled();
        break;
    case TerminationReply::terminateNow:
        disconnect(*connection);
        emitTerminate();
        break;
    case TerminationReply::terminateLater:
        // The coordinator is handing the storage back; its end (or its deadline) brings the quit.
        if (*ready)
            emitTerminate();
        else
            m_deferred = true;
        break;
    }
}

void AppLaunchDelegate::emitTerminate()
{
    // Set before the signal, so that a slot calling quitAndWait() gets true immediately.
    m_terminating = true;
    Q_EMIT terminate();
}

// With own pid 200, the arguments "--wait-for-pid 100 --launched-at-login --x" become
// "--wait-for-pid 200 --x". Every other entry is copied as it stands, so the list must not include
// the program name.
QStringList AppLaunchDelegate::relaunchArguments(const QStringList& currentArguments, qint64 ownPid)
{
    QStringList args { QStringLiteral("--wait-for-pid"), QString::number(ownPid) };
    for (qsizetype i = 0; i < currentArguments.size(); ++i) {
        const QString& a = currentArguments.at(i);
        if (a == u"--wait-for-pid") {
            // Skips the old pid along with its option; if the option comes last without a value,
            // the loop simply ends.
            ++i;
            continue;
        }
        if (a == u"--launched-at-login")
            continue;
        args << a;
    }
    return args;
}

QString AppLaunchDelegate::runningExecutable()
{
    // After an update replaced the file, the new copy is started from the same path.
    const QString path = LinuxProcesses::runningExecutable();
    // The fallback covers an empty answer from the platform lookup.
    return path.isEmpty() ? QCoreApplication::applicationFilePath() : path;
}

bool AppLaunchDelegate::relaunch(const QString& executable, const QStringList& currentArguments)
{
    const auto started
        = m_startProcess(executable, relaunchArguments(currentArguments, QCoreApplication::applicationPid()));
    if (!started) {
        // Quitting now would leave the user with no Korvel at all.
        log::tagged("SingleInstance",
            QStringLiteral("relaunch failed — %1: %2").arg(log::outside(executable), log::outside(started.error())));
        m_alerts.show(tr("Korvel could not be restarted."), started.error());
        return false;
    }
    QPointer<AppLaunchDelegate> self(this);
    // Put off to a timer callback so that relaunch() returns before the quit begins; requestQuit()
    // may emit terminate() before it returns. The QPointer covers a delegate destroyed in between.
    Clock::instance().callAfter(Nanos(0), [self] {
        if (self)
            self->requestQuit(QStringLiteral("relaunch"));
    });
    // True says only that the new copy was started; the coordinator has not yet been asked about
    // the quit.
    return true;
}

} // namespace korvel
