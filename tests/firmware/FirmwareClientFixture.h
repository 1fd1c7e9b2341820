#pragma once

#include "AlwaysConnected.h"
#include "support/InProcessFileLocks.h"
#include "support/IsolatedSettings.h"
#include "support/LocalMakerServer.h"
#include "support/MemorySecretStore.h"

#include "account/SessionTokenStore.h"
#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "core/VirtualClock.h"
#include "firmware/FirmwareAPIClient.h"
#include "net/FileDownloader.h"
#include "net/ServerConnection.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvel::test {

// The firmware client as the application runs it against the firmware service (here the local
// maker server): its connection, the session's token store over a keyring in memory, downloads
// into a private work folder, settings of the test's own, a virtual clock and the captured log.
class FirmwareClientFixture : public ::testing::Test {
protected:
    log::Silence silence;
    log::Capture lines;
    IsolatedSettings settings;
    VirtualClock clock;
    ScopedClock scoped { clock };
    LocalMakerServer server;
    QNetworkAccessManager network;
    ServerConnection connection { network, { server.baseAddress(), {} } };
    MemorySecretStore keychain;
    SessionTokenStore tokens { keychain };
    AlwaysConnected reachability;
    FileDownloader downloader { network, reachability };
    QTemporaryDir temp;
    InProcessFileLocks locks;
    PrivateWorkFolder folder { temp.filePath(QStringLiteral("tmp")), locks };
    FirmwareAPIClient client { connection, tokens, downloader, folder };

    // Requests to the server still under way: replies running on the connection's network access
    // and transfers on the downloader's thread. Virtual time that moves while one is under way
    // can turn a slow answer into a time-out.
    int requestsUnderWay() const
    {
        int running = 0;
        for (const QNetworkReply* reply : network.findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
            running += reply->isRunning() ? 1 : 0;
        return running + downloader.transfersUnderWay();
    }
};

} // namespace korvel::test
