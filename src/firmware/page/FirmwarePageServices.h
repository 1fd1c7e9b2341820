#pragma once

#include "core/VolumeBlocks.h"
#include "firmware/FirmwareHeaderKey.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <expected>
#include <functional>
#include <optional>
#include <system_error>

namespace korvel {

class FirmwareAPIClient;
class FirmwareUpdateManager;
class HIDDeviceManager;
class PrivateWorkFolder;
class StorageAccessCoordinator;
class USBDeviceManager;
class VolumeEjector;

// The application-wide objects the Device page works with, handed to it by the dashboard's view.
// They live for the whole run.
class FirmwarePageServices : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Handed in by the dashboard.")

public:
    struct Objects {
        USBDeviceManager* usbManager = nullptr;
        HIDDeviceManager* hidManager = nullptr;
        FirmwareUpdateManager* firmwareUpdateManager = nullptr;
        StorageAccessCoordinator* storageAccess = nullptr;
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

    explicit FirmwarePageServices(Objects objects, QObject* parent = nullptr);

    USBDeviceManager& usb() const { return *m_objects.usbManager; }
    HIDDeviceManager& hid() const { return *m_objects.hidManager; }
    FirmwareUpdateManager& firmwareUpdates() const { return *m_objects.firmwareUpdateManager; }
    StorageAccessCoordinator& storageAccess() const { return *m_objects.storageAccess; }
    FirmwareAPIClient* firmwareClient() const { return m_objects.firmwareClient; }
    const FirmwareHeaderKey& firmwareHeaderKey() const { return m_objects.firmwareHeaderKey; }
    PrivateWorkFolder* workFolder() const { return m_objects.workFolder; }
    const Objects& objects() const { return m_objects; }

private:
    Objects m_objects;
};

} // namespace korvel
