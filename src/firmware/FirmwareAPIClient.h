#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "firmware/FirmwareInfo.h"
#include "firmware/LanguagePackInfo.h"
#include "firmware/MetadataInfo.h"
#include "net/DownloadError.h"
#include "net/RequestError.h"

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <expected>
#include <functional>
#include <optional>

namespace korvel {

class FileDownloader;
class PrivateWorkFolder;
class ServerConnection;
class SessionTokenSource;

// The client of the maker's firmware service: the latest firmware for the device, the language
// packs of a firmware version (both formats), the current recovery data, whether the server can be
// reached, and the downloads of the files these name. It keeps nothing between calls. Requests
// follow the server conventions (base address, "X-App-Version", "X-App-Platform", the session
// token when one is stored, "AppUpgradeRequired" on 426); the answers are judged by the service's
// own rules and logged with the "[FirmwareAPI] " tag.
//
// Downloads land in a folder of this run inside the private work folder, under fixed names per
// file, and belong to the caller afterwards.
class FirmwareAPIClient {
public:
    static constexpr const char* deviceType = "QRT4410";
    // The longest wait for the next sign of an answer.
    static constexpr Nanos lookupIdleLimit = std::chrono::seconds(20);
    static constexpr Nanos reachabilityLimit = std::chrono::seconds(10);

    // A fraction from 0 to 1, called on the download thread; callers move it to the GUI thread.
    using Progress = std::function<void(double)>;
    template <typename T> using Result = QCoro::Task<std::expected<T, RequestError>>;
    using Download = QCoro::Task<std::expected<QString, DownloadError>>;

    // downloader's limits are the downloads' (HEAD probe under lookupIdleLimit, 30 s per attempt).
    FirmwareAPIClient(ServerConnection& server, SessionTokenSource& tokens, FileDownloader& downloader,
        PrivateWorkFolder& workFolder);

    // A GET of url with the conventions' headers; "Authorization" only while a token is stored.
    QCoro::Task<QNetworkRequest> makeStandardRequest(QUrl url);

    // True for any HTTP answer within 10 s, whatever its status; never fails.
    QCoro::Task<bool> isServerReachable();

    // "current_version" is sent only when given and not empty.
    Result<FirmwareInfo> latestFirmware(std::optional<QString> currentVersion);
    Result<LanguagePackInfo> languagePack(QString product, QString fwVersion);
    Result<LanguagePackV2Info> languagePackV2(QString product, QString fwVersion);
    Result<MetadataInfo> latestMetadata();

    // Each returns the path of the downloaded file.
    Download downloadFirmware(qint64 id, Progress progress = {}, CancelToken token = {});
    Download downloadLanguagePack(qint64 id, Progress progress = {}, CancelToken token = {});
    // No more than listedSize bytes, the size the pack's lookup gave, when it gave one (more than 0).
    Download downloadLanguagePackV2(qint64 id, Progress progress = {}, CancelToken token = {}, qint64 listedSize = 0);
    Download downloadMetadata(qint64 id, Progress progress = {}, CancelToken token = {});

    // The largest file of each kind that a download takes, with a wide margin over any real one: an
    // answer past it is no file of that kind, and stops before it fills the disk.
    static constexpr qint64 maxFirmwareBytes = qint64(256) << 20;
    static constexpr qint64 maxLanguagePackBytes = qint64(1) << 30;
    static constexpr qint64 maxRecoveryDataBytes = qint64(1) << 30;

    // The folder, inside the run's work folder, that downloads go to.
    static constexpr const char* downloadFolder = "firmware";

private:
    enum class Operation { latestFirmware, languagePack, languagePackV2, latestMetadata };

    template <typename T>
    Result<T> lookup(Operation operation, std::expected<QUrl, APIError> url, T (*read)(const class JSONRecord&));
    Download downloadFile(QString path, QString fileName, qint64 maxBytes, Progress progress, CancelToken token);
    std::expected<QUrl, APIError> addressWithQuery(
        const QString& path, const QList<std::pair<QString, QString>>& items) const;

    ServerConnection& m_server;
    SessionTokenSource& m_tokens;
    FileDownloader& m_downloader;
    PrivateWorkFolder& m_workFolder;
};

} // namespace korvel
