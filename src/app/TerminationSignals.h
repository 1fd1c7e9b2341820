#pragma once

#include <QObject>

class QSocketNotifier;

namespace korvel {

// Turns SIGTERM and SIGINT into a quit request on the GUI thread. The handler only writes the
// signal number into a pipe (async-signal-safe); the read end is watched by the event loop.
// One instance per process.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Installs the handlers; false when the pipe or a handler could not be set up.
    bool install();

Q_SIGNALS:
    void terminationRequested(int signal);

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
};

} // namespace korvel
