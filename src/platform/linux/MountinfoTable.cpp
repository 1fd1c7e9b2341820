/*
 * Turns the text of the kernel's mount table into entries and tells from them which device is
 * mounted at a path. mountedDeviceAt() chains the steps: readOwn() reads and parses the table,
 * then deviceAt() drops covered mounts and compares paths. Nothing is cached, so a call sees the
 * mounts of that moment.
 */
#include "platform/linux/MountinfoTable.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sys/sysmacros.h>

namespace korvel {

namespace {

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

QString pathField(QByteArrayView field)
{
    return QFile::decodeName(MountinfoTable::unescape(field));
}

} // namespace

QByteArray MountinfoTable::unescape(QByteArrayView field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Three octal digits make one byte: \040 gives (0 << 6) | (4 << 3) | 0 = 32, a space.
        // There is only one pass, so \134040 becomes a backslash followed by 040 and is not
        // decoded again. A cut-off escape is kept as it stands.
        if (field[i] == '\\' && i + 3 < field.size() && isOctal(field[i + 1]) && isOctal(field[i + 2])
            && isOctal(field[i + 3])) {
            out.append(char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            out.append(field[i]);
        }
    }
    return out;
}

QList<MountinfoEntry> MountinfoTable::parse(QByteArrayView text)
{
    QList<MountinfoEntry> entries;
    for (const QByteArray& line : text.toByteArray().split('\n')) {
        // Splitting comes before unescaping, since a decoded path can hold spaces of its own. With
        // one optional field the dash is at index 7, with none at 6.
        const QList<QByteArray> f = line.split(' ');
        // id parent major:minor root mountpoint options [optional...] - fstype source superoptions
        const qsizetype dash = f.indexOf(QByteArrayLiteral("-"), 6);
        if (f.size() < 6 || dash < 0 || dash + 2 >= f.size())
            continue;
        MountinfoEntry e;
        bool okId = false, okParent = false, okMajor = false, okMinor = false;
        e.mountId = f[0].toInt(&okId);
        e.parentId = f[1].toInt(&okParent);
        const qsizetype colon = f[2].indexOf(':');
        // Without a colon both flags stay false and the line is skipped below.
        if (colon > 0) {
            e.major = f[2].left(colon).toUInt(&okMajor);
            e.minor = f[2].mid(colon + 1).toUInt(&okMinor);
        }
        if (!okId || !okParent || !okMajor || !okMinor)
            continue;
        e.root = pathField(f[3]);
        e.mountPoint = pathField(f[4]);
        e.fsType = QString::fromUtf8(unescape(f[dash + 1]));
        e.source = pathField(f[dash + 2]);
        entries.append(std::move(e));
    }
    return entries;
}

QList<MountinfoEntry> MountinfoTable::reachable(const QList<MountinfoEntry>& entries)
{
    QList<MountinfoEntry> out;
    QSet<QString> later;
    // Backwards, so the last mount at a path is met first and wins; prepending keeps the table's
    // order.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (later.contains(it->mountPoint))
            continue;
        later.insert(it->mountPoint);
        out.prepend(*it);
    }
    return out;
}

std::optional<QList<MountinfoEntry>> MountinfoTable::readOwn()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

std::optional<quint64> MountinfoTable::deviceAt(const QList<MountinfoEntry>& entries, const QString& mountPath)
{
    // Compared as text after cleaning: /mnt/card/ finds /mnt/card, but symbolic links are not
    // followed.
    const QString wanted = QDir::cleanPath(mountPath);
    for (const MountinfoEntry& entry : reachable(entries)) {
        if (QDir::cleanPath(entry.mountPoint) == wanted)
            return static_cast<quint64>(makedev(entry.major, entry.minor));
    }
    return std::nullopt;
}

std::optional<quint64> MountinfoTable::mountedDeviceAt(const QString& mountPath)
{
    const auto table = readOwn();
    if (!table)
        return std::nullopt;
    return deviceAt(*table, mountPath);
}

} // namespace korvel
