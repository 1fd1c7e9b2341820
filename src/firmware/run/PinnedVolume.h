#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace korvel {

// The device volume an operation works on, held by the device number of the file system mounted at
// its root when the operation took it. Another file system at that path, or the bare folder left
// behind after an unmount, is not the same volume: nothing is written there.
class PinnedVolume {
public:
    // The device number of what is mounted at exactly this path now; none when nothing is.
    using MountProbe = std::function<std::optional<quint64>(const QString& mountPath)>;

    // None when nothing is mounted at root.
    static std::optional<PinnedVolume> take(const QString& root, MountProbe probe);

    const QString& root() const { return m_root; }
    // True while the same file system is still mounted at the root. Safe on any thread.
    bool isPresent() const;

private:
    PinnedVolume(QString root, quint64 device, MountProbe probe);

    QString m_root;
    quint64 m_device = 0;
    MountProbe m_probe;
};

} // namespace korvel
