/*
 * Decides whether a downloaded release archive may be installed and unpacks it if so.
 * unpackRelease first reads the archive's listing, with the manifest and signature held in memory,
 * then checks signature, product, version and file lists, and extracts last. Each extracted file
 * is then hashed by checkReleaseFile, so the signed digests vouch for the bytes on disk and not
 * just for the archive's listing. The order of the checks also decides which error is returned
 * when several apply.
 */
#include "update/ReleasePackage.h"

#include "core/Files.h"
#include "core/Log.h"
#include "update/AppVersion.h"
#include "update/ReleaseSignature.h"

#include <QSet>

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace korvel {

namespace {

// A manifest of a few thousand files stays well below this.
constexpr qint64 maxManifestBytes = 4 << 20;

// Logs why a release is refused and gives the error the user sees: by default that the release
// is not signed as this application is, which covers every fault of the signature and of the
// files it covers.
AppUpdateError refused(const QString& why, AppUpdateError error = AppUpdateError::signerMismatch())
{
    // The reason goes to the log only; the caller gets just the error.
    log::tagged("AppUpdate", QStringLiteral("release refused: %1").arg(why));
    return error;
}

// Lets unique_ptr free the digest context on each return path of checkReleaseFile.
struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// The slash is part of the prefix, so with the default rules "resources/a" matches but "resources"
// and "resources-old/a" do not. A prefix test is enough because decode has already refused ".."
// parts.
bool inLayout(const QString& path, const ReleaseRules& rules)
{
    return path == rules.executableName || path.startsWith(rules.resourceFolderName + u'/');
}

} // namespace

std::expected<void, QString> checkReleaseFile(const QString& path, const ReleaseManifest::File& file)
{
    // Kind, size and content are all read through this one descriptor, so they describe the same
    // file even if the path is replaced meanwhile.
    const auto opened = files::open(path, { .links = files::Links::refuse });
    if (!opened)
        return std::unexpected(QString::fromLocal8Bit(std::strerror(opened.error().value())));
    const int fd = opened->get();
    const auto info = files::status(fd);
    if (!info || info->kind != files::Kind::regular)
        return std::unexpected(QStringLiteral("not a regular file"));
    // A wrong size is found here before any byte is hashed.
    if (info->size != file.size)
        return std::unexpected(QStringLiteral("%1 bytes, %2 listed").arg(info->size).arg(file.size));

    std::unique_ptr<EVP_MD_CTX, DigestFree> digest(EVP_MD_CTX_new());
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1)
        return std::unexpected(QStringLiteral("no SHA-256"));
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    // A read of 0 bytes marks the end of the file. A read may bring less than the buffer holds, so
    // only the bytes it returned are counted and hashed.
    for (;;) {
        const auto got = files::read(fd, buffer.data(), static_cast<std::size_t>(buffer.size()));
        if (!got)
            return std::unexpected(QString::fromLocal8Bit(std::strerror(got.error().value())));
        if (*got == 0)
            break;
        total += static_cast<qint64>(*got);
        EVP_DigestUpdate(digest.get(), buffer.constData(), *got);
    }
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(digest.get(), sum, &length);
    // The size is read again: a file that grew or shrank while it was read is not the listed one.
    if (total != file.size)
        return std::unexpected(QStringLiteral("%1 bytes, %2 listed").arg(total).arg(file.size));
    // Both sides are raw bytes, not hex text; decode has made sure that a listed digest has 32 of
    // them.
    if (QByteArray(reinterpret_cast<const char*>(sum), static_cast<qsizetype>(length)) != file.sha256)
        return std::unexpected(QStringLiteral("SHA-256 differs"));
    return {};
}

std::expected<ReleaseManifest, AppUpdateError> unpackRelease(
    const QString& archivePath, const QString& extractionFolder, const ReleaseRules& rules)
{
    const QString manifestName = QLatin1StringView(ReleaseManifest::fileName);
    const QString signatureName = QLatin1StringView(ReleaseManifest::signatureFileName);
    const auto listing = readZipListing(archivePath, { manifestName, signatureName }, maxManifestBytes, rules.limits);
    if (!listing) {
        log::tagged("AppUpdate", QStringLiteral("release archive refused: %1").arg(listing.error().description()));
        return std::unexpected(AppUpdateError::extractFailed());
    }
    if (!listing->contents.contains(manifestName))
        return std::unexpected(AppUpdateError::noApplicationFound());

    // Nothing the manifest says counts before its signature has been checked.
    const QByteArray manifestBytes = listing->contents.value(manifestName);
    // Verification would fail without keys anyway; the separate test makes the log name the
    // missing configuration instead of a bad signature.
    if (rules.trustedKeys.isEmpty())
        return std::unexpected(refused(QStringLiteral("no trusted release key is configured")));
    if (!listing->contents.contains(signatureName))
        return std::unexpected(refused(QStringLiteral("the manifest is not signed")));
    // The bytes verified here are the very ones decoded next, so what is acted on is what was
    // signed.
    if (!verifyReleaseSignature(manifestBytes, listing->contents.value(signatureName), rules.trustedKeys))
        return std::unexpected(refused(QStringLiteral("the signature is not valid for any trusted key")));

    auto manifest = ReleaseManifest::decode(manifestBytes);
    // From here on the release is signed by a trusted key: what refuses it is said as it is.
    if (!manifest)
        return std::unexpected(
            refused(QStringLiteral("manifest unusable: %1").arg(manifest.error()), AppUpdateError::unusableManifest()));
    // Tested before the version, so a release made for something else is reported as that even
    // when its version is also too old.
    if (manifest->product != rules.product || manifest->platform != rules.platform)
        return std::unexpected(refused(
            QStringLiteral("made for %1 on %2").arg(log::outside(manifest->product), log::outside(manifest->platform)),
            AppUpdateError::otherProduct()));
    // A version that is no release number is never newer.
    if (!isReleaseVersion(manifest->version))
        return std::unexpected(
            refused(QStringLiteral("version %1 is not a release number").arg(log::outside(manifest->version)),
                AppUpdateError::notNewer(manifest->version, rules.runningVersion)));
    // An equal version is refused too: 1.10.0 does not replace 1.10. The test above adds only a
    // clearer log text, as isVersionNewer also rejects such a candidate.
    if (!isVersionNewer(manifest->version, rules.runningVersion))
        return std::unexpected(refused(QStringLiteral("version %1 is not newer than %2")
                                           .arg(log::outside(manifest->version), rules.runningVersion),
            AppUpdateError::notNewer(manifest->version, rules.runningVersion)));

    // The lists are compared both ways: an archive entry must be listed, and a listed file must be
    // in the archive. The set serves the first comparison and the selection during extraction.
    QSet<QString> listed;
    for (const ReleaseManifest::File& file : manifest->files) {
        if (!inLayout(file.path, rules))
            return std::unexpected(
                refused(QStringLiteral("lists %1 outside the install layout").arg(log::outside(file.path)),
                    AppUpdateError::unusableManifest()));
        listed.insert(file.path);
    }
    // The manifest and its signature describe the release without being part of what it installs,
    // so they may go unlisted.
    for (const QString& name : listing->files) {
        if (name != manifestName && name != signatureName && !listed.contains(name))
            return std::unexpected(refused(QStringLiteral("holds the unlisted %1").arg(log::outside(name))));
    }
    // A manifest listing only resource files passes the layout test, so the executable needs a
    // test of its own.
    if (!manifest->find(rules.executableName))
        return std::unexpected(AppUpdateError::noApplicationFound());
    for (const ReleaseManifest::File& file : manifest->files) {
        if (!listing->files.contains(file.path)) {
            log::tagged("AppUpdate", QStringLiteral("release lacks the listed %1").arg(log::outside(file.path)));
            return std::unexpected(AppUpdateError::noApplicationFound());
        }
    }

    // The lambda holds listed by reference, so the set must outlive the extraction.
    auto select = [&listed](const QString& name) { return listed.contains(name); };
    if (const auto unpacked = unzipArchive(archivePath, extractionFolder, rules.limits, select); !unpacked) {
        log::tagged("AppUpdate", QStringLiteral("release not unpacked: %1").arg(unpacked.error().description()));
        return std::unexpected(AppUpdateError::extractFailed());
    }
    // A failure here leaves the files already extracted in the folder; nothing in this function
    // removes them.
    for (const ReleaseManifest::File& file : manifest->files) {
        const QString path = extractionFolder + u'/' + file.path;
        if (const auto checked = checkReleaseFile(path, file); !checked)
            return std::unexpected(refused(QStringLiteral("%1: %2").arg(log::outside(file.path), checked.error())));
        // Set only after the content has matched: a listed mode such as 0111 would take away the
        // read access that the check needs. A listed 0775 is installed as 0755.
        if (const auto error = files::setPermissions(path, file.installedMode()))
            return std::unexpected(AppUpdateError::system(QString::fromLocal8Bit(std::strerror(error.value()))));
    }
    // Moves the manifest out of an expected whose error type, QString, differs from this
    // function's.
    return std::move(*manifest);
}

} // namespace korvel
