#include "device/sim/VolumeWriteOracle.h"

#include "core/FolderTreeWatch.h"
#include "device/sim/SimulatedDevice.h"

namespace korvel {

namespace {

// A dual-mode device grants its storage by command (Cmd09, or Cmd03 for a firmware update until
// Cmd0C or Cmd0D); an older one hands the whole volume to the computer while it is in storage mode,
// its OTA mode included.
bool hostOwnsVolume(const SimulatedDevice& device)
{
    return device.storageGrantedToHost() || device.inStorageMode() || device.otaWindowOpen();
}

} // namespace

VolumeWriteOracle::VolumeWriteOracle(SimulatedDevice& device, std::unique_ptr<FolderTreeWatch> watch, QObject* parent)
    : QObject(parent)
    , m_watch(std::move(watch))
    , m_granted(hostOwnsVolume(device))
{
    connect(m_watch.get(), &FolderTreeWatch::changesPending, this, &VolumeWriteOracle::poll);
    // Changes queued before the grant state changes belong to the old state.
    const auto grantMayHaveChanged = [this, d = &device] {
        poll();
        m_granted = hostOwnsVolume(*d);
    };
    connect(&device, &SimulatedDevice::storageGrantedToHostChanged, this, grantMayHaveChanged);
    connect(&device, &SimulatedDevice::otaWindowChanged, this, grantMayHaveChanged);
    // What the device does to its own volume is never the host's fault.
    connect(&device, &SimulatedDevice::ownVolumeChangeStarting, this, &VolumeWriteOracle::poll);
    connect(&device, &SimulatedDevice::ownVolumeChangeDone, this, [this] {
        for (auto& change : m_watch->takeChanges())
            m_changes.append({ std::move(change.path), QStringLiteral("device ") + change.event, true });
    });
    connect(&device, &SimulatedDevice::hidAttached, this, grantMayHaveChanged);
    connect(&device, &SimulatedDevice::hidDetached, this, grantMayHaveChanged);
}

VolumeWriteOracle::~VolumeWriteOracle() = default;

bool VolumeWriteOracle::isWatching() const
{
    return m_watch->isWatching();
}

void VolumeWriteOracle::poll()
{
    for (auto& change : m_watch->takeChanges()) {
        // Closing a file that was open for writing changes nothing on the volume by itself (its
        // writes are judged as they happen): a writer that stops when the device takes its storage
        // still closes its file afterwards.
        const bool closing = change.event == QLatin1StringView("write");
        m_changes.append({ std::move(change.path), std::move(change.event), m_granted || closing });
        if (!m_changes.back().granted)
            Q_EMIT flaggedChange(m_changes.back());
    }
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
