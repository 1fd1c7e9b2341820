/*
 * Supplies the text of a refused write and the log line that performWrite() and land() both emit
 * when they refuse.
 */
#include "device/gate/WriteGate.h"

#include "core/Log.h"

#include <QCoreApplication>

namespace korvel {

QString WriteGate::Closed::description() const
{
    return QCoreApplication::translate(
        "DeviceWriteGate", "The device storage isn't available right now. Please try again.");
}

void WriteGate::logRefusal()
{
    log::tagged("StorageAccess", QStringLiteral("write refused — storage handed back to the device"));
}

} // namespace korvel
