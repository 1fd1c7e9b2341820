#pragma once

#include "device/hid/HIDDeviceManager.h"
#include "worldtime/WorldTimeManager.h"

#include <QtQml/qqml.h>

namespace korvel {

// The objects the pages are handed, known to QML by their own names so that the pages can
// declare them as typed required properties.
struct WorldTimeManagerForeign {
    Q_GADGET
    QML_FOREIGN(korvel::WorldTimeManager)
    QML_NAMED_ELEMENT(WorldTimeManager)
    QML_UNCREATABLE("Handed in by the dashboard.")
};

struct HIDDeviceManagerForeign {
    Q_GADGET
    QML_FOREIGN(korvel::HIDDeviceManager)
    QML_NAMED_ELEMENT(HIDDeviceManager)
    QML_UNCREATABLE("Handed in by the dashboard.")
};

} // namespace korvel
