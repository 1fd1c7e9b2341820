/*
 * Builds a function that reports the free space of the simulated volume in blocks. It holds the
 * device weakly and reads its USB state on each call, so a plug, an eject or a changed free space
 * shows in the next answer.
 */
#include "device/sim/SimulatedVolumeBlocks.h"

#include "device/sim/SimulatedDevice.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace korvel {

std::function<std::optional<VolumeBlocks>(const QString&)> simulatedVolumeBlocks(SimulatedDevice* device)
{
    return [device = QPointer<SimulatedDevice>(device)](const QString& path) -> std::optional<VolumeBlocks> {
        if (!device)
            return std::nullopt;
        const SimulatedUSBState usb = device->usbState();
        if (!usb.present || usb.volumePath.isEmpty())
            return std::nullopt;
        // Cleaning drops trailing slashes and dot segments, so /vol/ and /vol/a/.. both compare
        // equal to /vol.
        const QString asked = QDir::cleanPath(path);
        if (asked != usb.volumePath && !asked.startsWith(usb.volumePath + QLatin1Char('/')))
            return std::nullopt;
        qint64 free = 0;
        if (usb.freeSpace) {
            // A set free space wins and the folder is not walked; a negative one counts as 0.
            free = std::max<qint64>(*usb.freeSpace, 0);
        } else {
            qint64 used = 0;
            QDirIterator files(usb.volumePath, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                QDirIterator::Subdirectories);
            while (files.hasNext()) {
                files.next();
                if (!files.fileInfo().isSymLink())
                    used += files.fileInfo().size();
            }
            free = std::max<qint64>(usb.capacity - used, 0);
        }
        // Units of 1 keep odd sizes exact: 1000 bytes become 1000 blocks of 1, where 512-byte
        // blocks would round down to 512 bytes. 1024 bytes become 2 blocks of 512.
        if (free % 512 != 0)
            return VolumeBlocks { 1, static_cast<quint64>(free) };
        return VolumeBlocks { 512, static_cast<quint64>(free / 512) };
    };
}

} // namespace korvel
