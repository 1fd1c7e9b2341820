#pragma once

#include "device/storage/StorageAccessCoordinator.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>

namespace korvel {

class AppAlerts;

// Decides once at start whether this launch is a start at login, and carries every quit request
// (the tray's Quit, a relaunch, SIGTERM/SIGINT, a system shutdown) through the storage
// coordinator, which may refuse it, allow it at once, or defer it until the device storage has
// been handed back.
class AppLaunchDelegate : public QObject {
    Q_OBJECT
public:
    using TerminationReply = StorageAccessCoordinator::TerminationReply;
    // Starts a program detached from Korvel; gives its process id or the reason it failed.
    using ProcessStarter
        = std::function<std::expected<qint64, QString>(const QString& program, const QStringList& arguments)>;

    // The coordinator is looked up at the first quit request (and created then if need be).
    AppLaunchDelegate(
        std::function<StorageAccessCoordinator&()> coordinator, AppAlerts& alerts, QObject* parent = nullptr);

    // Start at login: the autostart entry starts Korvel with "--launched-at-login". Called once,
    // before the main window exists.
    void detectLaunchAtLogin(bool loginItemLaunch);
    bool launchedAtLogin() const { return m_launchedAtLogin; }

    // The one way to quit. A request made while another is being decided or carried out is
    // dropped: the first one ends either in the quit or in a cancel.
    void requestQuit(const QString& reason);
    // The same for a quit the system asks for by a signal (SIGTERM, SIGINT, SIGHUP): nobody is
    // there to be told to wait, so during a device update or recovery it is put off until the
    // operation has ended, then carried out, instead of refused.
    void requestQuitBySignal(const QString& reason);
    // A quit is being decided or carried out.
    bool isQuitting() const { return m_quitInProgress; }
    // The same quit, for a caller that must not return before it has been carried out (the
    // desktop session ending): true once Korvel is to end, false when the quit was refused or
    // cancelled.
    QCoro::Task<bool> quitAndWait(QString reason);

    // Starts a new copy of Korvel that waits for this one to end, then asks this one to quit.
    // A copy that cannot be started leaves this one running and the error shown; false then.
    bool relaunch(const QString& executable, const QStringList& currentArguments);
    void setProcessStarter(ProcessStarter starter) { m_startProcess = std::move(starter); }
    // The new copy's arguments: this copy's own options, minus a start-at-login flag and an old
    // wait, behind "--wait-for-pid <this pid>".
    static QStringList relaunchArguments(const QStringList& currentArguments, qint64 ownPid);
    // The path of the running executable, as the kernel knows it.
    static QString runningExecutable();

Q_SIGNALS:
    // The application must end now (exit status 0).
    void terminate();
    // A quit request was refused or cancelled; Korvel keeps running.
    void quitCancelled();
    // isQuitting() changed.
    void quittingChanged(bool quitting);

private:
    void startQuit(const QString& reason, bool putOffDuringFirmwareOperation);
    QCoro::Task<> handleQuit(QString reason, bool putOffDuringFirmwareOperation);
    void emitTerminate();

    std::function<StorageAccessCoordinator&()> m_coordinator;
    AppAlerts& m_alerts;
    ProcessStarter m_startProcess;
    bool m_launchedAtLogin = false;
    bool m_quitInProgress = false;
    bool m_deferred = false; // the coordinator answered "later"
    bool m_terminating = false; // terminate() has been emitted
};

} // namespace korvel
