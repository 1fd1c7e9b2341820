#pragma once

#include "net/DownloadDriver.h"
#include "support/Coro.h"
#include "support/InProcessFileLocks.h"
#include "support/IsolatedSettings.h"
#include "support/LocalMakerServer.h"

#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "core/Sleep.h"
#include "core/VirtualClock.h"
#include "net/ServerConnection.h"
#include "update/AppUpdateManager.h"
#include "update/UpdateDownloader.h"
#include "update/UpdateInstaller.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace korvel::test {

inline const std::string releasePath = "/api/update/linux/qrt4410/";
inline const std::string downloadPath = "/api/update/linux/qrt4410/download/";

// An installer that keeps what it was handed and fails with `outcome`, or never ends while
// `hold` is set.
struct FakeInstaller final : UpdateInstaller {
    QStringList archives;
    QByteArray archiveBytes;
    AppUpdateError outcome { AppUpdateError::Code::extractFailed, {} };
    bool hold = false;

    QCoro::Task<std::expected<void, AppUpdateError>> install(QString archivePath) override
    {
        archives << archivePath;
        QFile file(archivePath);
        if (file.open(QIODevice::ReadOnly))
            archiveBytes = file.readAll();
        while (hold)
            co_await sleepFor(std::chrono::hours(1));
        co_return std::unexpected(outcome);
    }
};

// The application update manager against two local maker servers (production and staging), in
// virtual time, running as version 1.0.0.
struct UpdateFixture : ::testing::Test {
    log::Silence quiet;
    log::Capture capture;
    IsolatedSettings settings;
    VirtualClock clock;
    ScopedClock scoped { clock };
    LocalMakerServer production;
    LocalMakerServer staging;
    QTemporaryDir dir;
    QNetworkAccessManager network;
    std::unique_ptr<ServerConnection> connection;
    std::unique_ptr<UpdateDownloader> downloader;
    test::InProcessFileLocks locks;
    std::unique_ptr<PrivateWorkFolder> workFolder;
    FakeInstaller installer;
    std::unique_ptr<AppUpdateManager> manager;
    // Another host: a server on the second loopback address, made by the tests that need it.
    std::unique_ptr<maker::MakerServer> other;

    static maker::MakerServer::Options secondHost()
    {
        maker::MakerServer::Options options;
        options.host = "127.0.0.2";
        options.passwordIterations = 1000;
        return options;
    }

    UpdateFixture()
    {
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        connection = std::make_unique<ServerConnection>(
            network, ServerAddresses { production.baseAddress(), staging.baseAddress() });
        downloader = std::make_unique<UpdateDownloader>(network);
        workFolder = std::make_unique<PrivateWorkFolder>(dir.filePath(QStringLiteral("work")), locks);
    }
    ~UpdateFixture() override
    {
        manager.reset();
        QCoreApplication::setApplicationVersion(QString());
    }

    // A new manager with the fake installer, or with `realInstaller` when given.
    AppUpdateManager& make(UpdateInstaller* realInstaller = nullptr)
    {
        manager = std::make_unique<AppUpdateManager>(
            *connection, *downloader, *workFolder, realInstaller ? realInstaller : &installer);
        return *manager;
    }

    static std::optional<QString> storedRequired(const char* environment = "production")
    {
        const QVariant value
            = QSettings().value(QStringLiteral("required_app_version.") + QLatin1StringView(environment));
        return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
    }

    std::size_t requestsTo(LocalMakerServer& server, const std::string& path, const std::string& method = "GET")
    {
        std::size_t n = 0;
        for (const auto& request : server->requestLog().requests())
            n += request.path == path && request.method == method;
        return n;
    }

    // Lets events run in real time until pred holds (the network is real).
    bool until(const std::function<bool()>& pred) { return waitUntil(pred, 20000); }
};

} // namespace korvel::test
