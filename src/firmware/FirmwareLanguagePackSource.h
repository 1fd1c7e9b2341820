#pragma once

#include "core/Cancellation.h"
#include "firmware/LanguagePackSource.h"

namespace korvel {

class FirmwareAPIClient;

// Language packs from the maker's firmware service: the lookups and downloads of
// FirmwareAPIClient, their failures passed on by their descriptions. Archives land in the
// client's download folder inside the private work folder.
class FirmwareLanguagePackSource final : public LanguagePackSource {
public:
    // A cancelled token ends a running archive download at once (the firmware update's HID drop).
    explicit FirmwareLanguagePackSource(FirmwareAPIClient& client, CancelToken token = {});

    QCoro::Task<std::expected<LanguagePackInfo, LanguagePackSourceError>> languagePack(
        QString product, QString fwVersion) override;
    QCoro::Task<std::expected<LanguagePackV2Info, LanguagePackSourceError>> languagePackV2(
        QString product, QString fwVersion) override;
    QCoro::Task<std::expected<QString, LanguagePackSourceError>> downloadLanguagePack(
        qint64 id, Progress progress) override;
    QCoro::Task<std::expected<QString, LanguagePackSourceError>> downloadLanguagePackV2(
        qint64 id, qint64 listedSize, Progress progress) override;

private:
    FirmwareAPIClient& m_client;
    CancelToken m_token;
};

} // namespace korvel
