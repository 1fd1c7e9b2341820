/*
 * Stores the given pointers and settles at construction those the reference accessors later
 * dereference without a null test.
 */
#include "dashboard/DashboardServices.h"

#include "dashboard/MainWindowHandle.h"

namespace korvel {

DashboardServices::DashboardServices(Objects objects, QObject* parent)
    : QObject(parent)
    , m_objects(std::move(objects))
{
    // Tests m_objects because the parameter is already moved from; the page services may stay
    // null.
    Q_ASSERT(m_objects.authManager && m_objects.usbManager && m_objects.hidManager && m_objects.updateManager
        && m_objects.firmwareUpdateManager && m_objects.storageAccess);
    if (!m_objects.mainWindow)
        m_objects.mainWindow = &MainWindowHandle::application();
}

} // namespace korvel
