/*
 * Runs the blocking history operations on a pool with one thread, so that callers do not wait for
 * the disk and the operations take effect in the order they were queued. The methods pack their
 * arguments by value into a lambda that shares the folder object, queue it and await its future.
 * That single thread is also what protects the folder object, which has no lock of its own.
 * Operations on records, and the stager, first see to it that the folder has been prepared and
 * pruned.
 */
#include "media/write/ImportHistoryStore.h"

#include "core/Clock.h"
#include "media/write/FileBookmark.h"

#include <QCoro/QCoroFuture>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace korvel {

ImportHistoryStore& ImportHistoryStore::shared()
{
    // Kept to the end of the process: late writes still land.
    static auto* store = new ImportHistoryStore(defaultFolder());
    return *store;
}

QString ImportHistoryStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/com.kvt.qrt4410");
}

ImportHistoryStore::ImportHistoryStore(QString folder)
    : m_folder(std::make_shared<ImportHistoryFolder>(std::move(folder)))
{
    // One worker keeps the operations in call order.
    m_queue.setMaxThreadCount(1);
    // The worker never expires, so the same thread is kept through idle times.
    m_queue.setExpiryTimeout(-1);
}

ImportHistoryStore::~ImportHistoryStore()
{
    // Work already queued is finished first, so accepted writes are not dropped.
    m_queue.waitForDone();
}

QUrl ImportHistoryStore::fileURL() const
{
    // Answered without the queue, as the path is fixed when the folder object is made.
    return QUrl::fromLocalFile(m_folder->historyFile());
}

QUrl ImportHistoryStore::originalsDir() const
{
    return QUrl::fromLocalFile(m_folder->originalsDir());
}

void ImportHistoryStore::pruneOnFirstUse()
{
    if (m_started)
        return;
    m_started = true;
    const QDateTime now = Clock::instance().wallNow();
    // Not awaited: the single worker finishes this before the operation queued right after it,
    // which then finds the folder made.
    m_queue.start([folder = m_folder, now] {
        folder->prepare();
        folder->pruneOriginals(now);
    });
}

QCoro::Task<std::expected<void, ImportHistoryError>> ImportHistoryStore::recordImport(Import import, Flush flush)
{
    pruneOnFirstUse();
    // The record gets the time of the call, not the time when the worker reaches it.
    const QDateTime now = Clock::instance().wallNow();
    auto work = [folder = m_folder, import = std::move(import), now, flush] {
        return folder->recordImport(import, now, flush);
    };
    auto done = QtConcurrent::run(&m_queue, std::move(work));
    co_return co_await done;
}

ImportHistoryStore::CopyStager ImportHistoryStore::copyStager()
{
    // The first use prunes, on the store's thread before anything staged.
    pruneOnFirstUse();
    CopyStager stager;
    // The stager shares the folder object but has only a plain pointer to the queue, so it must
    // not be used once the store is gone.
    stager.m_folder = m_folder;
    stager.m_queue = &m_queue;
    return stager;
}

QFuture<std::optional<QString>> ImportHistoryStore::CopyStager::stage(
    QByteArray bytes, QString folder, QString extension) const
{
    return QtConcurrent::run(m_queue,
        [history = m_folder, bytes = std::move(bytes), folder = std::move(folder), extension = extension.toLower()] {
            return history->stageCopy(bytes, folder, extension);
        });
}

void ImportHistoryStore::CopyStager::discard(QString path) const
{
    // Nobody waits for this. Queue order puts it after the stage() call that produced the path.
    m_queue->start([history = m_folder, path = std::move(path)] { history->removeStaged(path); });
}

QCoro::Task<> ImportHistoryStore::flushWritten()
{
    // No pruning is started here: only recordImport() leaves files to flush, and it has already
    // done so.
    auto work = [folder = m_folder] { folder->flushWritten(); };
    auto done = QtConcurrent::run(&m_queue, std::move(work));
    co_await done;
}

QCoro::Task<> ImportHistoryStore::removeRecords(QString destinationName, QString folder)
{
    pruneOnFirstUse();
    const QDateTime now = Clock::instance().wallNow();
    auto work = [history = m_folder, destinationName = std::move(destinationName), folder = std::move(folder), now] {
        history->removeRecords(destinationName, folder, now);
    };
    auto done = QtConcurrent::run(&m_queue, std::move(work));
    co_await done;
}

QCoro::Task<> ImportHistoryStore::renameRecord(QString folder, QString oldName, QString newName)
{
    pruneOnFirstUse();
    const QDateTime now = Clock::instance().wallNow();
    auto work = [history = m_folder, folder = std::move(folder), oldName = std::move(oldName),
                    newName = std::move(newName), now] { history->renameRecord(folder, oldName, newName, now); };
    auto done = QtConcurrent::run(&m_queue, std::move(work));
    co_await done;
}

QCoro::Task<QList<ImportRecord>> ImportHistoryStore::records()
{
    pruneOnFirstUse();
    auto work = [folder = m_folder] { return folder->records(); };
    auto done = QtConcurrent::run(&m_queue, std::move(work));
    co_return co_await done;
}

// Looks at the disk on the caller's own thread. The bookmark comes first because it is a canonical
// path, which still leads to the file when sourcePath went through a link that has since changed;
// sourcePath is the fallback when there is no bookmark or it no longer resolves.
std::optional<QUrl> ImportHistoryStore::originalURL(const ImportRecord& record)
{
    if (record.sourceBookmark) {
        if (auto path = FileBookmark::resolve(*record.sourceBookmark))
            return QUrl::fromLocalFile(*path);
    }
    if (!record.sourcePath.isEmpty() && QFileInfo::exists(record.sourcePath))
        return QUrl::fromLocalFile(record.sourcePath);
    return std::nullopt;
}

} // namespace korvel
