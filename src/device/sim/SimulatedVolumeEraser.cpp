/*
 * Imitates a disk erase by emptying the volume's folder and recreating the device's folders in it.
 * diskOfVolume() turns a mount point into a target, eraseDisk() takes the next queued outcome and
 * does the work, and mountedRoot() looks for the volume afterwards. The outcome is kept in
 * m_current, so mountedRoot() answers according to the latest erase.
 */
#include "device/sim/SimulatedVolumeEraser.h"

#include "core/Blocking.h"
#include "core/Log.h"
#include "core/Sleep.h"

#include <QDir>
#include <QFileInfo>

namespace korvel {

namespace {

// Empties the folder without following links out of it. Returns the first failure's text.
QString emptyAndLayOut(const QString& root)
{
    QDir dir(root);
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link to a folder is removed like a file, which leaves the folder it points to
        // untouched.
        const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                 : QFile::remove(entry.filePath());
        // The first failure ends the work: entries removed so far stay removed and no folders are
        // laid out.
        if (!removed)
            return QStringLiteral("Could not remove %1.").arg(entry.filePath());
    }
    for (const QString& folder : SimulatedDevice::volumeFolders()) {
        if (!dir.mkpath(folder))
            return QStringLiteral("Could not create %1.").arg(dir.filePath(folder));
    }
    return {};
}

} // namespace

QCoro::Task<std::expected<VolumeEraser::Target, FormatError>> SimulatedVolumeEraser::diskOfVolume(QString mountPoint)
{
    if (!m_device)
        co_return std::unexpected(FormatError::of(FormatError::Code::noDevice));
    const SimulatedUSBState usb = m_device->usbState();
    if (!usb.present || usb.volumePath.isEmpty() || QDir::cleanPath(mountPoint) != usb.volumePath)
        co_return std::unexpected(FormatError::of(FormatError::Code::notDeviceDisk));
    // The folder's path serves for both values, so target.disk is the very folder that eraseDisk()
    // empties.
    co_return Target { usb.volumePath, usb.volumePath };
}

QCoro::Task<std::expected<QString, FormatError>> SimulatedVolumeEraser::eraseDisk(Target target)
{
    // Counted before the outcome is looked at, so refused erases count too.
    ++m_erases;
    // With two outcomes queued, a third erase runs as ok.
    m_current = m_outcomes.isEmpty() ? Outcome::ok : m_outcomes.takeFirst();
    if (m_current == Outcome::commandFailed)
        co_return std::unexpected(FormatError::commandFailed(QStringLiteral("The simulated erase was refused.")));
    log::tagged("Simulator", QStringLiteral("erasing volume %1").arg(log::outside(target.disk)));
    if (m_eraseTime > Nanos(0)) {
        const bool slept = co_await sleepFor(m_eraseTime);
        (void)slept;
    }
    // The path is copied into the closure, so the file work uses neither this object nor the
    // target.
    auto erase = [root = target.disk] { return emptyAndLayOut(root); };
    const QString failure = co_await runBlocking(std::move(erase));
    if (!failure.isEmpty())
        co_return std::unexpected(FormatError::commandFailed(failure));
    // Hidden only after the folder was emptied, and the erase still returns its volume; the loss
    // shows in mountedRoot(). The device is tested again because it may have gone during the
    // waits.
    if (m_current == Outcome::volumeNeverBack && m_device)
        m_device->ejectVolume();
    co_return target.disk;
}

QCoro::Task<std::optional<QString>> SimulatedVolumeEraser::mountedRoot(QString volume)
{
    // remountFailed gives nullopt even while the device still shows its volume.
    if (!m_device || m_current == Outcome::remountFailed || m_current == Outcome::volumeNeverBack)
        co_return std::nullopt;
    const SimulatedUSBState usb = m_device->usbState();
    if (usb.present && usb.volumePath == volume)
        co_return volume;
    co_return std::nullopt;
}

} // namespace korvel
