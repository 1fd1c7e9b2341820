#pragma once

#include "firmware/LanguagePackSource.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvel::fixtures {

// Language packs served from memory or local files, for tests and benchmarks. A download copies
// the archive into downloadFolder under a new name and reports progress 1.
class LocalLanguagePackSource final : public LanguagePackSource {
public:
    explicit LocalLanguagePackSource(QString downloadFolder);

    void addV1(const QString& fwVersion, const LanguagePackInfo& info, const QByteArray& zip);
    void addV2(const QString& fwVersion, const LanguagePackV2Info& info, const QByteArray& zip);
    // An archive already on disk (large packs): copied, never held in memory.
    void addV2File(const QString& fwVersion, const LanguagePackV2Info& info, const QString& zipPath);

    // Knobs: the next lookups or downloads fail with this error.
    std::optional<LanguagePackSourceError> lookupFailure;
    std::optional<LanguagePackSourceError> downloadFailure;

    // "languagePackV2 QRT4410 3.0.0", "downloadLanguagePackV2 7" ... in call order.
    QStringList requests;
    // The paths handed out by downloads.
    QStringList downloads;

    QCoro::Task<std::expected<LanguagePackInfo, LanguagePackSourceError>> languagePack(
        QString product, QString fwVersion) override;
    QCoro::Task<std::expected<LanguagePackV2Info, LanguagePackSourceError>> languagePackV2(
        QString product, QString fwVersion) override;
    QCoro::Task<std::expected<QString, LanguagePackSourceError>> downloadLanguagePack(
        qint64 id, Progress progress) override;
    QCoro::Task<std::expected<QString, LanguagePackSourceError>> downloadLanguagePackV2(
        qint64 id, qint64 listedSize, Progress progress) override;

private:
    struct Archive {
        QByteArray bytes;
        QString path;
    };
    QCoro::Task<std::expected<QString, LanguagePackSourceError>> download(qint64 id, Progress progress);

    QString m_downloadFolder;
    QMap<QString, LanguagePackInfo> m_v1;
    QMap<QString, LanguagePackV2Info> m_v2;
    QMap<qint64, Archive> m_archives;
    int m_downloadCount = 0;
};

} // namespace korvel::fixtures
