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
};

} // namespace korvel::test
