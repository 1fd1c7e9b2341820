// The media page's intake of drops and its batch photo import.
#include "media/library/MediaBrowserModel.h"

#include "core/Blocking.h"
#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "device/storage/DeviceWriteGate.h"
#include "media/library/DroppedMediaStore.h"
#include "media/write/DeviceMediaWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

namespace korvel {

namespace {

QString intakePageText(const char* source)
{
    return QCoreApplication::translate("MediaBrowserView", source);
}

// Removes the intake's own copies among `urls` (each in a folder of its own), nothing else.
void removeDroppedCopies(PrivateWorkFolder* workFolder, const QList<std::optional<QUrl>>& urls)
{
    if (!workFolder)
        return;
    for (const auto& url : urls) {
        if (!url || !url->isLocalFile())
            continue;
        const QString folder = QFileInfo(url->toLocalFile()).path();
        if (QFileInfo(folder).dir().dirName() == QLatin1StringView(DroppedMediaStore::folderName)
            && workFolder->holds(folder))
            workFolder->remove(folder);
    }
}

// The folder name the history records a batch's files under.
QString batchHistoryFolder(SidebarItem item)
{
    switch (item) {
    case SidebarItem::videos:
        return QStringLiteral("video");
    case SidebarItem::background:
        return QStringLiteral("Ani_bg");
    default:
        return QStringLiteral("photo");
    }
}

const char* kindName(DroppedKind kind)
{
    switch (kind) {
    case DroppedKind::image:
        return "image";
    case DroppedKind::video:
        return "video";
    case DroppedKind::unsupported:
        return "unsupported";
    }
    return "unsupported";
}

} // namespace

std::optional<MediaBrowserModel::BatchStop> MediaBrowserModel::batchStopReason(
    const MediaBrowserModel& page, const DeviceWriteGate* gate, const QString& destFolder)
{
    // The device went: its volume is gone or mounted elsewhere now, or its link went first (the
    // coordinator drops the session and closes the gate before the volume is seen to go).
    const auto mount = page.m_usb ? page.mountPath() : std::optional<QString>(destFolder);
    const bool volumeGone = !mount || !(destFolder == *mount || destFolder.startsWith(*mount + QLatin1Char('/')));
    const bool linkGone = gate && gate->isClosed() && page.m_storage
        && page.m_storage->state() == StorageAccessCoordinator::State::inactive;
    if (volumeGone || linkGone)
        return BatchStop { QStringLiteral("the device is gone"),
            intakePageText(QT_TRANSLATE_NOOP("MediaBrowserView", "The device was disconnected.")) };
    // The storage went back to the device, and stays there until the user hands it over again.
    if (gate && gate->isClosed())
        return BatchStop { QStringLiteral("the storage was handed back to the device"),
            MediaOutputError::storageClosed().description() };
    return std::nullopt;
}

QStringList MediaBrowserModel::dropLogEntries(const QList<std::optional<QUrl>>& urls, const QList<DroppedKind>& kinds)
{
    QStringList entries;
    const qsizetype n = std::min(urls.size(), kinds.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString name = urls[i] ? QFileInfo(urls[i]->path()).fileName() : QStringLiteral("nil");
        entries.append(name + QLatin1Char('=') + QLatin1StringView(kindName(kinds[i])));
    }
    return entries;
}

bool MediaBrowserModel::dropItems(const QList<QUrl>& urls, const QString& dataType, const QByteArray& data)
{
    if (!importReady())
        return false;
    QList<DroppedItem> items;
    // A drag holds one piece of data at most: it stands for the first item without a file.
    bool dataTaken = data.isEmpty();
    for (const QUrl& url : urls) {
        DroppedItem item { url, {}, {} };
        if (!url.isLocalFile() && !dataTaken) {
            item.data = data;
            item.dataType = dataType;
            dataTaken = true;
        }
        items.append(std::move(item));
    }
    if (urls.isEmpty())
        items.append(DroppedItem { std::nullopt, data, dataType });
    Q_EMIT itemsDropped(urls);
    handleDrop(this, std::move(items));
    return true;
}

void MediaBrowserModel::clearDroppedMedia() const
{
    DroppedMediaStore(services().workFolder()).clear();
}

QCoro::Task<std::optional<QUrl>> MediaBrowserModel::loadDroppedURL(DroppedItem item)
{
    // A file is used where it is; a remote address is never fetched.
    if (item.url && item.url->isLocalFile())
        co_return *item.url;
    if (item.data.isEmpty())
        co_return std::nullopt;
    const QString suggested = item.url ? QFileInfo(item.url->path()).fileName() : QString();
    const DroppedMediaStore store(services().workFolder());
    auto copy = [store, data = std::move(item.data), type = item.dataType, suggested] {
        return store.store(data, type, suggested);
    };
    const std::expected<QString, QString> stored = co_await runBlocking(std::move(copy));
    if (!stored) {
        log::tagged("Drop", QStringLiteral("copying Photos file failed: ") + stored.error());
        co_return std::nullopt;
    }
    co_return QUrl::fromLocalFile(*stored);
}

QCoro::Task<> MediaBrowserModel::handleDrop(QPointer<MediaBrowserModel> self, QList<DroppedItem> items)
{
    const SidebarItem startedOn = self->m_item;
    const std::uint64_t generation = ++self->m_dropGeneration;
    PrivateWorkFolder* workFolder = self->services().workFolder();
    // The copies of the previous drop go first.
    auto clear = [workFolder] { DroppedMediaStore(workFolder).clear(); };
    co_await runBlocking(std::move(clear));

    QList<std::optional<QUrl>> urls;
    // One after the other, in drop order.
    for (DroppedItem& item : items) {
        if (!self) {
            removeDroppedCopies(workFolder, urls);
            co_return;
        }
        auto load = self->loadDroppedURL(std::move(item));
        urls.append(co_await std::move(load));
    }
    // The page went away, moved to another folder or took another drop meanwhile: this drop's
    // items belong to nothing shown.
    if (!self || self->m_item != startedOn || self->m_dropGeneration != generation || !self->importReady()) {
        removeDroppedCopies(workFolder, urls);
        co_return;
    }
    QList<DroppedKind> kinds;
    for (const auto& url : urls)
        kinds.append(DropIntake::classify(url));
    log::line(DropIntake::logLine(startedOn, dropLogEntries(urls, kinds)));
    const DropIntake::Verdict verdict = DropIntake::pageRule(startedOn, kinds);
    if (!verdict.accepted()) {
        if (verdict.outcome == DropIntake::Verdict::Outcome::refused)
            self->services().presenter()->present(verdict.refusal);
        co_return;
    }
    const bool fits = co_await self->checkStorageLimit(int(urls.size()));
    if (!self || self->m_item != startedOn) {
        removeDroppedCopies(workFolder, urls);
        co_return;
    }
    if (!fits)
        co_return;
    QList<QUrl> files;
    for (const auto& url : urls) {
        if (url)
            files.append(*url);
    }
    self->importFiles(files);
}

QString MediaBrowserModel::batchProgressText() const
{
    return intakePageText(QT_TRANSLATE_NOOP("MediaBrowserView", "Adding photos… %1 / %2"))
        .arg(QString::number(batchDone()), QString::number(batchTotal()));
}

void MediaBrowserModel::setBatchProgress(std::optional<MediaBatchProgress> progress)
{
    if (progress == m_state.batchProgress)
        return;
    m_state.batchProgress = progress;
    Q_EMIT batchProgressChanged();
}

void MediaBrowserModel::startBatchImport(QList<BatchPhotoSource> sources, QString destFolder)
{
    // Nobody waits: the batch runs on by itself.
    runBatchImport(std::move(sources), std::move(destFolder));
}

QCoro::Task<BatchImportSummary> MediaBrowserModel::runBatchImport(QList<BatchPhotoSource> sources, QString destFolder)
{
    // A new batch's handle replaces any earlier one.
    m_state.batchTask.emplace();
    const CancelToken cancel = m_state.batchTask->token();
    // Its result is to come: the device's going must not take the page away before it shows.
    publishHold();
    return batchTask(this, std::move(sources), std::move(destFolder), cancel, ++m_batchGeneration);
}

void MediaBrowserModel::cancelBatchImport()
{
    if (m_state.batchProgress && !m_state.batchProgress->cancelling) {
        MediaBatchProgress progress = *m_state.batchProgress;
        progress.cancelling = true;
        setBatchProgress(progress);
    }
    if (m_state.batchTask)
        m_state.batchTask->cancel();
}

QCoro::Task<BatchImportSummary> MediaBrowserModel::batchTask(QPointer<MediaBrowserModel> self,
    QList<BatchPhotoSource> sources, QString destFolder, CancelToken cancel, std::uint64_t generation)
{
    const int total = int(sources.size());
    const QString historyFolder = batchHistoryFolder(self->m_item);
    QElapsedTimer batchClock;
    batchClock.start();
    log::tagged(
        "BatchImport", QStringLiteral("start: %1 photo(s) → %2").arg(QString::number(total), log::outside(destFolder)));
    self->setBatchProgress(MediaBatchProgress { 0, total, false });
    self->setConvertingState(true);
    DeviceWriteGate* gate = self->writeGate();
    DeviceMediaWriter::ImportingMark importing(gate);
    DeviceMediaWriter* writer = &self->writer();

    BatchImportSummary summary;
    int processed = 0;
    std::optional<BatchStop> stoppedBecause;
    for (int n = 1; n <= total; ++n) {
        // A cancel is seen only here, between items: the item in progress always ends.
        if (cancel.isCancelled() || !self)
            break;
        // Nothing more can reach the device: the rest would only fail one by one.
        stoppedBecause = batchStopReason(*self, gate, destFolder);
        if (stoppedBecause) {
            log::tagged("BatchImport", QStringLiteral("stopped before item %1: %2").arg(n).arg(stoppedBecause->reason));
            break;
        }
        auto writing = writer->writeBatchItem(gate, sources[n - 1], destFolder, historyFolder);
        DeviceMediaWriter::BatchItem item = co_await std::move(writing);
        const bool noSpace = item.written.noSpace;
        BatchItemReport report;
        report.position = n;
        report.total = total;
        report.label = item.label;
        report.loadMs = item.loadMs;
        if (!item.data.bytes) {
            ++summary.failed;
        } else {
            report.sourceBytes = item.data.bytes->size();
            report.decodeMs = item.written.decodeMs;
            report.writeMs = item.written.writeMs;
            report.destName = item.written.destName;
            if (item.written.destName) {
                QElapsedTimer historyClock;
                historyClock.start();
                // The batch's records reach the disk together, once it has ended (below).
                auto record = writer->recordBatchItem(std::move(item), historyFolder);
                const auto recorded = co_await std::move(record);
                if (!recorded && self)
                    self->tellHistoryFailure(recorded.error());
                report.historyMs = historyClock.elapsed();
                ++summary.written;
            } else {
                ++summary.failed;
            }
        }
        log::line(batchItemLine(report));
        processed = n;
        if (self && self->m_batchGeneration == generation && self->m_state.batchProgress) {
            MediaBatchProgress progress = *self->m_state.batchProgress;
            progress.done = n;
            self->setBatchProgress(progress);
        }
        // The device is full: the photos after this one would only fail one by one.
        if (noSpace) {
            stoppedBecause = BatchStop { QStringLiteral("the device is full"),
                intakePageText(QT_TRANSLATE_NOOP("MediaBrowserView", "The device is full.")) };
            log::tagged("BatchImport", QStringLiteral("stopped after item %1: %2").arg(n).arg(stoppedBecause->reason));
            break;
        }
    }
    if (summary.written > 0) {
        auto flushed = writer->flushBatch();
        co_await std::move(flushed);
    }
    summary.skipped = total - processed;
    summary.cancelled = processed < total;
    log::line(batchSummaryLine(summary, double(batchClock.elapsed()) / 1000.0));
    if (self) {
        self->bumpRefreshID();
        if (summary.written > 0)
            self->showSyncBanner(summary.written);
        // A later batch owns the card and the busy overlay now.
        if (self->m_batchGeneration == generation) {
            self->setBatchProgress(std::nullopt);
            self->m_state.batchTask.reset();
            self->setConvertingState(false);
        }
    }
    importing.release();
    if (self) {
        // A stopped batch says why, and counts what it skipped among what did not arrive.
        const int missing = summary.failed + (stoppedBecause ? summary.skipped : 0);
        if (missing > 0) {
            const QString count = QCoreApplication::translate(
                "MediaBrowserView", "%n image(s) could not be imported.", nullptr, missing);
            self->setImportError(stoppedBecause ? stoppedBecause->message + QLatin1Char(' ') + count : count);
        }
        // Ended without a message, the batch holds the page no longer.
        self->publishHold();
        Q_EMIT self->batchImportFinished(summary.written, summary.failed, summary.skipped);
    }
    co_return summary;
}

} // namespace korvel
