#pragma once

#include "device/usb/EjectError.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <expected>

namespace korvel {

// Unmounts the device's volume and ejects its drive, as a user's "eject" would, so that the
// device knows the host is done with its storage. Called on the GUI thread; never blocks it.
class VolumeEjector {
public:
    virtual ~VolumeEjector() = default;

    // Ejects the volume mounted at mountPoint, after proving that its disk is the device's.
    virtual QCoro::Task<std::expected<void, EjectError>> eject(QString mountPoint) = 0;
};

} // namespace korvel
