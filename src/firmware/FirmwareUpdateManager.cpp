/*
 * Keeps the firmware update on offer, if there is one, and signals when that changes.
 * checkForUpdate() asks the injected lookup and stores its verdict through setAvailable();
 * checkIfNeeded() is the throttled entry for repeated calls.
 */
#include "firmware/FirmwareUpdateManager.h"

#include "firmware/FirmwareVersion.h"

#include <QPointer>

namespace korvel {

FirmwareUpdateManager::FirmwareUpdateManager(Lookup lookup, QObject* parent)
    : QObject(parent)
    , m_lookup(std::move(lookup))
{
}

void FirmwareUpdateManager::setIdle()
{
    setAvailable(std::nullopt);
}

void FirmwareUpdateManager::setAvailable(std::optional<FirmwareInfo> firmware)
{
    // All fields are compared, so a changed description alone also signals.
    if (m_available == firmware)
        return;
    m_available = std::move(firmware);
    Q_EMIT stateChanged();
}

QCoro::Task<std::expected<void, RequestError>> FirmwareUpdateManager::checkForUpdate(
    std::optional<QString> currentVersion)
{
    if (!currentVersion || currentVersion->isEmpty())
        co_return {};
    // The monotonic clock: a wall clock set back must not hold the periodic checks up.
    m_lastCheckAttempt = Clock::instance().now();

    // The manager may be destroyed during the wait; the pointer is then null and no member may be
    // touched.
    const QPointer<FirmwareUpdateManager> self(this);
    auto asking = m_lookup(currentVersion);
    const auto latest = co_await std::move(asking);
    if (!self)
        co_return {};
    // A failed lookup leaves the earlier offer in place.
    if (!latest)
        co_return std::unexpected(latest.error());

    // A newer version that is not compatible also clears an earlier offer.
    if (isFirmwareVersionNewer(latest->version, *currentVersion)
        && isMajorVersionCompatible(*currentVersion, latest->version))
        setAvailable(*latest);
    else
        setAvailable(std::nullopt);
    co_return {};
}

QCoro::Task<> FirmwareUpdateManager::checkIfNeeded(std::optional<QString> currentVersion)
{
    if (!currentVersion || currentVersion->isEmpty())
        co_return;
    if (m_available)
        co_return;
    // The time is stored before the lookup starts, so failed attempts count towards the interval
    // too.
    if (m_lastCheckAttempt && Clock::instance().now() - *m_lastCheckAttempt < checkInterval)
        co_return;
    auto checking = checkForUpdate(std::move(currentVersion));
    const auto checked = co_await std::move(checking);
    (void)checked;
}

} // namespace korvel
