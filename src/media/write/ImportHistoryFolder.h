#pragma once

#include "media/write/ImportHistoryError.h"
#include "media/write/ImportRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <chrono>
#include <expected>
#include <optional>

namespace korvel {

// The import history's files: import_history.json and the kept copies of sources under
// originals/{folder}/, in one folder of the user's own (mode 0700). Blocking; every operation
// reads the whole history and writes it back whole and atomically when it changes something.
//
// The store never loses what it cannot read: a history that is not a JSON array, or that holds an
// element it cannot use, is moved aside once ("import_history.json.bad-<time>") before it is
// written over, and only the usable records are carried on. It deletes or replaces only files
// inside originals/, and never through a symbolic link, whatever a record says.
class ImportHistoryFolder {
public:
    // One file written to the device and what it was made from. originalData becomes the kept
    // copy; otherwise originalFile (a file of the application's own) is moved there.
    struct Import {
        QString sourcePath;
        std::optional<QByteArray> sourceBookmark;
        QString destinationName;
        QString folder;
        std::optional<QByteArray> originalData;
        std::optional<QString> originalExtension;
        std::optional<QString> originalFile;
    };

    static constexpr std::chrono::seconds keepOriginalsFor { 86400 };
    // The device folders a record may name.
    static const QStringList& deviceFolders();

    explicit ImportHistoryFolder(QString folder);

    // Makes the folder (0700) and originals/. Failures surface later as failed reads and writes.
    void prepare();

    QString historyFile() const { return m_folder + QStringLiteral("/import_history.json"); }
    QString originalsDir() const { return m_folder + QStringLiteral("/originals"); }

    // When a record's files reach the disk. `now`: the kept copy and the history are forced onto
    // it before the call returns. `later`: they replace the old files just as atomically, but stay
    // in the system's cache until flushWritten(); a run of several imports calls that once at its
    // end, which costs one flush for the run instead of two for every file.
    enum class Flush { now, later };

    QList<ImportRecord> records() const;
    // The record is written even when the copy cannot be kept; either failure is logged with its
    // reason and returned (the history's before the copy's).
    std::expected<void, ImportHistoryError> recordImport(
        const Import& import, const QDateTime& now, Flush flush = Flush::now);
    // Forces the files written with Flush::later, and the folders that hold them, onto the disk.
    void flushWritten();
    // Writes the bytes of a kept copy ahead of its record: a hidden file among the copies of the
    // device folder `folder`, its name ending in "." and `extension`, which a record then takes
    // over as its originalFile (or removeStaged() takes back). Its bytes are forced onto the disk
    // here, while the caller is busy with other work, so that flushWritten() is left with the
    // name alone. None when it cannot be written or the extension is not a plain one; the record
    // then keeps the bytes as it would have.
    std::optional<QString> stageCopy(const QByteArray& bytes, const QString& folder, const QString& extension);
    void removeStaged(const QString& path);
    void removeRecords(const QString& destinationName, const QString& folder, const QDateTime& now);
    // A device file renamed from oldName to newName: its record, and its kept copy, follow it.
    // Records still naming newName (a file that left the device by other means) go.
    void renameRecord(const QString& folder, const QString& oldName, const QString& newName, const QDateTime& now);
    // Deletes the copies of records made more than a day before now, and copies that no record
    // names and that are as old. The records stay.
    void pruneOriginals(const QDateTime& now);
    // Removes what a run that ended in the middle of a write left behind: copies staged for records
    // that never came, and the hidden names the history and its copies are written under before
    // they take their place. Called at the start of a run, before anything of its own is written
    // here; a hidden copy that a record names stays. Returns the names removed.
    QStringList removeLeftovers();

private:
    struct Loaded {
        QList<ImportRecord> records;
        bool damaged = false;
    };
    Loaded load() const;
    std::expected<void, ImportHistoryError> save(
        const QList<ImportRecord>& records, const Loaded& loaded, const QDateTime& now, Flush flush = Flush::now);
    bool setAside(const QDateTime& now);
    // Replaces the file at path with bytes, atomically: a reader sees the old file or the new one.
    // Fails with the system's reason.
    std::expected<void, QString> writeWhole(const QString& path, const QByteArray& bytes, Flush flush);
    // The copy's path; none when the import brings nothing to keep.
    std::expected<std::optional<QString>, ImportHistoryError> keepCopy(const Import& import, Flush flush);
    std::optional<QString> realFolderInOriginals(const QString& folder) const;
    bool removeConfined(const QString& path) const;

    QString m_folder;
    // Written with Flush::later and not yet forced onto the disk.
    QStringList m_unflushed;
    QStringList m_unflushedFolders; // whose files are on the disk already, but not their names
};

} // namespace korvel
