/*
 * Takes logind inhibitor locks over D-Bus and turns logind's sleep and shutdown signals into Qt
 * signals. A lock lasts as long as its file descriptor stays open, so inhibit() stores the
 * descriptor under a new id and release() drops it. m_mutex guards the held locks, the id counter
 * and the once-only log flag; start() and the signal handlers do not take it.
 */
#include "platform/linux/LogindClient.h"

#include "core/Log.h"

#include <QDBusError>
#include <QDBusMessage>

namespace korvel {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
constexpr int CallTimeoutMs = 2000;

struct LockRequest {
    QString what;
    QString mode;
};

// A block lock prevents the action while held; a delay lock only postpones it, up to a time limit
// set in logind.
LockRequest lockRequest(SleepInhibitor::Kind kind)
{
    switch (kind) {
    case SleepInhibitor::Kind::idleBlock:
        return { QStringLiteral("idle"), QStringLiteral("block") };
    case SleepInhibitor::Kind::sleepDelay:
        return { QStringLiteral("sleep"), QStringLiteral("delay") };
    case SleepInhibitor::Kind::shutdownDelay:
        return { QStringLiteral("shutdown"), QStringLiteral("delay") };
    }
    return {};
}

} // namespace

LogindClient::LogindClient(QDBusConnection bus, QObject* parent)
    : SystemPowerMonitor(parent)
    , m_bus(std::move(bus))
{
}

SleepInhibitor::Id LogindClient::inhibit(Kind kind, const QString& why)
{
    if (!m_bus.isConnected()) {
        std::lock_guard lock(m_mutex);
        // Logged once per client, however often callers ask while the bus is missing.
        if (!m_reportedUnavailable) {
            m_reportedUnavailable = true;
            log::tagged("Power", QStringLiteral("no system bus — sleep inhibitors unavailable"));
        }
        return 0;
    }
    const LockRequest request = lockRequest(kind);
    auto call = QDBusMessage::createMethodCall(kService, kPath, kManager, QStringLiteral("Inhibit"));
    call << request.what << QStringLiteral("Korvel") << why << request.mode;
    // The round trip runs without the lock: a release on another thread does not wait for it.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, CallTimeoutMs);
    // A refusal is not worth a line: the work goes on and the computer may simply sleep.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return 0;
    // Copies of this wrapper share one descriptor, so the copy in m_held keeps it open after reply
    // and fd go out of scope.
    const auto fd = qvariant_cast<QDBusUnixFileDescriptor>(reply.arguments().constFirst());
    if (!fd.isValid())
        return 0;
    std::lock_guard lock(m_mutex);
    const Id id = m_nextId++;
    m_held.emplace(id, fd);
    return id;
}

void LogindClient::release(Id id)
{
    // Erasing drops the last copy of the descriptor, which closes it and ends the lock.
    std::lock_guard lock(m_mutex);
    // Erasing an id that is not held does nothing, so a second release of the same id changes
    // nothing.
    m_held.erase(id);
}

int LogindClient::heldCount() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_held.size());
}

bool LogindClient::start()
{
    // A repeated call must not subscribe again, while a failed start may be retried.
    if (m_started)
        return true;
    if (!m_bus.isConnected()) {
        m_failure = QStringLiteral("no connection to the system bus");
    } else {
        m_started = subscribe(QStringLiteral("PrepareForSleep"), SLOT(onPrepareForSleep(bool)))
            && subscribe(QStringLiteral("PrepareForShutdown"), SLOT(onPrepareForShutdown(bool)));
        if (!m_started) {
            // The second subscription may have failed after the first succeeded; removing the
            // first keeps a failed start from still delivering sleep signals.
            m_bus.disconnect(
                kService, kPath, kManager, QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
            m_failure = QStringLiteral("the bus refused the subscription to logind's signals");
        }
    }
    if (!m_started) {
        const QString detail = m_bus.lastError().message();
        if (!detail.isEmpty())
            m_failure += QStringLiteral(": ") + detail;
    }
    return m_started;
}

bool LogindClient::subscribe(const QString& signal, const char* slot)
{
    return m_bus.connect(kService, kPath, kManager, signal, this, slot);
}

QString LogindClient::failureDescription() const
{
    return QStringLiteral("logind over the system bus — ") + m_failure;
}

void LogindClient::onPrepareForSleep(bool sleeping)
{
    // logind sends this signal twice per sleep: true beforehand, false after resuming.
    if (sleeping)
        Q_EMIT willSleep();
    else
        Q_EMIT didWake();
}

void LogindClient::onPrepareForShutdown(bool starting)
{
    // False means that a shutdown announced earlier is not going ahead.
    if (starting)
        Q_EMIT willShutDown();
    else
        Q_EMIT shutdownCancelled();
}

} // namespace korvel
