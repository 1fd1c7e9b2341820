#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace korvel {

class AccountServices;
class AppUpdateManager;
class AuthManager;
class FirmwarePageServices;
class FirmwareUpdateManager;
class HIDDeviceManager;
class MainWindowHandle;
class MediaPageServices;
class StorageAccessCoordinator;
class UpdatePageServices;
class USBDeviceManager;

// The application-wide objects the dashboard works with and hands to its pages, given by the main
// window's content. They live for the whole run; the dashboard comes and goes with each sign-in,
// and the signed-in user's own objects come with the application's session.
class DashboardServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed in by the main window.")
    Q_MOC_INCLUDE("account/screens/AccountServices.h")
    Q_MOC_INCLUDE("device/hid/HIDDeviceManager.h")
    Q_MOC_INCLUDE("device/storage/StorageAccessCoordinator.h")
    Q_MOC_INCLUDE("device/usb/USBDeviceManager.h")
    Q_MOC_INCLUDE("firmware/page/FirmwarePageServices.h")
    Q_MOC_INCLUDE("media/library/MediaPageServices.h")
    Q_MOC_INCLUDE("update/pages/UpdatePageServices.h")
    Q_PROPERTY(korvel::USBDeviceManager* usbManager READ usbPointer CONSTANT)
    Q_PROPERTY(korvel::HIDDeviceManager* hidManager READ hidPointer CONSTANT)
    Q_PROPERTY(korvel::StorageAccessCoordinator* storageAccess READ storageAccessPointer CONSTANT)
    // What the About page works with.
    Q_PROPERTY(korvel::UpdatePageServices* updatePages READ updatePages CONSTANT)
    // What the Device page works with.
    Q_PROPERTY(korvel::FirmwarePageServices* firmwarePage READ firmwarePage CONSTANT)
    // The application's icon, shown in the sidebar's header.
    Q_PROPERTY(QUrl appIcon READ appIcon CONSTANT)
    // What the account dialog and the password-reset sheet work with; null when not given.
    Q_PROPERTY(korvel::AccountServices* accountServices READ accountServices CONSTANT)
    // What the media pages work with and report to; null when not given.
    Q_PROPERTY(korvel::MediaPageServices* mediaPage READ mediaPage CONSTANT)

public:
    struct Objects {
        AuthManager* authManager = nullptr;
        USBDeviceManager* usbManager = nullptr;
        HIDDeviceManager* hidManager = nullptr;
        AppUpdateManager* updateManager = nullptr;
        FirmwareUpdateManager* firmwareUpdateManager = nullptr;
        StorageAccessCoordinator* storageAccess = nullptr;
        MainWindowHandle* mainWindow = nullptr; // MainWindowHandle::application() when not given
        QUrl appIcon;
        AccountServices* accountServices = nullptr;
        UpdatePageServices* updatePages = nullptr; // none in tests that do not show the About page
        MediaPageServices* mediaPage = nullptr; // the media pages' services; the pages' defaults when none
        FirmwarePageServices* firmwarePage = nullptr; // none in tests that do not show the Device page
    };

    explicit DashboardServices(Objects objects, QObject* parent = nullptr);

    AuthManager& auth() const { return *m_objects.authManager; }
    USBDeviceManager& usb() const { return *m_objects.usbManager; }
    HIDDeviceManager& hid() const { return *m_objects.hidManager; }
    AppUpdateManager& updates() const { return *m_objects.updateManager; }
    FirmwareUpdateManager& firmwareUpdates() const { return *m_objects.firmwareUpdateManager; }
    StorageAccessCoordinator& storageAccess() const { return *m_objects.storageAccess; }
    MainWindowHandle& mainWindow() const { return *m_objects.mainWindow; }
    QUrl appIcon() const { return m_objects.appIcon; }
    AccountServices* accountServices() const { return m_objects.accountServices; }
    UpdatePageServices* updatePages() const { return m_objects.updatePages; }
    MediaPageServices* mediaPage() const { return m_objects.mediaPage; }
    FirmwarePageServices* firmwarePage() const { return m_objects.firmwarePage; }

private:
    USBDeviceManager* usbPointer() const { return m_objects.usbManager; }
    HIDDeviceManager* hidPointer() const { return m_objects.hidManager; }
    StorageAccessCoordinator* storageAccessPointer() const { return m_objects.storageAccess; }

    Objects m_objects;
};

} // namespace korvel
