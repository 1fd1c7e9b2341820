#pragma once

#include "media/write/ImportHistoryFolder.h"
#include "media/write/ImportRecord.h"

#include <QFuture>
#include <QThreadPool>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <expected>
#include <memory>
#include <optional>

namespace korvel {

// Remembers, for every file the media pages write to the device, which file on the computer it
// was made from, and keeps a copy of that source for a day, so that a device file can be cropped
// again from its full-size source. The files live in <generic data location>/com.kvt.qrt4410.
//
// Callers stay on the GUI thread; the file work runs on a thread of the store's own, one
// operation at a time in the order of the calls. The first operation of a run first prunes the
// copies older than a day, on the clock's wall time.
class ImportHistoryStore {
public:
    using Import = ImportHistoryFolder::Import;
    using Flush = ImportHistoryFolder::Flush;

    static ImportHistoryStore& shared();
    static QString defaultFolder();

    explicit ImportHistoryStore(QString folder);
    ~ImportHistoryStore();
    ImportHistoryStore(const ImportHistoryStore&) = delete;
    ImportHistoryStore& operator=(const ImportHistoryStore&) = delete;

    QUrl fileURL() const;
    QUrl originalsDir() const;

    // The record, and the kept copy, when they cannot be written: the import itself stands, and
    // the caller tells the user once (tellsOfFailure).
    QCoro::Task<std::expected<void, ImportHistoryError>> recordImport(Import import, Flush flush = Flush::now);
    // True for the first failure of the store's life: the user hears of the history failing once,
    // not at every file of an import that runs on into a full disk.
    bool tellsOfFailure() { return !std::exchange(m_failureTold, true); }
    // Forces what the calls before wrote with Flush::later onto the disk.
    QCoro::Task<> flushWritten();
    QCoro::Task<> removeRecords(QString destinationName, QString folder);
    QCoro::Task<> renameRecord(QString folder, QString oldName, QString newName);
    // Kept copies written ahead of their records, on the store's thread, for a background job that
    // has the bytes while it works on them (the batch import): made on the GUI thread, used from
    // any thread while the store lives.
    class CopyStager {
    public:
        // See ImportHistoryFolder::stageCopy; `extension` is lower-cased.
        QFuture<std::optional<QString>> stage(QByteArray bytes, QString folder, QString extension) const;
        // Takes back a staged copy that no record will take over.
        void discard(QString path) const;

    private:
        friend class ImportHistoryStore;
        std::shared_ptr<ImportHistoryFolder> m_folder;
        QThreadPool* m_queue = nullptr;
    };
    CopyStager copyStager();
    // The history as it stands once the calls made before have been carried out.
    QCoro::Task<QList<ImportRecord>> records();

    // Where the record's source is now: its bookmark resolved, else its path while a file is
    // there, else none. Reads nothing of the store.
    static std::optional<QUrl> originalURL(const ImportRecord& record);

private:
    void pruneOnFirstUse();

    std::shared_ptr<ImportHistoryFolder> m_folder;
    QThreadPool m_queue;
    bool m_started = false;
    bool m_failureTold = false;
};

} // namespace korvel
