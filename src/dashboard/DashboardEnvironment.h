#pragma once

#include "account/screens/AccountServices.h"
#include "core/VolumeBlocks.h"
#include "firmware/FirmwareHeaderKey.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <expected>
#include <functional>
#include <optional>
#include <system_error>

namespace korvel {

class AppUpdateManager;
class AuthManager;
class FirmwareAPIClient;
class PrivateWorkFolder;
class FirmwareUpdateManager;
class HIDDeviceManager;
class MainWindowHandle;
class StorageAccessCoordinator;
class UpdatePageServices;
class USBDeviceManager;
class VolumeEjector;

// The application-wide objects the dashboard works with, handed in by the main window's content.
// They live for the whole run; the dashboard comes and goes with each sign-in, and the signed-in
// user's own objects come with the application's session.
class DashboardEnvironment : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("account/AuthManager.h")
    Q_MOC_INCLUDE("device/hid/HIDDeviceManager.h")
    Q_MOC_INCLUDE("device/storage/StorageAccessCoordinator.h")
    Q_MOC_INCLUDE("device/usb/USBDeviceManager.h")
    Q_MOC_INCLUDE("firmware/FirmwareUpdateManager.h")
    Q_MOC_INCLUDE("update/AppUpdateManager.h")
    Q_MOC_INCLUDE("update/pages/UpdatePageServices.h")
    Q_PROPERTY(korvel::AuthManager* authManager READ authPointer CONSTANT)
    Q_PROPERTY(korvel::USBDeviceManager* usbManager READ usbPointer CONSTANT)
    Q_PROPERTY(korvel::HIDDeviceManager* hidManager READ hidPointer CONSTANT)
    Q_PROPERTY(korvel::AppUpdateManager* updateManager READ updatesPointer CONSTANT)
    Q_PROPERTY(korvel::FirmwareUpdateManager* firmwareUpdateManager READ firmwareUpdatesPointer CONSTANT)
    Q_PROPERTY(korvel::StorageAccessCoordinator* storageAccess READ storageAccessPointer CONSTANT)
    // What the About page needs beyond the update manager.
    Q_PROPERTY(korvel::UpdatePageServices* updatePages READ updatePages CONSTANT)
    // The application's icon, shown in the sidebar's header.
    Q_PROPERTY(QUrl appIcon READ appIcon CONSTANT)
    // What the account dialog and the password-reset sheet work with; null when not given.
    Q_PROPERTY(korvel::AccountServices* accountServices READ accountServices CONSTANT)
    // What the media page works with and reports to (a MediaPageServices); null when not given.
    Q_PROPERTY(QObject* mediaPage READ mediaPage CONSTANT)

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
        QObject* mediaPage = nullptr; // the media page's services; the page's defaults when none
        FirmwareAPIClient* firmwareClient = nullptr; // the firmware update's downloads
        FirmwareHeaderKey firmwareHeaderKey; // the firmware update's validation
        PrivateWorkFolder* workFolder = nullptr; // the firmware update's working files
        // The firmware update's work on the device volume: the device number mounted at exactly a
        // path, the volume's free blocks, its flush (blocking) and its eject.
        std::function<std::optional<quint64>(const QString&)> mountProbe;
        std::function<std::optional<VolumeBlocks>(const QString&)> volumeBlocks;
        std::function<std::expected<void, std::error_code>(const QString&)> flushVolume;
        VolumeEjector* volumeEjector = nullptr;
    };

    explicit DashboardEnvironment(Objects objects, QObject* parent = nullptr);

    AuthManager& auth() const { return *m_objects.authManager; }
    USBDeviceManager& usb() const { return *m_objects.usbManager; }
    HIDDeviceManager& hid() const { return *m_objects.hidManager; }
    AppUpdateManager& updates() const { return *m_objects.updateManager; }
    FirmwareUpdateManager& firmwareUpdates() const { return *m_objects.firmwareUpdateManager; }
    StorageAccessCoordinator& storageAccess() const { return *m_objects.storageAccess; }
    MainWindowHandle& mainWindow() const { return *m_objects.mainWindow; }
    FirmwareAPIClient* firmwareClient() const { return m_objects.firmwareClient; }
    const FirmwareHeaderKey& firmwareHeaderKey() const { return m_objects.firmwareHeaderKey; }
    PrivateWorkFolder* workFolder() const { return m_objects.workFolder; }
    const Objects& objects() const { return m_objects; }
    QUrl appIcon() const { return m_objects.appIcon; }
    AccountServices* accountServices() const { return m_objects.accountServices; }
    UpdatePageServices* updatePages() const { return m_objects.updatePages; }
    QObject* mediaPage() const { return m_objects.mediaPage; }

private:
    AuthManager* authPointer() const { return m_objects.authManager; }
    USBDeviceManager* usbPointer() const { return m_objects.usbManager; }
    HIDDeviceManager* hidPointer() const { return m_objects.hidManager; }
    AppUpdateManager* updatesPointer() const { return m_objects.updateManager; }
    FirmwareUpdateManager* firmwareUpdatesPointer() const { return m_objects.firmwareUpdateManager; }
    StorageAccessCoordinator* storageAccessPointer() const { return m_objects.storageAccess; }

    Objects m_objects;
};

} // namespace korvel
