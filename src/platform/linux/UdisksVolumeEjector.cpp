/*
 * Lets go of the device's drive in three steps: UdisksDeviceDisk::locate() proves the disk and
 * gives its objects, the volume is unmounted, and the drive is ejected or powered off. Unmounting
 * comes first so that the file system is no longer in use when its drive goes. If one of these
 * steps fails, the caller gets an EjectError and the later ones do not run.
 */
#include "platform/linux/UdisksVolumeEjector.h"

namespace korvel {

namespace {

const QString ejectableProperty = QStringLiteral("Ejectable");
const QString canPowerOffProperty = QStringLiteral("CanPowerOff");

// Codes with a counterpart are carried over; the rest become a command failure that keeps its
// message.
EjectError ejectError(const FormatError& error)
{
    switch (error.code) {
    case FormatError::Code::notDeviceDisk:
        return EjectError::of(EjectError::Code::notDeviceDisk);
    case FormatError::Code::diskInfoFailed:
        return EjectError::of(EjectError::Code::diskInfoFailed);
    case FormatError::Code::noDevice:
        return EjectError::of(EjectError::Code::noDevice);
    default:
        return EjectError::commandFailed(error.message);
    }
}

EjectError commandFailed(const QDBusMessage& reply)
{
    return EjectError::commandFailed(reply.errorMessage());
}

} // namespace

UdisksVolumeEjector::UdisksVolumeEjector(QDBusConnection bus, Locator locator)
    : m_disk(std::move(bus), std::move(locator))
{
}

QCoro::Task<std::expected<void, EjectError>> UdisksVolumeEjector::eject(QString mountPoint)
{
    const QString action = QStringLiteral("eject");
    const auto objects = co_await m_disk.locate(mountPoint, action);
    if (!objects)
        co_return std::unexpected(ejectError(objects.error()));

    const QDBusMessage unmount = UdisksDeviceDisk::methodCall(
        objects->volume, UdisksDeviceDisk::filesystemIface, QStringLiteral("Unmount"), { QVariantMap() });
    const QDBusMessage unmounted = co_await m_disk.send(unmount, UdisksDeviceDisk::promptTimeoutMs);
    // The volume may have been unmounted between the lookup and this call. That is the state
    // wanted here, so NotMounted counts as success.
    if (UdisksDeviceDisk::failed(unmounted) && unmounted.errorName() != UdisksDeviceDisk::notMountedError)
        co_return std::unexpected(commandFailed(unmounted));

    // A drive that cannot eject its medium but can be switched off is let go that way instead.
    QString method = QStringLiteral("Eject");
    // A failed query here does not stop the eject. Ejectable true or unreadable means Eject; false
    // with CanPowerOff true means PowerOff; false without a clear yes from CanPowerOff still tries
    // Eject, and the caller gets that call's error.
    const auto ejectable = co_await m_disk.property(objects->drive, UdisksDeviceDisk::driveIface, ejectableProperty);
    if (ejectable && !ejectable->toBool()) {
        const auto canPowerOff
            = co_await m_disk.property(objects->drive, UdisksDeviceDisk::driveIface, canPowerOffProperty);
        if (canPowerOff && canPowerOff->toBool())
            method = QStringLiteral("PowerOff");
    }
    const QDBusMessage request
        = UdisksDeviceDisk::methodCall(objects->drive, UdisksDeviceDisk::driveIface, method, { QVariantMap() });
    const QDBusMessage ejected = co_await m_disk.send(request, UdisksDeviceDisk::promptTimeoutMs);
    if (UdisksDeviceDisk::failed(ejected))
        co_return std::unexpected(commandFailed(ejected));
    co_return {};
}

} // namespace korvel
