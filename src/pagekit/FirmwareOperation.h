#pragma once

#include <QObject>

namespace korvel {

// Whether the Device page runs an update, recovery or erase: the one flag that the page sets and
// that the sidebar, the disconnect checks and the forced-update screen follow. The dashboard's
// PageHost keeps it for the dashboard's whole life, so a run that outlives its page still clears it.
class FirmwareOperation : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool isRunning() const { return m_running; }
    void setRunning(bool running)
    {
        if (running == m_running)
            return;
        m_running = running;
        Q_EMIT runningChanged(running);
    }

Q_SIGNALS:
    void runningChanged(bool running);

private:
    bool m_running = false;
};

} // namespace korvel
