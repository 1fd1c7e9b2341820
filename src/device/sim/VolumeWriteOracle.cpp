#include "device/sim/VolumeWriteOracle.h"

#include "core/FolderTreeWatch.h"
#include "device/sim/SimulatedDevice.h"

namespace korvel {

VolumeWriteOracle::VolumeWriteOracle(SimulatedDevice& device, std::unique_ptr<FolderTreeWatch> watch, QObject* parent)
    : QObject(parent)
    , m_watch(std::move(watch))
    , m_granted(device.storageGrantedToHost())
{
    connect(m_watch.get(), &FolderTreeWatch::changesPending, this, &VolumeWriteOracle::poll);
    // Changes queued before the grant state changes belong to the old state.
    connect(&device, &SimulatedDevice::storageGrantedToHostChanged, this, [this](bool granted) {
        poll();
        m_granted = granted;
    });
}

VolumeWriteOracle::~VolumeWriteOracle() = default;

bool VolumeWriteOracle::isWatching() const
{
    return m_watch->isWatching();
}

void VolumeWriteOracle::poll()
{
    for (auto& change : m_watch->takeChanges())
        m_changes.append({ std::move(change.path), std::move(change.event), m_granted });
}

QList<VolumeWriteOracle::Change> VolumeWriteOracle::flagged() const
{
    QList<Change> out;
    for (const auto& change : m_changes)
        if (!change.granted)
            out.append(change);
    return out;
}

} // namespace korvel
