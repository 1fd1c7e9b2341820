/*
 * Takes in the set of application-wide pointers and checks it once, at construction; the set does
 * not change afterwards, which lets the header declare its properties CONSTANT. Nothing here
 * deletes the objects, so they have to outlive this one.
 */
#include "dashboard/DashboardEnvironment.h"

#include "account/AuthManager.h"
#include "dashboard/MainWindowHandle.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareUpdateManager.h"
#include "update/AppUpdateManager.h"

namespace korvel {

DashboardEnvironment::DashboardEnvironment(Objects objects, QObject* parent)
    : QObject(parent)
    , m_objects(std::move(objects))
{
    // The header hands these six out by reference, so a null one would be dereferenced there. The
    // check runs only in builds with assertions on; the other pointers may be null.
    Q_ASSERT(m_objects.authManager && m_objects.usbManager && m_objects.hidManager && m_objects.updateManager
        && m_objects.firmwareUpdateManager && m_objects.storageAccess);
    // mainWindow() returns a reference as well, so the default is filled in before it can be
    // called.
    if (!m_objects.mainWindow)
        m_objects.mainWindow = &MainWindowHandle::application();
}

QObject* DashboardEnvironment::authObject() const
{
    return m_objects.authManager;
}
QObject* DashboardEnvironment::usbObject() const
{
    return m_objects.usbManager;
}
QObject* DashboardEnvironment::hidObject() const
{
    return m_objects.hidManager;
}
QObject* DashboardEnvironment::updateObject() const
{
    return m_objects.updateManager;
}
QObject* DashboardEnvironment::firmwareUpdateObject() const
{
    return m_objects.firmwareUpdateManager;
}
QObject* DashboardEnvironment::storageObject() const
{
    return m_objects.storageAccess;
}

} // namespace korvel
