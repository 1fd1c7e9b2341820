#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace korvel {

// One entry of the import history: the device file (folder, destinationName) and the file on the
// computer it was made from, with the store's own copy of that file while it is kept.
struct ImportRecord {
    QString sourcePath;
    std::optional<QByteArray> sourceBookmark;
    QString destinationName;
    QString folder;
    QDateTime importedAt;
    std::optional<QString> localOriginalPath;

    // Whether the record is the one of the device file folder/name. Names written on one system
    // and compared on another may differ only in their Unicode composition.
    bool belongsTo(const QString& name, const QString& folderName) const;

    friend bool operator==(const ImportRecord&, const ImportRecord&) = default;
};

// The history file: a compact JSON array of records, oldest first, "importedAt" in seconds since
// 2001-01-01 00:00:00 UTC, the bookmark in Base64, absent optional fields left out.
struct ImportHistoryCodec {
    struct Decoded {
        QList<ImportRecord> records;
        // The file held something that is not a history, or elements that were skipped: it must
        // be kept aside before it is written over.
        bool damaged = false;
        int skippedElements = 0;
    };

    static QByteArray encode(const QList<ImportRecord>& records);
    // Elements that lack a field or have a field of the wrong type are skipped, the others kept.
    static Decoded decode(const QByteArray& bytes);

    static double secondsSinceReferenceDate(const QDateTime& time);
    static QDateTime fromSecondsSinceReferenceDate(double seconds);
};

// Unicode text equality as the history uses it: canonically equivalent spellings are equal.
bool sameUnicodeText(const QString& a, const QString& b);

} // namespace korvel
