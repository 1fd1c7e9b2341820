/*
 * Reports changes in a folder tree by giving each folder its own inotify watch, since a watch does
 * not reach into subfolders. The constructor watches the folders that exist and lets a socket
 * notifier announce pending events; takeChanges() then drains the descriptor, turns each event's
 * watch number back into a path through m_watches, and adds watches for folders created meanwhile.
 */
#include "platform/linux/InotifyFolderTreeWatch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>

namespace korvel {

namespace {

constexpr std::uint32_t WatchedEvents
    = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB;

// The first matching bit decides the name, and whatever matches none is called "attrib"; the
// caller passes only masks that hold a watched event.
QString eventName(std::uint32_t mask)
{
    if (mask & IN_CREATE)
        return QStringLiteral("create");
    if (mask & IN_MODIFY)
        return QStringLiteral("modify");
    if (mask & IN_CLOSE_WRITE)
        return QStringLiteral("write");
    if (mask & IN_DELETE)
        return QStringLiteral("delete");
    if (mask & (IN_MOVED_FROM | IN_MOVED_TO))
        return QStringLiteral("move");
    return QStringLiteral("attrib");
}

} // namespace

InotifyFolderTreeWatch::InotifyFolderTreeWatch(const QString& folder, QObject* parent)
    : FolderTreeWatch(parent)
    , m_root(QDir::cleanPath(folder))
{
    // Non-blocking, so that takeChanges() can read until nothing is left without stalling its
    // thread.
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The negative descriptor stays, which makes isWatching() false and takeChanges() return an
    // empty list.
    if (m_fd < 0)
        return;
    addWatches(m_root);
    QDirIterator it(m_root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        addWatches(it.next());
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderTreeWatch::changesPending);
}

InotifyFolderTreeWatch::~InotifyFolderTreeWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void InotifyFolderTreeWatch::addWatches(const QString& path)
{
    // inotify returns the existing number for a folder already watched, so adding one twice only
    // rewrites its path.
    const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), WatchedEvents | IN_ONLYDIR);
    if (wd >= 0)
        m_watches[wd] = path;
}

QList<FolderTreeWatch::Change> InotifyFolderTreeWatch::takeChanges()
{
    QList<Change> changes;
    if (m_fd < 0)
        return changes;
    alignas(inotify_event) std::array<char, 16384> buffer;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer.data(), buffer.size());
        if (n <= 0)
            return changes;
        for (ssize_t offset = 0; offset < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            // Records vary in length: a 16-byte header, then len bytes of padded name, so a len of
            // 16 moves on by 32. The step comes before the lookup so that skipped events are
            // passed over too.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const auto folder = m_watches.find(event->wd);
            if (folder == m_watches.end())
                continue;
            QString path = folder->second;
            // The name is absent when the event concerns the watched folder itself; the path is
            // then the folder's own.
            if (event->len > 0)
                path += QLatin1Char('/') + QFile::decodeName(event->name);
            if ((event->mask & IN_CREATE) && (event->mask & IN_ISDIR))
                addWatches(path);
            // Drops kernel notices such as IN_IGNORED, which follows the end of a watch.
            if (event->mask & WatchedEvents)
                changes.append({ QDir(m_root).relativeFilePath(path), eventName(event->mask) });
        }
    }
}

} // namespace korvel
