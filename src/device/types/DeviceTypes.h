#pragma once

#include "device/hid/HIDDeviceManager.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/USBDeviceManager.h"

#include <QtQml/qqml.h>

namespace korvel {

// The device objects that views are handed, known to QML by their own names (import
// Korvel.Device) so that a view declares them as typed required properties. The application makes
// them; QML never does.
struct HIDDeviceManagerForeign {
    Q_GADGET
    QML_FOREIGN(korvel::HIDDeviceManager)
    QML_NAMED_ELEMENT(HIDDeviceManager)
    QML_UNCREATABLE("Handed in by the application.")
};

struct USBDeviceManagerForeign {
    Q_GADGET
    QML_FOREIGN(korvel::USBDeviceManager)
    QML_NAMED_ELEMENT(USBDeviceManager)
    QML_UNCREATABLE("Handed in by the application.")
};

struct StorageAccessCoordinatorForeign {
    Q_GADGET
    QML_FOREIGN(korvel::StorageAccessCoordinator)
    QML_NAMED_ELEMENT(StorageAccessCoordinator)
    QML_UNCREATABLE("Handed in by the application.")
};

} // namespace korvel
