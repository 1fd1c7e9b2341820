#pragma once

#include <QObject>

class QSocketNotifier;

namespace korvel {

// Turns SIGTERM, SIGINT and SIGHUP (the terminal or the session going away) into a quit request
// on the GUI thread. The handler only writes the signal number into a pipe (async-signal-safe);
// the read end is watched by the event loop. One instance per process.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Installs the handlers; false when the pipe or a handler could not be set up.
    bool install();

    // "SIGTERM", "SIGINT" or "SIGHUP".
    static QString name(int signal);

Q_SIGNALS:
    void terminationRequested(int signal);

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
};

} // namespace korvel
