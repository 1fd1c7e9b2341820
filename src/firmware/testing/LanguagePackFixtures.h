#pragma once

#include "firmware/FirmwareHeaderKey.h"
#include "firmware/LanguagePackInfo.h"
#include "firmware/testing/FirmwareFixtures.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace korvel::fixtures {

// Language packs of both formats as the firmware service hands them out.

struct PackFile {
    QString path; // inside the archive
    QByteArray data;
};

// A version 1 .bin language file: the firmware container with any version text.
QByteArray languageFile(const QByteArray& body, const FirmwareHeaderKey& key = testHeaderKey());

// The archive of these files (folders are implied by the paths).
QByteArray packArchive(const QList<PackFile>& files);

// The service's description of a version 1 pack: each listed name with the byte sum of the file
// of that name among files (a name not among them gets "0").
LanguagePackInfo v1Info(qint64 id, const QString& fwVersion, const QList<PackFile>& files, const QStringList& listed);

// The service's description of a version 2 archive: its size and SHA-256.
LanguagePackV2Info v2Info(qint64 id, const QString& packVersion, const QByteArray& zip);

// A large version 2 pack written to zipPath: nested folders and files of 4 KB to 8 MB of
// pseudo-random bytes, about totalBytes in all. The same seed gives the same pack.
struct LargePack {
    LanguagePackV2Info info;
    int fileCount = 0;
    qint64 unpackedBytes = 0;
};
std::optional<LargePack> writeLargeV2Pack(const QString& zipPath, qint64 totalBytes, quint32 seed = 1);

// SHA-256 of a file, read in chunks.
std::optional<QString> fileSha256(const QString& path);

} // namespace korvel::fixtures
