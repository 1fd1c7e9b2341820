#pragma once

#include "account/DeviceUploadError.h"

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <expected>
#include <optional>

namespace korvel {

class ServerConnection;

// Sends one device report to "/api/devices/upload/" as JSON, by the server conventions, with the
// session token. Any answer below 400 is a success whatever its body; the rest fail alike.
class DeviceInfoUploader {
public:
    static constexpr const char* path = "/api/devices/upload/";

    explicit DeviceInfoUploader(ServerConnection& server);
    virtual ~DeviceInfoUploader() = default;

    // "computer_os", "sn" and "location" are sent only when given.
    virtual QCoro::Task<std::expected<void, DeviceUploadError>> uploadDeviceInfo(QString token, QString deviceName,
        QString computerType, QJsonObject configurations, std::optional<QString> computerOs,
        std::optional<QString> serialNumber, std::optional<QString> location);

private:
    ServerConnection& m_server;
};

} // namespace korvel
