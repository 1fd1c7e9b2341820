#include "firmware/FirmwareUpdateManager.h"

namespace korvel {

FirmwareUpdateManager::FirmwareUpdateManager(QObject* parent)
    : QObject(parent)
{
}

QCoro::Task<> FirmwareUpdateManager::checkIfNeeded(std::optional<QString> currentVersion)
{
    m_checkRequests.append(currentVersion.value_or(QString()));
    co_return;
}

} // namespace korvel
