#include "device/storage/LogindSleepInhibitor.h"

#include "core/Log.h"

#include <QDBusMessage>

namespace korvel {

namespace {
constexpr int CallTimeoutMs = 2000;
}

LogindSleepInhibitor::LogindSleepInhibitor(QDBusConnection bus)
    : m_bus(std::move(bus))
{
}

SleepInhibitor::Id LogindSleepInhibitor::inhibit(Kind kind, const QString& why)
{
    if (!m_bus.isConnected()) {
        std::lock_guard lock(m_mutex);
        if (!m_reportedUnavailable) {
            m_reportedUnavailable = true;
            log::tagged("Power", QStringLiteral("no system bus — sleep inhibitors unavailable"));
        }
        return 0;
    }
    auto call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("Inhibit"));
    const bool idle = kind == Kind::IdleBlock;
    call << (idle ? QStringLiteral("idle") : QStringLiteral("sleep")) << QStringLiteral("Korvel") << why
         << (idle ? QStringLiteral("block") : QStringLiteral("delay"));
    // The round trip runs without the lock: a release on another thread does not wait for it.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, CallTimeoutMs);
    // A refusal is not worth a line: the work goes on and the computer may simply sleep.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    const auto fd = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
    if (!fd.isValid())
        return 0;
    std::lock_guard lock(m_mutex);
    const Id id = m_nextId++;
    m_held.emplace(id, fd);
    return id;
}

void LogindSleepInhibitor::release(Id id)
{
    // Erasing drops the last copy of the descriptor, which closes it and ends the lock.
    std::lock_guard lock(m_mutex);
    m_held.erase(id);
}

int LogindSleepInhibitor::heldCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_held.size());
}

SleepInhibitor& SleepInhibitor::system()
{
    static LogindSleepInhibitor inhibitor(QDBusConnection::systemBus());
    return inhibitor;
}

} // namespace korvel
