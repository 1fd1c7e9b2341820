/*
 * Serves language packs by forwarding each call to the firmware client and reducing its error to a
 * description. Both downloads carry the token given at construction, so one cancellation reaches
 * them all, while the lookups take no token. The version 2 download can also report the size of a
 * refused file.
 */
#include "firmware/FirmwareLanguagePackSource.h"

#include "firmware/FirmwareAPIClient.h"

namespace korvel {

namespace {

// Works for any error type with a description(), which lets request errors and download errors
// share it.
template <typename T, typename E> std::expected<T, LanguagePackSourceError> described(std::expected<T, E> result)
{
    if (!result)
        return std::unexpected(LanguagePackSourceError { result.error().description() });
    return std::move(*result);
}

} // namespace

FirmwareLanguagePackSource::FirmwareLanguagePackSource(FirmwareAPIClient& client, CancelToken token)
    : m_client(client)
    , m_token(std::move(token))
{
}

QCoro::Task<std::expected<LanguagePackInfo, LanguagePackSourceError>> FirmwareLanguagePackSource::languagePack(
    QString product, QString fwVersion)
{
    auto asking = m_client.languagePack(std::move(product), std::move(fwVersion));
    co_return described(co_await std::move(asking));
}

QCoro::Task<std::expected<LanguagePackV2Info, LanguagePackSourceError>> FirmwareLanguagePackSource::languagePackV2(
    QString product, QString fwVersion)
{
    auto asking = m_client.languagePackV2(std::move(product), std::move(fwVersion));
    co_return described(co_await std::move(asking));
}

QCoro::Task<std::expected<QString, LanguagePackSourceError>> FirmwareLanguagePackSource::downloadLanguagePack(
    qint64 id, Progress progress)
{
    auto downloading = m_client.downloadLanguagePack(id, std::move(progress), m_token);
    co_return described(co_await std::move(downloading));
}

QCoro::Task<std::expected<QString, LanguagePackSourceError>> FirmwareLanguagePackSource::downloadLanguagePackV2(
    qint64 id, qint64 listedSize, Progress progress)
{
    auto downloading = m_client.downloadLanguagePackV2(id, std::move(progress), m_token, listedSize);
    const auto downloaded = co_await std::move(downloading);
    // The size is passed on only when it exceeds the listing: listed 1000 and refused at 1500
    // reports 1500. A file within its listing but refused by the client's general limit gets the
    // plain description.
    if (!downloaded && listedSize > 0 && downloaded.error().refusedSize() > listedSize)
        co_return std::unexpected(
            LanguagePackSourceError { downloaded.error().description(), downloaded.error().refusedSize() });
    co_return described(downloaded);
}

} // namespace korvel
