#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace korvel {

// One line of /proc/<pid>/mountinfo.
struct MountinfoEntry {
    int mountId = 0;
    int parentId = 0;
    unsigned major = 0;
    unsigned minor = 0;
    QString root; // the folder of the file system that is mounted ("/" for the whole of it)
    QString mountPoint; // where it is mounted
    QString fsType;
    QString source;
    friend bool operator==(const MountinfoEntry&, const MountinfoEntry&) = default;
};

// The kernel's table of mounts.
class MountinfoTable {
public:
    // Parses the table; lines that do not follow the format are skipped.
    static QList<MountinfoEntry> parse(QByteArrayView text);
    // The kernel writes space, tab, newline and backslash in paths as \040, \011, \012 and \134.
    static QByteArray unescape(QByteArrayView field);
    // Leaves out mounts that a later mount at the same place has covered: their path now leads
    // to the later one.
    static QList<MountinfoEntry> reachable(const QList<MountinfoEntry>& entries);
    // This process's table; none when it cannot be read.
    static std::optional<QList<MountinfoEntry>> readOwn();
    // The device number (major and minor) of the file system mounted at exactly mountPath in
    // entries, the latest mount there winning; none when nothing is mounted there.
    static std::optional<quint64> deviceAt(const QList<MountinfoEntry>& entries, const QString& mountPath);
    // The same for this process's table now: how an operation tells that the volume it took is
    // still the one mounted there, and not a folder left behind after an unmount.
    static std::optional<quint64> mountedDeviceAt(const QString& mountPath);
};

} // namespace korvel
