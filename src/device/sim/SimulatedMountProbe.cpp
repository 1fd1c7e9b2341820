#include "device/sim/SimulatedMountProbe.h"

#include "device/sim/SimulatedDevice.h"

#include <QDir>
#include <QFile>
#include <QPointer>

#include <sys/stat.h>

namespace korvel {

std::function<std::optional<quint64>(const QString&)> simulatedMountProbe(const SimulatedDevice* device)
{
    return [device = QPointer<const SimulatedDevice>(device)](const QString& mountPath) -> std::optional<quint64> {
        if (!device || !device->isPluggedIn() || device->isVolumeEjected() || device->volumePath().isEmpty())
            return std::nullopt;
        if (QDir::cleanPath(mountPath) != QDir::cleanPath(device->volumePath()))
            return std::nullopt;
        struct stat info { };
        if (::stat(QFile::encodeName(mountPath).constData(), &info) != 0)
            return std::nullopt;
        return static_cast<quint64>(info.st_dev);
    };
}

} // namespace korvel
