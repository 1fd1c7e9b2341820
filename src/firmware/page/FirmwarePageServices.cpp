/*
 * Keeps the handed-in objects and asserts that the four given out as references are not null.
 */
#include "firmware/page/FirmwarePageServices.h"

namespace korvel {

FirmwarePageServices::FirmwarePageServices(Objects objects, QObject* parent)
    : QObject(parent)
    , m_objects(std::move(objects))
{
    Q_ASSERT(
        m_objects.usbManager && m_objects.hidManager && m_objects.firmwareUpdateManager && m_objects.storageAccess);
}

} // namespace korvel
