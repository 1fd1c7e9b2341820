#pragma once

#include "core/Clock.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace korvel {

// One visible entry of a device folder.
struct MediaFileEntry {
    QString path;
    QString name;
    qint64 size = 0;
    std::optional<QDateTime> modified;
    bool isFolder = false;
    friend bool operator==(const MediaFileEntry&, const MediaFileEntry&) = default;
};

// The content of the folder a media page shows, read off the GUI thread. It is read again only
// when something may have changed it: a new folder, refresh(), or the folder changing on disk
// (after a short settling time, so that a copy of many files is read once).
class MediaFolderListing : public QObject {
    Q_OBJECT

public:
    static constexpr Millis settleTime { 300 };

    explicit MediaFolderListing(QObject* parent = nullptr);
    ~MediaFolderListing() override;

    // Files and folders alike, hidden ones left out, newest first and entries without a date
    // last, as the volume tracker lists them. A missing or unreadable folder lists as empty.
    // Blocking; any thread.
    static QList<MediaFileEntry> read(const QString& folder);
    static int countEntries(const QString& folder);

    // None stops reading and empties the list.
    void setFolder(std::optional<QString> folder);
    const std::optional<QString>& folder() const { return m_folder; }
    void refresh();

    const QList<MediaFileEntry>& entries() const { return m_entries; }
    // Reads started and not landed yet.
    bool isReading() const { return m_reading > 0; }

Q_SIGNALS:
    void entriesChanged();
    void readFinished();

private:
    static QCoro::Task<> load(QPointer<MediaFolderListing> self, quint64 generation, QString folder);
    void watchFolder();
    void folderChangedOnDisk();

    std::optional<QString> m_folder;
    QList<MediaFileEntry> m_entries;
    quint64 m_generation = 0;
    int m_reading = 0;
    QFileSystemWatcher m_watcher;
    Clock::TimerId m_settleTimer = 0;
};

} // namespace korvel
