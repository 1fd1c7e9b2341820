/*
 * Answers language pack lookups and downloads from tables filled beforehand. The add methods store
 * a description by firmware version and its archive by pack id, so a caller looks up a version,
 * takes the id from the answer and downloads by it. Both formats share the same lookup and
 * download code, and each request is logged before its outcome is known, so failed ones appear in
 * requests too.
 */
#include "firmware/testing/LocalLanguagePackSource.h"

#include "core/Blocking.h"

#include <QDir>
#include <QFile>

namespace korvel::fixtures {

namespace {

// A lookup: the failure knob first, then the packs added for the version.
template <typename Info>
std::expected<Info, LanguagePackSourceError> lookUp(
    const std::optional<LanguagePackSourceError>& failure, const QMap<QString, Info>& packs, const QString& fwVersion)
{
    // The error is copied, not consumed, so lookups keep failing until the knob is reset.
    if (failure)
        return std::unexpected(*failure);
    if (!packs.contains(fwVersion))
        return std::unexpected(LanguagePackSourceError { QStringLiteral("Failed to fetch language pack (404).") });
    return packs.value(fwVersion);
}

} // namespace

LocalLanguagePackSource::LocalLanguagePackSource(QString downloadFolder)
    : m_downloadFolder(std::move(downloadFolder))
{
}

void LocalLanguagePackSource::addV1(const QString& fwVersion, const LanguagePackInfo& info, const QByteArray& zip)
{
    m_v1[fwVersion] = info;
    // Both formats share m_archives, so their ids have to differ: adding a pack under an id
    // already in use replaces that archive, while the earlier description stays.
    m_archives[info.id] = { zip, {} };
}

void LocalLanguagePackSource::addV2(const QString& fwVersion, const LanguagePackV2Info& info, const QByteArray& zip)
{
    m_v2[fwVersion] = info;
    m_archives[info.id] = { zip, {} };
}

void LocalLanguagePackSource::addV2File(
    const QString& fwVersion, const LanguagePackV2Info& info, const QString& zipPath)
{
    m_v2[fwVersion] = info;
    // A non-empty path is what makes download copy from disk instead of writing bytes.
    m_archives[info.id] = { {}, zipPath };
}

QCoro::Task<std::expected<LanguagePackInfo, LanguagePackSourceError>> LocalLanguagePackSource::languagePack(
    QString product, QString fwVersion)
{
    requests << QStringLiteral("languagePack %1 %2").arg(product, fwVersion);
    co_return lookUp(lookupFailure, m_v1, fwVersion);
}

QCoro::Task<std::expected<LanguagePackV2Info, LanguagePackSourceError>> LocalLanguagePackSource::languagePackV2(
    QString product, QString fwVersion)
{
    requests << QStringLiteral("languagePackV2 %1 %2").arg(product, fwVersion);
    co_return lookUp(lookupFailure, m_v2, fwVersion);
}

QCoro::Task<std::expected<QString, LanguagePackSourceError>> LocalLanguagePackSource::downloadLanguagePack(
    qint64 id, Progress progress)
{
    requests << QStringLiteral("downloadLanguagePack %1").arg(id);
    co_return co_await download(id, std::move(progress));
}

// The listed size is ignored here; the archive's real size is not compared with it.
QCoro::Task<std::expected<QString, LanguagePackSourceError>> LocalLanguagePackSource::downloadLanguagePackV2(
    qint64 id, qint64, Progress progress)
{
    requests << QStringLiteral("downloadLanguagePackV2 %1").arg(id);
    co_return co_await download(id, std::move(progress));
}

QCoro::Task<std::expected<QString, LanguagePackSourceError>> LocalLanguagePackSource::download(
    qint64 id, Progress progress)
{
    if (downloadFailure)
        co_return std::unexpected(*downloadFailure);
    if (!m_archives.contains(id))
        co_return std::unexpected(LanguagePackSourceError { QStringLiteral("Invalid server response.") });
    // A copy, so that the work passed to runBlocking uses no member of this object.
    const Archive archive = m_archives.value(id);
    // The counter gives each download its own file: pack 7 fetched twice in a row gives
    // pack-7-1.zip and pack-7-2.zip.
    const QString target
        = QDir(m_downloadFolder).filePath(QStringLiteral("pack-%1-%2.zip").arg(id).arg(++m_downloadCount));
    auto copy = [archive, target] {
        QDir().mkpath(target.section(QLatin1Char('/'), 0, -2));
        // QFile::copy doesn't overwrite, so a file left by an earlier source, whose counter also
        // began at 0, has to go first.
        QFile::remove(target);
        if (!archive.path.isEmpty())
            return QFile::copy(archive.path, target);
        QFile out(target);
        return out.open(QIODevice::WriteOnly) && out.write(archive.bytes) == archive.bytes.size();
    };
    const bool copied = co_await runBlocking(std::move(copy));
    if (!copied)
        co_return std::unexpected(LanguagePackSourceError { QStringLiteral("Could not write %1.").arg(target) });
    if (progress)
        progress(1.0);
    downloads << target;
    co_return target;
}

} // namespace korvel::fixtures
