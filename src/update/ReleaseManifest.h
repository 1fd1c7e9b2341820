#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>

namespace korvel {

// The signed description of a release archive: which product and platform it is for, its version,
// and every file it installs with the size, SHA-256 and mode that file must have. Its exact bytes
// are what the detached signature covers, so it is read from those bytes and never re-encoded
// before the check.
struct ReleaseManifest {
    struct File {
        QString path; // relative to the install folder, "/"-separated, plain names only
        qint64 size = 0;
        QByteArray sha256; // 32 raw bytes
        int mode = 0644; // permission bits only, as listed

        // What the file is given when it is installed: the listed mode without write access for
        // the group and others, and never more than rwxr-xr-x, whatever the manifest asks for.
        int installedMode() const { return mode & ~0022 & 0755; }

        friend bool operator==(const File&, const File&) = default;
    };

    QString product;
    QString platform;
    QString version;
    QList<File> files;

    // The archive's own names for the manifest and its signature.
    static constexpr const char* fileName = "update-manifest.json";
    static constexpr const char* signatureFileName = "update-manifest.json.sig";

    // Reads a manifest; the text says what is wrong with one that cannot be used. A path that is
    // not a plain relative name, a repeated path, a size below 0, a digest of the wrong length or
    // a mode that is not three or four octal digits of permission bits make the whole manifest
    // unusable.
    static std::expected<ReleaseManifest, QString> decode(const QByteArray& json);
    QByteArray encode() const;

    const File* find(const QString& path) const;

    friend bool operator==(const ReleaseManifest&, const ReleaseManifest&) = default;
};

} // namespace korvel
