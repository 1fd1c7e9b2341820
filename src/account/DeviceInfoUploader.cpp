/*
 * Sends one device report as a JSON POST and reduces the outcome to success or a
 * DeviceUploadError. The address is built first, then the body, then the authorised request, and
 * the answer is logged before it is judged. Nothing is stored or retried here; that is left to the
 * caller.
 */
#include "account/DeviceInfoUploader.h"

#include "core/Log.h"
#include "net/ServerConnection.h"

#include <QJsonDocument>

namespace korvel {

namespace {

void logDeviceAPI(const QString& text)
{
    log::tagged("DeviceAPI", text);
}

} // namespace

DeviceInfoUploader::DeviceInfoUploader(ServerConnection& server)
    : m_server(server)
{
}

// The parameters are taken by value because the coroutine outlives the call that started it.
QCoro::Task<std::expected<void, DeviceUploadError>> DeviceInfoUploader::uploadDeviceInfo(QString token,
    QString deviceName, QString computerType, QJsonObject configurations, std::optional<QString> computerOs,
    std::optional<QString> serialNumber, std::optional<QString> location)
{
    const auto url = m_server.address(QLatin1StringView(path));
    if (!url)
        co_return std::unexpected(DeviceUploadError::badServerResponse());

    QJsonObject body { { QStringLiteral("device_name"), deviceName }, { QStringLiteral("computer_type"), computerType },
        { QStringLiteral("configurations"), configurations } };
    // An absent value leaves its member out altogether instead of sending null; an empty string
    // that was given is still sent.
    if (computerOs)
        body.insert(QStringLiteral("computer_os"), *computerOs);
    if (serialNumber)
        body.insert(QStringLiteral("sn"), *serialNumber);
    if (location)
        body.insert(QStringLiteral("location"), *location);
    const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // The report holds no credential; the token travels in a header, which is never written.
    logDeviceAPI(QStringLiteral("upload → sending: ") + QString::fromUtf8(json));

    QNetworkRequest post = ServerConnection::request(*url, token);
    post.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    auto sending = m_server.send(std::move(post), QByteArrayLiteral("POST"), json);
    const auto answer = co_await std::move(sending);
    if (!answer) {
        // A transport failure keeps its cause for the caller; any other failure to get an answer
        // becomes badServerResponse, like a refused status.
        if (const TransportError* transport = answer.error().transport())
            co_return std::unexpected(DeviceUploadError::transportFailure(*transport));
        co_return std::unexpected(DeviceUploadError::badServerResponse());
    }
    logDeviceAPI(QStringLiteral("upload → HTTP %1: %2")
                     .arg(answer->status)
                     .arg(log::bodyText(answer->body, QStringLiteral("<binary>"))));
    // A 302 passes as success here, just as 200 does; 400 is the first status that fails.
    if (answer->status >= 400)
        co_return std::unexpected(DeviceUploadError::badServerResponse());
    co_return {};
}

} // namespace korvel
