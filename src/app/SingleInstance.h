#pragma once

#include "core/Clock.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QLocalServer;
class QLocalSocket;

namespace korvel {

// Keeps one copy of Korvel per user. The running copy listens on a local socket in a private
// folder of the user (the runtime folder, else one under the user's cache folder); a copy that
// starts while it runs asks it to show its main window and ends, and a copy started at login ends
// quietly. A relaunched copy ("--wait-for-pid") first waits for its predecessor to end.
//
// The message is the notification name and the receiver's process id, one line:
// "com.ombrix.qrt4410.showMainWindow 4711\n". Both sides check that the peer runs as the same user.
// The running copy answers every connection with what it is doing, one line: "running", or
// "quitting" while a quit of its own is being decided or carried out. A copy that meets a quitting
// one waits for it to end and then starts, instead of leaving nothing running; should that quit be
// called off, the running copy says "running" again and shows its window as it was asked.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr const char* notificationName = "com.ombrix.qrt4410.showMainWindow";

    // What the check needs of the system; system() gives the real one.
    struct Environment {
        // The folders for the socket, in the order tried; each is created 0700 if missing and used
        // only when it is a real folder of this user and the socket's path fits. The fallback
        // stands in when the runtime folder is missing or unusable; its parents are created.
        QString socketDirectory; // $XDG_RUNTIME_DIR/korvel; empty without a runtime folder
        QString fallbackDirectory;
        qint64 ownPid = 0;
        std::function<bool(qint64)> processRunning; // kill(pid, 0) == 0
        std::function<QString(qint64)> executableOf; // path of a process's program, "" if unknown
        bool switchedOff = false; // a test runner's variables are set

        static Environment system();
    };

    enum class Outcome { proceed, quit };

    explicit SingleInstance(Environment environment, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Returns proceed when this copy may go on starting (it then listens for later copies), quit
    // when another copy runs and this one must end with exit status 0.
    QCoro::Task<Outcome> enforce(std::optional<qint32> waitForPid, bool startedAtLogin);

    // Honours "--wait-for-pid": waits up to 30 s for that process to end.
    QCoro::Task<> waitForPreviousInstance(std::optional<qint32> pid);
    // True when the process is gone, false when it still runs at the deadline. Polls every 200 ms.
    QCoro::Task<bool> waitForExit(qint64 pid, Nanos timeout);

    bool isListening() const;
    QString socketPath() const;

    // Whether this copy is quitting, as later copies are told.
    void setQuitting(bool quitting);
    bool isQuitting() const { return m_quitting; }

Q_SIGNALS:
    // A later copy asked this one to show its main window ("second-instance").
    void showMainWindowRequested();

private:
    struct RunningCopy {
        qint64 pid = 0;
        int fd = -1;
    };
    bool chooseDirectory();
    bool prepareDirectory(const QString& directory, bool createParents);
    // Opens and locks the chosen folder's lock file: its descriptor, or -1 (logged).
    QCoro::Task<int> lockFolder();
    std::optional<RunningCopy> findRunningCopy() const;
    void listen();
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    // Waits for the running copy to end: 3 s, or for as long as it says it is quitting. True when
    // it has ended.
    QCoro::Task<bool> waitForRunningCopy(qint64 pid, int fd);

    Environment m_env;
    QString m_directory; // the folder in use
    QLocalServer* m_server = nullptr;
    bool m_quitting = false;
    // Later copies told "quitting", each with whether it asked for the window.
    QList<std::pair<QPointer<QLocalSocket>, bool>> m_waitingCopies;
};

} // namespace korvel
