#include "update/ReleasePackage.h"

#include "core/Log.h"
#include "update/AppVersion.h"
#include "update/ReleaseSignature.h"

#include <QFile>
#include <QScopeGuard>
#include <QSet>

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace korvel {

namespace {

// A manifest of a few thousand files stays well below this.
constexpr qint64 maxManifestBytes = 4 << 20;

AppUpdateError refused(const QString& why)
{
    log::tagged("AppUpdate", QStringLiteral("release refused: %1").arg(why));
    return AppUpdateError::signerMismatch();
}

struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

bool inLayout(const QString& path, const ReleaseRules& rules)
{
    return path == rules.executableName || path.startsWith(rules.resourceFolderName + u'/');
}

} // namespace

std::expected<void, QString> checkReleaseFile(const QString& path, const ReleaseManifest::File& file)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(QString::fromLocal8Bit(std::strerror(errno)));
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::unexpected(QStringLiteral("not a regular file"));
    if (info.st_size != file.size)
        return std::unexpected(QStringLiteral("%1 bytes, %2 listed").arg(info.st_size).arg(file.size));

    std::unique_ptr<EVP_MD_CTX, DigestFree> digest(EVP_MD_CTX_new());
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1)
        return std::unexpected(QStringLiteral("no SHA-256"));
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), static_cast<size_t>(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::unexpected(QString::fromLocal8Bit(std::strerror(errno)));
        if (got == 0)
            break;
        total += got;
        EVP_DigestUpdate(digest.get(), buffer.constData(), static_cast<size_t>(got));
    }
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(digest.get(), sum, &length);
    // The size is read again: a file that grew or shrank while it was read is not the listed one.
    if (total != file.size)
        return std::unexpected(QStringLiteral("%1 bytes, %2 listed").arg(total).arg(file.size));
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
    if (rules.trustedKeys.isEmpty())
        return std::unexpected(refused(QStringLiteral("no trusted release key is configured")));
    if (!listing->contents.contains(signatureName))
        return std::unexpected(refused(QStringLiteral("the manifest is not signed")));
    if (!verifyReleaseSignature(manifestBytes, listing->contents.value(signatureName), rules.trustedKeys))
        return std::unexpected(refused(QStringLiteral("the signature is not valid for any trusted key")));

    auto manifest = ReleaseManifest::decode(manifestBytes);
    if (!manifest)
        return std::unexpected(refused(QStringLiteral("manifest unusable: %1").arg(manifest.error())));
    if (manifest->product != rules.product || manifest->platform != rules.platform)
        return std::unexpected(refused(QStringLiteral("made for %1 on %2")
                                           .arg(log::outside(manifest->product), log::outside(manifest->platform))));
    if (!isReleaseVersion(manifest->version))
        return std::unexpected(
            refused(QStringLiteral("version %1 is not a release number").arg(log::outside(manifest->version))));
    if (!isVersionNewer(manifest->version, rules.runningVersion))
        return std::unexpected(refused(QStringLiteral("version %1 is not newer than %2")
                                           .arg(log::outside(manifest->version), rules.runningVersion)));

    QSet<QString> listed;
    for (const ReleaseManifest::File& file : manifest->files) {
        if (!inLayout(file.path, rules))
            return std::unexpected(
                refused(QStringLiteral("lists %1 outside the install layout").arg(log::outside(file.path))));
        listed.insert(file.path);
    }
    for (const QString& name : listing->files) {
        if (name != manifestName && name != signatureName && !listed.contains(name))
            return std::unexpected(refused(QStringLiteral("holds the unlisted %1").arg(log::outside(name))));
    }
    if (!manifest->find(rules.executableName))
        return std::unexpected(AppUpdateError::noApplicationFound());
    for (const ReleaseManifest::File& file : manifest->files) {
        if (!listing->files.contains(file.path)) {
            log::tagged("AppUpdate", QStringLiteral("release lacks the listed %1").arg(log::outside(file.path)));
            return std::unexpected(AppUpdateError::noApplicationFound());
        }
    }

    auto select = [&listed](const QString& name) { return listed.contains(name); };
    if (const auto unpacked = unzipArchive(archivePath, extractionFolder, rules.limits, select); !unpacked) {
        log::tagged("AppUpdate", QStringLiteral("release not unpacked: %1").arg(unpacked.error().description()));
        return std::unexpected(AppUpdateError::extractFailed());
    }
    for (const ReleaseManifest::File& file : manifest->files) {
        const QString path = extractionFolder + u'/' + file.path;
        if (const auto checked = checkReleaseFile(path, file); !checked)
            return std::unexpected(refused(QStringLiteral("%1: %2").arg(log::outside(file.path), checked.error())));
        if (::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(file.installedMode())) != 0)
            return std::unexpected(AppUpdateError::system(QString::fromLocal8Bit(std::strerror(errno))));
    }
    return std::move(*manifest);
}

} // namespace korvel
