#include "update/AppUpdateManager.h"

namespace korvel {

AppUpdateManager::AppUpdateManager(QObject* parent)
    : QObject(parent)
{
}

void AppUpdateManager::setDeviceOperationInProgress(bool inProgress)
{
    if (m_deviceOperationInProgress == inProgress)
        return;
    m_deviceOperationInProgress = inProgress;
    Q_EMIT isDeviceOperationInProgressChanged();
}

QCoro::Task<> AppUpdateManager::checkIfNeeded()
{
    ++m_checkCalls;
    co_return;
}

} // namespace korvel
