/*
 * Keeps a snapshot of one folder and replaces it only when a newer read differs. A new folder, a
 * direct call and a change on disk all end in refresh(), which numbers the read and starts load();
 * that runs the blocking read() elsewhere and takes the result in afterwards. m_generation lets
 * only the latest read set m_entries, while m_reading counts those still under way. Changes on
 * disk pass through one timer first, which also renews the watches.
 */
#include "media/library/MediaFolderListing.h"

#include "core/Blocking.h"
#include "core/Files.h"
#include "device/usb/USBDeviceManager.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace korvel {

MediaFolderListing::MediaFolderListing(QObject* parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &MediaFolderListing::folderChangedOnDisk);
}

MediaFolderListing::~MediaFolderListing()
{
    if (m_settleTimer != 0)
        Clock::instance().cancel(m_settleTimer);
}

QList<MediaFileEntry> MediaFolderListing::read(const QString& folder)
{
    // By the names' own bytes: a name that is not UTF-8 is listed too, and as a name of its own.
    const auto opened = files::openFolder(folder);
    if (!opened)
        return {};
    const auto listing = files::list(*opened);
    if (!listing)
        return {};
    // Sorting needs only path and time, so those go into `order`, and the full entries wait in
    // `byPath` to be fetched in the sorted order.
    QList<USBDeviceManager::ListedEntry> order;
    QHash<QString, MediaFileEntry> byPath;
    order.reserve(qsizetype(listing->size()));
    // The root folder already ends in a slash; adding another would give "//name" and paths that
    // compare unequal to the usual ones.
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (const files::Entry& listed : *listing) {
        if (listed.name.startsWith('.'))
            continue;
        MediaFileEntry entry { prefix + listed.text(), listed.text() };
        std::optional<qint64> modifiedNs;
        // What a link points at, as the file is opened; a link that points nowhere is listed
        // without a size or a date.
        if (const auto status = files::statusAt(*opened, listed.name, files::Links::follow)) {
            entry.size = status->size;
            entry.isFolder = status->kind == files::Kind::folder;
            entry.modified = status->modified.toUTC();
            modifiedNs = status->modifiedNs;
        }
        order.append({ entry.path, modifiedNs });
        byPath.insert(entry.path, std::move(entry));
    }
    USBDeviceManager::sortNewestFirst(order);
    QList<MediaFileEntry> entries;
    entries.reserve(order.size());
    for (const auto& e : order)
        entries.append(byPath.value(e.path));
    return entries;
}

int MediaFolderListing::countEntries(const QString& folder)
{
    // Uses the same rule for hidden names as read(), so the number matches the length of its list,
    // but asks for no file's status.
    const auto listing = files::list(folder);
    if (!listing)
        return 0;
    return int(std::ranges::count_if(*listing, [](const files::Entry& e) { return !e.name.startsWith('.'); }));
}

void MediaFolderListing::setFolder(std::optional<QString> folder)
{
    if (folder == m_folder)
        return;
    m_folder = std::move(folder);
    watchFolder();
    if (!m_folder) {
        // Makes any read still running outdated, so it cannot refill the emptied list. m_reading
        // is left alone, as load() still counts that read down.
        ++m_generation;
        if (!m_entries.isEmpty()) {
            m_entries.clear();
            Q_EMIT entriesChanged();
        }
        return;
    }
    refresh();
}

void MediaFolderListing::refresh()
{
    if (!m_folder)
        return;
    ++m_reading;
    // Each read gets its own number. Of two quick calls numbered 5 and 6, number 5 changes nothing
    // even if it lands last.
    load(this, ++m_generation, *m_folder);
}

QCoro::Task<> MediaFolderListing::load(QPointer<MediaFolderListing> self, quint64 generation, QString folder)
{
    auto work = [folder] { return read(folder); };
    QList<MediaFileEntry> entries = co_await runBlocking(std::move(work));
    if (!self)
        co_return;
    // Outdated reads are counted down as well, or isReading() would stay true.
    --self->m_reading;
    // A later read (another folder, a newer change) decides what is shown.
    if (generation == self->m_generation && entries != self->m_entries) {
        self->m_entries = std::move(entries);
        Q_EMIT self->entriesChanged();
    }
    // Sent for outdated and unchanged reads too, so a listener must not take it to mean that the
    // entries changed.
    Q_EMIT self->readFinished();
}

void MediaFolderListing::watchFolder()
{
    // The old folder's watches go first; the check avoids the warning removePaths() gives for an
    // empty list.
    if (const QStringList watched = m_watcher.directories(); !watched.isEmpty())
        m_watcher.removePaths(watched);
    if (!m_folder)
        return;
    // The parent too, so that a folder made after the page opened is seen.
    const QString parent = QFileInfo(*m_folder).path();
    for (const QString& path : { *m_folder, parent }) {
        if (QFileInfo(path).isDir())
            m_watcher.addPath(path);
    }
}

void MediaFolderListing::folderChangedOnDisk()
{
    // The delay runs from the first change and is not extended by later ones: changes at 0, 100
    // and 250 ms lead to one read at 300 ms, and a long copy is still shown as it goes.
    if (m_settleTimer != 0)
        return;
    m_settleTimer = Clock::instance().callAfter(settleTime, [self = QPointer(this)] {
        if (!self)
            return;
        // Cleared first, so that the next change can start a new timer.
        self->m_settleTimer = 0;
        // Watching comes before reading, so a change made during the read is still noticed. It
        // also picks up a folder that has only now been created.
        self->watchFolder();
        self->refresh();
    });
}

} // namespace korvel
