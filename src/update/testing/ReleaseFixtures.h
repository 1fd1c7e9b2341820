#pragma once

#include "firmware/testing/ZipBuilder.h"
#include "update/ReleaseManifest.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace korvel::fixtures {

// An Ed25519 key pair that signs releases as the maker would.
struct ReleaseSigningKey {
    QByteArray privateKey; // 32 raw bytes
    QByteArray publicKey; // 32 raw bytes

    static ReleaseSigningKey generate();
    // A private key in PEM form (as `openssl genpkey -algorithm ed25519` writes it).
    static std::optional<ReleaseSigningKey> fromPemFile(const QString& path);

    QByteArray sign(const QByteArray& message) const;
    QString publicKeyBase64() const { return QString::fromLatin1(publicKey.toBase64()); }
};

struct ReleaseFile {
    QString path;
    QByteArray data;
    int mode = 0644;
};

// The manifest that lists `files` as they are.
ReleaseManifest releaseManifest(const QString& version, const QList<ReleaseFile>& files);

// A release archive: the manifest bytes, their signature when there is one, then the files.
// Tests add hostile or unlisted entries to the builder before they write it.
ZipBuilder releaseZip(
    const QByteArray& manifest, const std::optional<QByteArray>& signature, const QList<ReleaseFile>& files);

// The signed release of every file below `folder` (paths relative to it, modes as they are).
std::optional<QByteArray> releaseArchiveOfFolder(
    const QString& folder, const QString& version, const ReleaseSigningKey& key);

} // namespace korvel::fixtures
