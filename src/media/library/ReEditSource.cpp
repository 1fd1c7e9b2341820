/*
 * Finds the import record of a device file and tries its possible sources in turn, falling back to
 * the device file instead of reporting an error. startAccessing() is called only for the user's
 * original, never for the kept copy.
 */
#include "media/library/ReEditSource.h"

#include "media/write/ImportHistoryStore.h"

#include <QFileInfo>

namespace korvel {

ReEditSource ReEditSource::choose(const QList<ImportRecord>& records, const QUrl& deviceFile, const QString& folder,
    const std::function<bool(const QString&)>& startAccessing)
{
    const ReEditSource itself { deviceFile, false, false, {}, std::nullopt };
    const QString name = QFileInfo(deviceFile.path()).fileName();
    const ImportRecord* record = nullptr;
    for (auto it = records.crbegin(); it != records.crend(); ++it) {
        if (it->belongsTo(name, folder)) {
            record = &*it;
            break;
        }
    }
    if (!record)
        return itself;
    // The recorded path alone is not enough, since the copy may have been pruned; the disk
    // decides.
    if (record->localOriginalPath && QFileInfo(*record->localOriginalPath).isFile())
        return { QUrl::fromLocalFile(*record->localOriginalPath), false, true, record->sourcePath,
            record->sourceBookmark };
    const std::optional<QUrl> original = ImportHistoryStore::originalURL(*record);
    if (!original)
        return itself;
    // Refused access falls back to the device file, with accessed left false.
    if (!startAccessing(original->toLocalFile()))
        return itself;
    return { *original, true, false, {}, std::nullopt };
}

} // namespace korvel
