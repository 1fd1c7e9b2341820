#pragma once

#include "worldtime/WorldTimeManager.h"

#include <QtQml/qqml.h>

namespace korvel {

// The objects the pages are handed, known to QML by their own names so that the pages can
// declare them as typed required properties; the device manager comes from Korvel.Device.
struct WorldTimeManagerForeign {
    Q_GADGET
    QML_FOREIGN(korvel::WorldTimeManager)
    QML_NAMED_ELEMENT(WorldTimeManager)
    QML_UNCREATABLE("Handed in by the dashboard.")
};

} // namespace korvel
