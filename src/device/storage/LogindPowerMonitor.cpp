/*
 * Turns logind's PrepareForSleep signal into willSleep() and didWake(). Nothing arrives until
 * start() has subscribed on the bus; when that fails, the reason is kept for failureDescription().
 */
#include "device/storage/LogindPowerMonitor.h"

#include <QDBusError>

namespace korvel {

LogindPowerMonitor::LogindPowerMonitor(QDBusConnection bus, QObject* parent)
    : SystemPowerMonitor(parent)
    , m_bus(std::move(bus))
{
}

bool LogindPowerMonitor::start()
{
    // A repeated call must not subscribe twice, or each signal would be handled twice. After a
    // failure m_started is still false, so a later call tries again.
    if (m_started)
        return true;
    if (!m_bus.isConnected()) {
        m_failure = QStringLiteral("no connection to the system bus");
    } else {
        m_started = m_bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
            SLOT(onPrepareForSleep(bool)));
        if (!m_started)
            m_failure = QStringLiteral("the bus refused the PrepareForSleep subscription");
    }
    if (!m_started) {
        const QString detail = m_bus.lastError().message();
        if (!detail.isEmpty())
            m_failure += QStringLiteral(": ") + detail;
    }
    return m_started;
}

QString LogindPowerMonitor::failureDescription() const
{
    return QStringLiteral("logind over the system bus — ") + m_failure;
}

void LogindPowerMonitor::onPrepareForSleep(bool sleeping)
{
    if (sleeping)
        Q_EMIT willSleep();
    else
        Q_EMIT didWake();
}

SystemPowerMonitor& SystemPowerMonitor::system()
{
    // Created on the first call and never deleted, so the reference stays valid until the process
    // ends.
    static auto* monitor = new LogindPowerMonitor(QDBusConnection::systemBus());
    return *monitor;
}

} // namespace korvel
