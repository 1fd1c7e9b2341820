/*
 * Remembers a mounted file system by its device number and later runs the same probe again, so a
 * different mount or a bare folder at that path counts as gone.
 */
#include "firmware/run/PinnedVolume.h"

namespace korvel {

PinnedVolume::PinnedVolume(QString root, quint64 device, MountProbe probe)
    : m_root(std::move(root))
    , m_device(device)
    , m_probe(std::move(probe))
{
}

std::optional<PinnedVolume> PinnedVolume::take(const QString& root, MountProbe probe)
{
    if (!probe)
        return std::nullopt;
    const auto device = probe(root);
    if (!device)
        return std::nullopt;
    return PinnedVolume(root, *device, std::move(probe));
}

bool PinnedVolume::isPresent() const
{
    const auto device = m_probe(m_root);
    return device && *device == m_device;
}

} // namespace korvel
