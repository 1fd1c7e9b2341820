#include "app/ShutdownMonitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace korvel {

namespace {
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
constexpr int kCallTimeoutMs = 2000;
} // namespace

ShutdownMonitor::ShutdownMonitor(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

bool ShutdownMonitor::start()
{
    if (m_started)
        return true;
    if (!m_bus.isConnected())
        return false;
    m_started = m_bus.connect(
        kService, kPath, kManager, QStringLiteral("PrepareForShutdown"), this, SLOT(onPrepareForShutdown(bool)));
    if (m_started)
        takeDelay();
    return m_started;
}

void ShutdownMonitor::releaseDelay()
{
    // Dropping the last copy of the descriptor closes it, which ends the lock.
    m_delay = QDBusUnixFileDescriptor();
}

void ShutdownMonitor::onPrepareForShutdown(bool starting)
{
    if (starting) {
        Q_EMIT shutdownRequested();
    } else if (!m_delay.isValid()) {
        // The shutdown was called off: be ready for the next one.
        takeDelay();
    }
}

void ShutdownMonitor::takeDelay()
{
    if (m_requesting)
        return;
    auto call = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    call << QStringLiteral("shutdown") << QStringLiteral("Korvel")
         << QStringLiteral("Handing the device storage back before shutdown") << QStringLiteral("delay");
    m_requesting = true;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        m_requesting = false;
        // Refused: a shutdown simply does not wait, as if Korvel had no storage to hand back.
        QDBusPendingReply<QDBusUnixFileDescriptor> reply = *w;
        if (reply.isValid() && reply.value().isValid())
            m_delay = reply.value();
    });
}

} // namespace korvel
