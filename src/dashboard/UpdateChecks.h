#pragma once

#include <QString>

#include <optional>

namespace korvel {

class AppUpdateManager;
class FirmwareUpdateManager;

// Starts the application update check and the firmware update check for the given device
// firmware version and returns at once; their outcomes stay in the managers' states.
void launchUpdateChecks(AppUpdateManager& updateManager, FirmwareUpdateManager& firmwareUpdateManager,
    const std::optional<QString>& firmwareVersion);

} // namespace korvel
