/*
 * Starts two independent checks as coroutines that nobody awaits, so neither delays the caller or
 * the other's start once it suspends.
 */
#include "dashboard/UpdateChecks.h"

#include "core/Log.h"
#include "firmware/FirmwareUpdateManager.h"
#include "update/AppUpdateManager.h"

#include <QPointer>

namespace korvel {

namespace {
// The pointer is passed by value and lives in the coroutine's frame; it reads as null once the
// manager is destroyed.
QCoro::Task<> runAppCheck(QPointer<AppUpdateManager> manager)
{
    if (manager)
        co_await manager->checkIfNeeded();
}

// Takes its own copy of the version, because the caller's may be gone when a suspended check
// resumes.
QCoro::Task<> runFirmwareCheck(QPointer<FirmwareUpdateManager> manager, std::optional<QString> version)
{
    if (manager)
        co_await manager->checkIfNeeded(std::move(version));
}
} // namespace

void launchUpdateChecks(AppUpdateManager& updateManager, FirmwareUpdateManager& firmwareUpdateManager,
    const std::optional<QString>& firmwareVersion)
{
    log::tagged("UpdateChecks",
        QStringLiteral("launchUpdateChecks firmware=%1").arg(firmwareVersion.value_or(QStringLiteral("none"))));
    // Both run detached; each manager keeps its own outcome.
    runAppCheck(&updateManager);
    // A QCoro task starts at once and keeps running after its Task object is dropped.
    runFirmwareCheck(&firmwareUpdateManager, firmwareVersion);
}

} // namespace korvel
