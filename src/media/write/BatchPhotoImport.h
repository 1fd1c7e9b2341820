#pragma once

#include "core/VolumeBlocks.h"
#include "media/write/MediaOutputError.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

namespace korvel {

class WriteGate;

// How a write of `bytes` to `destination` fails when such a volume has no room for it, as a full
// volume would fail it; none when it fits or the volume's space is not told.
std::optional<MediaOutputError> refusedForSpace(
    const VolumeSpaceLeft& spaceLeft, const QString& destination, qint64 bytes);

// One source of a batch photo import.
struct BatchPhotoSource {
    // A file on the computer: chosen in the file importer or dropped (possibly the intake's own
    // copy of dropped data).
    struct File {
        QUrl url;
    };
    // An item of the photo library picker. `loadData` is called off the GUI thread and returns
    // the item's bytes, none when the transfer fails; `extension` is the preferred extension of
    // the item's type, for the kept copy ("jpg" when empty).
    struct Picker {
        std::function<std::optional<QByteArray>()> loadData;
        QString extension;
    };
    std::variant<File, Picker> source;

    static BatchPhotoSource file(QUrl url) { return { File { std::move(url) } }; }
    static BatchPhotoSource picker(std::function<std::optional<QByteArray>()> loadData, QString extension = {})
    {
        return { Picker { std::move(loadData), std::move(extension) } };
    }
};

// How a batch ended, for whoever waits for it (the photo library picker).
struct BatchImportSummary {
    int written = 0;
    int failed = 0;
    int skipped = 0;
    bool cancelled = false; // stopped before its last item
    friend bool operator==(const BatchImportSummary&, const BatchImportSummary&) = default;
};

// The result of writing one photo of a batch.
struct BatchPhotoWrite {
    std::optional<QString> destName; // the file name written, with ".jpg"; none when it failed
    qint64 decodeMs = 0; // decoding, cropping and encoding
    qint64 writeMs = 0; // choosing the name and writing through the gate; 0 when not reached
    bool noSpace = false; // the volume had no room for it: nothing after it fits either
};

// The bytes of one source as a batch reads them, with the bookmark of a file.
struct BatchSourceData {
    std::optional<QByteArray> bytes;
    std::optional<QByteArray> bookmark;
};

// Reads a file source whole. Blocking.
BatchSourceData readBatchFile(const QString& path);

// Decodes `bytes` (only the largest centred square, at the reduction it needs), renders it as the
// device's 360×360 JPEG and writes it into `folder` through `gate` under base.jpg or the next free
// name, the name being chosen as the file takes its place. A failed item leaves no file behind.
// Never fails outright: a failure is a result without a name. Blocking.
BatchPhotoWrite writeBatchPhoto(const QByteArray& bytes, const QString& base, const QString& folder, WriteGate& gate,
    const VolumeSpaceLeft& spaceLeft = {});

// "[BatchImport] n/total name: load … ms, decode+crop … ms, write … ms, history … ms, size".
struct BatchItemReport {
    int position = 0;
    int total = 0;
    std::optional<QString> destName;
    QString label;
    qint64 loadMs = 0;
    qint64 decodeMs = 0;
    qint64 writeMs = 0;
    qint64 historyMs = 0;
    std::optional<qint64> sourceBytes; // none: the item had no data
};
QString batchItemLine(const BatchItemReport& report);
// "[BatchImport] done|cancelled: w written, f failed, s skipped, 1.2 s".
QString batchSummaryLine(const BatchImportSummary& summary, double seconds);

} // namespace korvel
