#pragma once

#include "archive/UnzipArchive.h"
#include "update/AppUpdateError.h"
#include "update/ReleaseManifest.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>

namespace korvel {

// What a release archive must be to be installed over the running application.
struct ReleaseRules {
    QList<QByteArray> trustedKeys; // none: every release is refused
    QString runningVersion; // a release must be newer than this
    QString product = QStringLiteral("qrt4410");
    QString platform = QStringLiteral("linux");
    // The install layout: the executable and the resource folder beside it. A manifest lists
    // the executable and files inside the resource folder, nothing else.
    QString executableName = QStringLiteral("korvel");
    QString resourceFolderName = QStringLiteral("resources");
    UnzipLimits limits;
};

// Checks a downloaded release archive and unpacks its files into `extractionFolder` (which must
// exist and be empty). The manifest and its signature are read and checked before a single
// payload byte is written; then only the listed files are unpacked, each checked against the
// manifest: a regular file of the listed size and SHA-256, given the listed mode.
//   extractFailed: not a zip archive, an entry refused by the safe extractor, caps exceeded;
//   noApplicationFound: the manifest, or a file it lists, is not in the archive, or it lists no
//     executable;
//   signerMismatch: a missing, bad or untrusted signature, no trusted key, a file that is not the
//     listed one, or an entry the manifest does not list;
//   unusableManifest: a signed manifest that cannot be read as one (a path that is not plain, a
//     mode that is not permission bits ...) or lists a path outside the install layout;
//   otherProduct: signed for another product or platform;
//   notNewer: signed with a version that is not newer than the running one.
// Blocking.
std::expected<ReleaseManifest, AppUpdateError> unpackRelease(
    const QString& archivePath, const QString& extractionFolder, const ReleaseRules& rules);

// Whether the file at `path` (not followed when it is a link) is a regular file of `file`'s size
// and SHA-256; the text says what differs. Blocking.
std::expected<void, QString> checkReleaseFile(const QString& path, const ReleaseManifest::File& file);

} // namespace korvel
