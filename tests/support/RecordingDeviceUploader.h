#pragma once

#include "account/DeviceInfoUploader.h"

#include <QJsonObject>
#include <QList>

namespace korvel::test {

// Takes device reports without sending them, for tests that care when reports go, not how.
class RecordingDeviceUploader final : public DeviceInfoUploader {
public:
    explicit RecordingDeviceUploader(ServerConnection& unused)
        : DeviceInfoUploader(unused)
    {
    }

    QCoro::Task<std::expected<void, DeviceUploadError>> uploadDeviceInfo(QString, QString, QString,
        QJsonObject configurations, std::optional<QString>, std::optional<QString>, std::optional<QString>) override
    {
        reports.append(configurations);
        co_return {};
    }

    QList<QJsonObject> reports; // the configurations of each report, in order
};

} // namespace korvel::test
