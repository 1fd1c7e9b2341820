#pragma once

#include "account/DeviceSyncManager.h"

#include <QtQml/qqml.h>

namespace korvel {

// The sign-in's device sync that the page is handed, known to QML by its own name so that the
// page can declare it as a typed required property; the device objects come from Korvel.Device.
struct DeviceSyncManagerForeign {
    Q_GADGET
    QML_FOREIGN(korvel::DeviceSyncManager)
    QML_NAMED_ELEMENT(DeviceSyncManager)
    QML_UNCREATABLE("Handed in by the dashboard.")
};

} // namespace korvel
