#pragma once

#include "media/write/ImportRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace korvel {

// Which file a device file is cropped again from: the kept copy of its source while there is one,
// else the source itself when it can still be found and read, else the device file.
struct ReEditSource {
    QUrl source;
    // Access to the source was started for the job (a source outside the application's folders).
    bool accessed = false;
    // The source is the import history's own copy: the new record must go on naming the user's
    // original, not the copy, or a later re-edit would lose it once the copy is pruned.
    bool isKeptCopy = false;
    QString recordSourcePath;
    std::optional<QByteArray> recordSourceBookmark;

    // `records` oldest first; the last one of the device file wins.
    static ReEditSource choose(const QList<ImportRecord>& records, const QUrl& deviceFile, const QString& folder,
        const std::function<bool(const QString&)>& startAccessing);
};

} // namespace korvel
