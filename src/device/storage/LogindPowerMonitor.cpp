#include "device/storage/LogindPowerMonitor.h"

namespace korvel {

LogindPowerMonitor::LogindPowerMonitor(QDBusConnection bus, QObject* parent)
    : SystemPowerMonitor(parent)
    , m_bus(std::move(bus))
{
}

bool LogindPowerMonitor::start()
{
    if (m_started)
        return true;
    if (!m_bus.isConnected())
        return false;
    m_started = m_bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
        SLOT(onPrepareForSleep(bool)));
    return m_started;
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
    static auto* monitor = new LogindPowerMonitor(QDBusConnection::systemBus());
    return *monitor;
}

} // namespace korvel
