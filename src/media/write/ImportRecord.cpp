/*
 * Converts the import history to compact JSON and back, and compares names by their composed
 * Unicode form. Encoding writes one object per record in list order; decoding parses the array and
 * passes each element through a strict reader that yields either a whole record or nothing. Both
 * directions share the key constants and the two time conversions, which must stay inverses of
 * each other for a record to survive a round trip.
 */
#include "media/write/ImportRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace korvel {

namespace {

// 2001-01-01 00:00:00 UTC in seconds since the Unix epoch.
constexpr qint64 referenceDateUnixSeconds = 978307200;

const QString keySourcePath = QStringLiteral("sourcePath");
const QString keySourceBookmark = QStringLiteral("sourceBookmark");
const QString keyDestinationName = QStringLiteral("destinationName");
const QString keyFolder = QStringLiteral("folder");
const QString keyImportedAt = QStringLiteral("importedAt");
const QString keyLocalOriginalPath = QStringLiteral("localOriginalPath");

// An optional field may be absent, but one that is present with the wrong type rejects the whole
// record. An explicit JSON null counts as present, so it rejects the record too.
std::optional<ImportRecord> recordFrom(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue sourcePath = o.value(keySourcePath);
    const QJsonValue destinationName = o.value(keyDestinationName);
    const QJsonValue folder = o.value(keyFolder);
    const QJsonValue importedAt = o.value(keyImportedAt);
    if (!sourcePath.isString() || !destinationName.isString() || !folder.isString() || !importedAt.isDouble())
        return std::nullopt;
    if (!std::isfinite(importedAt.toDouble()))
        return std::nullopt;

    ImportRecord r;
    r.sourcePath = sourcePath.toString();
    r.destinationName = destinationName.toString();
    r.folder = folder.toString();
    r.importedAt = ImportHistoryCodec::fromSecondsSinceReferenceDate(importedAt.toDouble());
    if (o.contains(keySourceBookmark)) {
        const QJsonValue bookmark = o.value(keySourceBookmark);
        if (!bookmark.isString())
            return std::nullopt;
        // Without the abort option, characters outside the Base64 alphabet would be skipped, and a
        // corrupted bookmark would pass as different bytes.
        auto bytes
            = QByteArray::fromBase64Encoding(bookmark.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            return std::nullopt;
        r.sourceBookmark = *bytes;
    }
    if (o.contains(keyLocalOriginalPath)) {
        const QJsonValue local = o.value(keyLocalOriginalPath);
        if (!local.isString())
            return std::nullopt;
        r.localOriginalPath = local.toString();
    }
    return r;
}

} // namespace

bool sameUnicodeText(const QString& a, const QString& b)
{
    // The plain comparison spares normalizing in the common case. Otherwise "é" as U+00E9 equals
    // "e" followed by U+0301, since both compose to U+00E9; case still matters.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool ImportRecord::belongsTo(const QString& name, const QString& folderName) const
{
    return sameUnicodeText(destinationName, name) && sameUnicodeText(folder, folderName);
}

double ImportHistoryCodec::secondsSinceReferenceDate(const QDateTime& time)
{
    // The subtraction is done in whole milliseconds and the division comes last: 978307201500 ms
    // since the Unix epoch gives 1500 ms, hence 1.5.
    return double(time.toMSecsSinceEpoch() - referenceDateUnixSeconds * 1000) / 1000.0;
}

QDateTime ImportHistoryCodec::fromSecondsSinceReferenceDate(double seconds)
{
    // Rounding comes first because the cast below truncates, and a product just under a whole
    // millisecond could lose one. 1.5 becomes 1500, then 978307201500.
    const double ms = std::round(seconds * 1000.0) + double(referenceDateUnixSeconds) * 1000.0;
    return QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC);
}

QByteArray ImportHistoryCodec::encode(const QList<ImportRecord>& records)
{
    QJsonArray array;
    for (const ImportRecord& r : records) {
        QJsonObject o;
        o.insert(keySourcePath, r.sourcePath);
        // Leaving the key out keeps a missing bookmark distinct from an empty one, which is
        // written as an empty string.
        if (r.sourceBookmark)
            o.insert(keySourceBookmark, QString::fromLatin1(r.sourceBookmark->toBase64()));
        o.insert(keyDestinationName, r.destinationName);
        o.insert(keyFolder, r.folder);
        o.insert(keyImportedAt, secondsSinceReferenceDate(r.importedAt));
        if (r.localOriginalPath)
            o.insert(keyLocalOriginalPath, *r.localOriginalPath);
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

ImportHistoryCodec::Decoded ImportHistoryCodec::decode(const QByteArray& bytes)
{
    Decoded decoded;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Empty input and a top-level object end here with no records; an empty array does not, and
    // counts as an undamaged, empty history.
    if (error.error != QJsonParseError::NoError || !doc.isArray()) {
        decoded.damaged = true;
        return decoded;
    }
    for (const QJsonValue& value : doc.array()) {
        if (auto record = recordFrom(value))
            decoded.records.append(std::move(*record));
        else
            ++decoded.skippedElements;
    }
    // Three elements of which one lacks its folder give two records, one skipped element and
    // damaged set.
    decoded.damaged = decoded.skippedElements > 0;
    return decoded;
}

} // namespace korvel
