#include "media/library/MediaFolderListing.h"

#include "core/Blocking.h"
#include "device/usb/USBDeviceManager.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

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
    // Without QDir::Hidden, names that begin with a dot are left out.
    const QFileInfoList infos
        = QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QList<USBDeviceManager::ListedEntry> order;
    QHash<QString, MediaFileEntry> byPath;
    order.reserve(infos.size());
    for (const QFileInfo& info : infos) {
        MediaFileEntry entry { info.absoluteFilePath(), info.fileName(), info.size(), std::nullopt, info.isDir() };
        std::optional<qint64> modifiedNs;
        const QDateTime modified = info.lastModified().toUTC();
        if (modified.isValid()) {
            entry.modified = modified;
            modifiedNs = modified.toMSecsSinceEpoch() * 1'000'000;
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
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted).size());
}

void MediaFolderListing::setFolder(std::optional<QString> folder)
{
    if (folder == m_folder)
        return;
    m_folder = std::move(folder);
    watchFolder();
    if (!m_folder) {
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
    load(this, ++m_generation, *m_folder);
}

QCoro::Task<> MediaFolderListing::load(QPointer<MediaFolderListing> self, quint64 generation, QString folder)
{
    auto work = [folder] { return read(folder); };
    QList<MediaFileEntry> entries = co_await runBlocking(std::move(work));
    if (!self)
        co_return;
    --self->m_reading;
    // A later read (another folder, a newer change) decides what is shown.
    if (generation == self->m_generation && entries != self->m_entries) {
        self->m_entries = std::move(entries);
        Q_EMIT self->entriesChanged();
    }
    Q_EMIT self->readFinished();
}

void MediaFolderListing::watchFolder()
{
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
    if (m_settleTimer != 0)
        return;
    m_settleTimer = Clock::instance().callAfter(settleTime, [self = QPointer(this)] {
        if (!self)
            return;
        self->m_settleTimer = 0;
        self->watchFolder();
        self->refresh();
    });
}

} // namespace korvel
