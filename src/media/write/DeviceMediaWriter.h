#pragma once

#include "media/write/BatchPhotoImport.h"
#include "media/write/ImportHistoryStore.h"
#include "media/write/MediaOutputError.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <expected>
#include <optional>

namespace korvel {

class DeviceWriteGate;

// Where one output goes: `name` plus the output's extension in `folder`. A new file takes the
// first free name (name.jpg, name 2.jpg …) as it takes its place; a re-edit replaces the device
// file of that name in place and keeps its date.
struct MediaDestination {
    QString folder;
    QString name;
    bool replaces = false;

    static MediaDestination newFile(QString folder, QString name)
    {
        return { std::move(folder), std::move(name), false };
    }
    static MediaDestination reEdit(QString folder, QString name)
    {
        return { std::move(folder), std::move(name), true };
    }
};

// What a written device file was made from, as the import history keeps it: the source file (none
// for a source received as bytes) and the bytes or file kept as the copy a later re-edit starts from.
struct MediaOrigin {
    QString sourcePath;
    std::optional<QByteArray> sourceBookmark;
    std::optional<QByteArray> originalData;
    std::optional<QString> originalExtension;
};

// The path the file was placed at, or why there is none.
using MediaWriteResult = std::expected<QString, MediaOutputError>;

// Writes the media pages' outputs onto the device volume: renders a cropped picture as the device's
// 360×360 JPEG, writes it as a photo or as a three-second background video, converts a video, and
// records each written file in the import history. The media page's crop commits, its re-edits and
// its batch import all write through here.
//
// Called on the GUI thread; the rendering, the writes and the reads run off it. A null gate means
// the storage is closed (no storage coordinator): nothing is written. One writer serves the whole
// run and outlives the pages.
class DeviceMediaWriter {
public:
    // The history the records go to; the shared one when none is given. `spaceLeft`: the space of
    // a volume that does not refuse a write beyond its size by itself (the simulated device's), on
    // which a file that does not fit then fails as on a full volume.
    explicit DeviceMediaWriter(ImportHistoryStore* history = nullptr, VolumeSpaceLeft spaceLeft = {});
    virtual ~DeviceMediaWriter();
    DeviceMediaWriter(const DeviceMediaWriter&) = delete;
    DeviceMediaWriter& operator=(const DeviceMediaWriter&) = delete;

    ImportHistoryStore& history() const;

    // The gate's importing mark over a span of work (a background, a video, a batch, a picked
    // video's load): set at once, cleared by release() or at the end of the scope, also when the
    // page has gone meanwhile, for the storage coordinator waits for it before it hands the storage
    // back.
    class ImportingMark {
    public:
        explicit ImportingMark(DeviceWriteGate* gate);
        ~ImportingMark() { release(); }
        ImportingMark(const ImportingMark&) = delete;
        ImportingMark& operator=(const ImportingMark&) = delete;
        void release();

    private:
        DeviceWriteGate* m_gate;
    };

    // The part of the upright `image` inside `cropRect` as the device's JPEG; none when it cannot
    // be made.
    static QCoro::Task<std::optional<QByteArray>> renderPhoto(QImage image, QRectF cropRect);
    // A rendered photo as destination.name.jpg.
    QCoro::Task<MediaWriteResult> writePhoto(DeviceWriteGate* gate, QByteArray jpeg, MediaDestination destination);
    // A rendered photo as a background video: the same frame for three seconds, destination.name.avi.
    QCoro::Task<MediaWriteResult> writeBackground(DeviceWriteGate* gate, QByteArray jpeg, MediaDestination destination);
    // The part of `source` between the fractions trimStart and trimEnd, cropped to `cropRect`,
    // converted to destination.name.avi.
    QCoro::Task<MediaWriteResult> writeVideo(DeviceWriteGate* gate, QUrl source, MediaDestination destination,
        QRectF cropRect, double trimStart, double trimEnd);

    // Records the device file at `writtenPath` (its name and its folder's) as made from `origin`.
    // `keptSource`: a file of the application's own that becomes the kept copy (moved, not copied).
    // Answers why the record or the kept copy could not be written.
    QCoro::Task<std::expected<void, ImportHistoryError>> record(
        MediaOrigin origin, QString writtenPath, std::optional<QString> keptSource);

    // One item of a batch, read and written in one background job: the item is all that is in
    // flight, and the job goes on to the write without waiting for a turn of the GUI thread. The
    // kept copy for the history's device folder `historyFolder` is written from the same bytes on
    // the history's thread while the photo is made; the record only moves it into place.
    struct BatchItem {
        QString label; // the name the item is written under, before a free name is chosen
        QString extension; // of the kept copy
        QString sourcePath; // empty for a picked item
        BatchSourceData data;
        qint64 loadMs = 0;
        BatchPhotoWrite written;
        std::optional<QString> stagedCopy; // the kept copy, written ahead; none: from the bytes
    };
    virtual QCoro::Task<BatchItem> writeBatchItem(
        DeviceWriteGate* gate, BatchPhotoSource source, QString folder, QString historyFolder);
    // Records a written batch item under the device folder `historyFolder`; the record reaches the
    // disk with flushBatch(), once the batch has ended.
    QCoro::Task<std::expected<void, ImportHistoryError>> recordBatchItem(BatchItem item, QString historyFolder);
    QCoro::Task<> flushBatch();

private:
    ImportHistoryStore* m_history;
    VolumeSpaceLeft m_spaceLeft;
};

} // namespace korvel
