#pragma once

// What the benchmarks share: the process's resident memory (an idle baseline and the peak above
// it) and a wait for a condition that lets the event loop sleep between checks.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTimer>

#include <functional>

namespace korvel::bench {

// A field of /proc/self/status in KB ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline qint64 statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The first three fields of /proc/loadavg ("1-, 5- and 15-minute load"), for the record beside
// the figures: on a shared machine they say how far times can be compared.
inline QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() < 3 ? QStringLiteral("unknown")
                             : QString::fromLatin1(fields[0] + ' ' + fields[1] + ' ' + fields[2]);
}

// The memory a measured step takes above the process at rest. start() takes the resident size as
// the idle baseline and starts the kernel's high-water mark anew from it, so that nothing the
// process touched before (start-up, generating inputs) counts as the step's peak.
class PeakMemory {
public:
    void start()
    {
        m_idleKb = statusKb("VmRSS");
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        if (refs.open(QIODevice::WriteOnly))
            refs.write("5");
    }
    qint64 idleKb() const { return m_idleKb; }
    // The high-water mark since start().
    static qint64 peakKb() { return statusKb("VmHWM"); }
    static qint64 currentKb() { return statusKb("VmRSS"); }
    double peakAboveIdleMb() const { return double(peakKb() - m_idleKb) / 1024.0; }
    double nowAboveIdleMb() const { return double(currentKb() - m_idleKb) / 1024.0; }

private:
    qint64 m_idleKb = -1;
};

// Runs the event loop until done() holds or ms milliseconds have passed; false on the time-out.
// The loop sleeps between events (a short timer wakes it to look again), so the waiting thread
// takes no processor time from the work it waits for.
inline bool waitUntil(const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace korvel::bench
