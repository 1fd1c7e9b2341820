/*
 * Turns calls for firmware, language packs and recovery data into GET requests, and the answers
 * into typed records or files on disk. The lookups build an address and pass it with a record
 * reader to lookup(), which sends, logs, judges the status and decodes. The downloads pass a path,
 * a file name and a size limit to downloadFile(), which hands them to the downloader and returns
 * the file's path. Both routes build the request in makeStandardRequest(), so the token source is
 * asked anew for each one. An address that cannot be built is returned as an error before anything
 * is sent.
 */
#include "firmware/FirmwareAPIClient.h"

#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "net/AppNotifications.h"
#include "net/FileDownloader.h"
#include "net/JSONRecord.h"
#include "net/RedirectPolicy.h"
#include "net/ServerConnection.h"
#include "net/ServerMessage.h"
#include "net/SessionTokenSource.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace korvel {

namespace {

void logFirmwareAPI(const QString& text)
{
    log::tagged("FirmwareAPI", text);
}

// A reader has no way to report a bad field itself. lookup() asks the record for its failure()
// after the read and drops the value if there is one, so a reader's result must not be used before
// that check.
FirmwareInfo readFirmwareInfo(const JSONRecord& r)
{
    return {
        .id = r.integer(QStringLiteral("id")),
        .version = r.string(QStringLiteral("version")),
        .filename = r.optionalString(QStringLiteral("filename")),
        .description = r.optionalString(QStringLiteral("description")),
        .checksum = r.optionalString(QStringLiteral("checksum")),
    };
}

// The entries of "files" are child records read in the loop, while lookup() asks only the outer
// record for a failure. An empty list simply leaves files empty.
LanguagePackInfo readLanguagePackInfo(const JSONRecord& r)
{
    LanguagePackInfo info {
        .id = r.integer(QStringLiteral("id")),
        .product = r.string(QStringLiteral("product")),
        .fwVersion = r.string(QStringLiteral("fw_version")),
        .files = {},
    };
    for (const JSONRecord& file : r.records(QStringLiteral("files"))) {
        info.files.append({
            .id = file.integer(QStringLiteral("id")),
            .languageCode = file.string(QStringLiteral("language_code")),
            .filename = file.string(QStringLiteral("filename")),
            .checksum = file.string(QStringLiteral("checksum")),
        });
    }
    return info;
}

LanguagePackV2Info readLanguagePackV2Info(const JSONRecord& r)
{
    return {
        .id = r.integer(QStringLiteral("id")),
        .product = r.string(QStringLiteral("product")),
        .packVersion = r.string(QStringLiteral("pack_version")),
        .size = r.integer(QStringLiteral("size")),
        .sha256 = r.string(QStringLiteral("sha256")),
    };
}

MetadataInfo readMetadataInfo(const JSONRecord& r)
{
    return {
        .id = r.integer(QStringLiteral("id")),
        .deviceType = r.string(QStringLiteral("device_type")),
        .version = r.string(QStringLiteral("version")),
        .description = r.optionalString(QStringLiteral("description")),
        .filename = r.string(QStringLiteral("filename")),
        .createdAt = r.string(QStringLiteral("created_at")),
    };
}

} // namespace

FirmwareAPIClient::FirmwareAPIClient(
    ServerConnection& server, SessionTokenSource& tokens, FileDownloader& downloader, PrivateWorkFolder& workFolder)
    : m_server(server)
    , m_tokens(tokens)
    , m_downloader(downloader)
    , m_workFolder(workFolder)
{
}

// url is taken by value because the coroutine can suspend before using it; a reference to a
// caller's temporary could dangle by then. With no stored token, the empty optional is passed on
// as it is.
QCoro::Task<QNetworkRequest> FirmwareAPIClient::makeStandardRequest(QUrl url)
{
    auto reading = m_tokens.currentToken();
    const std::optional<QString> token = co_await std::move(reading);
    co_return ServerConnection::request(url, token);
}

// The pairs device_type=QRT4410 and current_version=1.2+3 give
// "?device_type=QRT4410&current_version=1.2%2B3". The "?" is added even for an empty list, so
// callers pass at least one pair.
std::expected<QUrl, APIError> FirmwareAPIClient::addressWithQuery(
    const QString& path, const QList<std::pair<QString, QString>>& items) const
{
    // Every value is percent-encoded but for the unreserved characters, so a "+" or "&" in a value
    // arrives as written.
    QByteArray query;
    for (const auto& [name, value] : items) {
        if (!query.isEmpty())
            query.append('&');
        query.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    }
    // Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing, whatever script
    // the values were in.
    return m_server.address(path + QLatin1Char('?') + QString::fromLatin1(query));
}

// Borrows the recovery data address as its probe. The status is not looked at: error statuses come
// back from send() as answers, which is why lookup() has to check for them, so a 404 or 500 counts
// as reachable here.
QCoro::Task<bool> FirmwareAPIClient::isServerReachable()
{
    const auto url = m_server.address(QStringLiteral("/api/metadata/latest/?device_type=QRT4410"));
    if (!url)
        co_return false;
    auto building = makeStandardRequest(*url);
    const QNetworkRequest request = co_await std::move(building);
    // The upgrade notice is switched off for this request, so a 426 answer to a mere probe still
    // means "reachable" and does not prompt the user.
    SendOptions options {
        .timeout = reachabilityLimit, .kind = SendOptions::Timeout::idle, .postUpgradeRequired = false
    };
    auto sending = m_server.send(request, QByteArrayLiteral("GET"), {}, options);
    const auto answer = co_await std::move(sending);
    if (answer)
        co_return true;
    // Only transport failures leave a line in the log; another kind of error gives false silently.
    if (const TransportError* failure = answer.error().transport())
        logFirmwareAPI(QStringLiteral("server not reachable: ") + failure->description());
    co_return false;
}

// The shared course of the four lookups; T and its reader vary with the record, operation with the
// log lines and error texts. url comes as an expected so that the public lookups can be plain
// functions: a bad address then surfaces through the same task as other failures. The arguments
// are held by value, so nothing here refers to the callers' locals after they return. The client
// must outlive the task, since m_server is used after the first wait.
template <typename T>
FirmwareAPIClient::Result<T> FirmwareAPIClient::lookup(
    Operation operation, std::expected<QUrl, APIError> url, T (*read)(const JSONRecord&))
{
    if (!url)
        co_return std::unexpected(RequestError(url.error()));
    // The fully encoded form shows the percent escapes in the log as well, so an escaped "+" can
    // be told from a plain one.
    if (operation == Operation::languagePackV2)
        logFirmwareAPI(QStringLiteral("languagePackV2 request: ") + url->toString(QUrl::FullyEncoded));

    auto building = makeStandardRequest(*url);
    const QNetworkRequest request = co_await std::move(building);
    const SendOptions options { .timeout = lookupIdleLimit, .kind = SendOptions::Timeout::idle };
    auto sending = m_server.send(request, QByteArrayLiteral("GET"), {}, options);
    const auto answer = co_await std::move(sending);
    if (!answer) {
        // No answer at all reaches the caller unchanged and without a line; an answer without an
        // HTTP status gets its line first.
        if (answer.error().api() && operation == Operation::languagePackV2)
            logFirmwareAPI(QStringLiteral("languagePackV2 response (HTTP -1): "));
        co_return std::unexpected(answer.error());
    }

    // The body is logged before it is judged, so an error answer, or one that does not decode,
    // leaves its text in the log too.
    const QString body = log::bodyText(answer->body, QStringLiteral("<non-utf8>"));
    switch (operation) {
    case Operation::latestFirmware:
        logFirmwareAPI(QStringLiteral("latestFirmware response: ") + body);
        break;
    case Operation::languagePack:
        logFirmwareAPI(QStringLiteral("languagePack response: ") + body);
        break;
    case Operation::languagePackV2:
        logFirmwareAPI(QStringLiteral("languagePackV2 response (HTTP %1): ").arg(answer->status) + body);
        break;
    case Operation::latestMetadata:
        logFirmwareAPI(QStringLiteral("latestMetadata response: ") + body);
        break;
    }

    // Anything below 400 goes on to the decoder, so an unexpected status in that range shows up as
    // a decoding failure unless its body holds a valid record.
    if (answer->status >= 400) {
        const QString prefix = operation == Operation::latestFirmware
            ? QStringLiteral("Failed to fetch firmware info (")
            : operation == Operation::latestMetadata ? QStringLiteral("Failed to fetch recovery metadata (")
                                                     : QStringLiteral("Failed to fetch language pack (");
        // A message found in the answer's body wins. Without one, a 503 for the firmware lookup
        // reads "Failed to fetch firmware info (503)."; both language pack formats share one
        // wording.
        const QString text = detailOfStringObject(answer->body)
                                 .value_or(prefix + QString::number(answer->status) + QStringLiteral(")."));
        co_return std::unexpected(RequestError(APIError::httpError(answer->status, text)));
    }

    const auto record = JSONRecord::parse(answer->body);
    // An empty failure text stands for success, and value is dereferenced on the strength of it.
    // Each path that leaves value unset must therefore set a non-empty text.
    std::optional<T> value;
    QString failure;
    if (record) {
        value = read(*record);
        failure = record->failure();
    } else {
        failure = record.error();
    }
    if (!failure.isEmpty()) {
        // The firmware and version 2 lookups report the fixed decoding error; the other two pass on
        // what the decoder found.
        if (operation == Operation::latestFirmware || operation == Operation::languagePackV2)
            co_return std::unexpected(RequestError(APIError::decodingError(failure)));
        co_return std::unexpected(RequestError(DecoderError { failure }));
    }
    co_return std::move(*value);
}

FirmwareAPIClient::Result<FirmwareInfo> FirmwareAPIClient::latestFirmware(std::optional<QString> currentVersion)
{
    QList<std::pair<QString, QString>> items { { QStringLiteral("device_type"), QString::fromLatin1(deviceType) } };
    if (currentVersion && !currentVersion->isEmpty())
        items.append({ QStringLiteral("current_version"), *currentVersion });
    return lookup<FirmwareInfo>(
        Operation::latestFirmware, addressWithQuery(QStringLiteral("/api/firmware/latest/"), items), readFirmwareInfo);
}

FirmwareAPIClient::Result<LanguagePackInfo> FirmwareAPIClient::languagePack(QString product, QString fwVersion)
{
    return lookup<LanguagePackInfo>(Operation::languagePack,
        addressWithQuery(QStringLiteral("/api/language-packs/"),
            { { QStringLiteral("product"), product }, { QStringLiteral("fw_version"), fwVersion } }),
        readLanguagePackInfo);
}

FirmwareAPIClient::Result<LanguagePackV2Info> FirmwareAPIClient::languagePackV2(QString product, QString fwVersion)
{
    return lookup<LanguagePackV2Info>(Operation::languagePackV2,
        addressWithQuery(QStringLiteral("/api/language-packs-v2/latest/"),
            { { QStringLiteral("product"), product }, { QStringLiteral("fw_version"), fwVersion } }),
        readLanguagePackV2Info);
}

// The device type is written into the address here and in isServerReachable(), so a change of
// deviceType has to be repeated in both.
FirmwareAPIClient::Result<MetadataInfo> FirmwareAPIClient::latestMetadata()
{
    return lookup<MetadataInfo>(Operation::latestMetadata,
        m_server.address(QStringLiteral("/api/metadata/latest/?device_type=QRT4410")), readMetadataInfo);
}

// The id is part of the file name, so files of different ids do not collide: id 7 gives
// "qrt4410_fw_update_7.bin". The same id leads to the same path on each call.
FirmwareAPIClient::Download FirmwareAPIClient::downloadFirmware(qint64 id, Progress progress, CancelToken token)
{
    return downloadFile(QStringLiteral("/api/firmware/%1/download/").arg(id),
        QStringLiteral("qrt4410_fw_update_%1.bin").arg(id), maxFirmwareBytes, std::move(progress), std::move(token));
}

FirmwareAPIClient::Download FirmwareAPIClient::downloadLanguagePack(qint64 id, Progress progress, CancelToken token)
{
    return downloadFile(QStringLiteral("/api/language-packs/%1/download/").arg(id),
        QStringLiteral("qrt4410_lang_pack_%1.zip").arg(id), maxLanguagePackBytes, std::move(progress),
        std::move(token));
}

FirmwareAPIClient::Download FirmwareAPIClient::downloadLanguagePackV2(
    qint64 id, Progress progress, CancelToken token, qint64 listedSize)
{
    // A listed size can only tighten the limit: 5000000 allows 5000000 bytes, while a listing of 2
    // GiB is still held to 1 GiB. Zero or a negative number means no size was listed and leaves
    // the general limit.
    const qint64 largest = listedSize > 0 ? std::min(listedSize, maxLanguagePackBytes) : maxLanguagePackBytes;
    return downloadFile(QStringLiteral("/api/language-packs-v2/%1/download/").arg(id),
        QStringLiteral("qrt4410_lang_pack_v2_%1.zip").arg(id), largest, std::move(progress), std::move(token));
}

FirmwareAPIClient::Download FirmwareAPIClient::downloadMetadata(qint64 id, Progress progress, CancelToken token)
{
    return downloadFile(QStringLiteral("/api/metadata/%1/download/").arg(id),
        QStringLiteral("qrt4410_recovery_%1.zip").arg(id), maxRecoveryDataBytes, std::move(progress), std::move(token));
}

// The shared course of the downloads. The address and the folder are settled first, so a failure
// of either costs no request. The parameters are by value because they are used after the first
// wait.
FirmwareAPIClient::Download FirmwareAPIClient::downloadFile(
    QString path, QString fileName, qint64 maxBytes, Progress progress, CancelToken token)
{
    const auto url = m_server.address(path);
    if (!url)
        co_return std::unexpected(DownloadError(url.error()));
    const auto folder = m_workFolder.folder(QString::fromLatin1(downloadFolder));
    // The folder's error number and path are carried over, so the caller can tell which folder
    // failed and why.
    if (!folder)
        co_return std::unexpected(
            DownloadError(DownloadFileError::createFailed(folder.error().errorNumber, folder.error().path)));
    const QString destination = *folder + QLatin1Char('/') + fileName;

    auto building = makeStandardRequest(*url);
    const QNetworkRequest request = co_await std::move(building);
    // This path does not use m_server.send(), so the 426 notice is posted from here. The lambda
    // captures nothing and therefore does not depend on this coroutine's frame or on the client.
    const auto rejected = [](int status, const QUrl& answered) {
        logFirmwareAPI(
            QStringLiteral("download failed: HTTP %1 for %2").arg(status).arg(RedirectPolicy::loggable(answered)));
        if (status == 426)
            AppNotifications::postAppUpgradeRequired();
    };
    auto downloading
        = m_downloader.download(request, destination, maxBytes, std::move(progress), std::move(token), rejected);
    const auto done = co_await std::move(downloading);
    if (!done)
        co_return std::unexpected(done.error());
    // The path is the one composed above; the downloader's result only tells whether the file is
    // there.
    co_return destination;
}

} // namespace korvel
