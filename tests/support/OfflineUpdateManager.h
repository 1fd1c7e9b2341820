#pragma once

#include "core/PrivateWorkFolder.h"
#include "net/ServerConnection.h"
#include "support/InProcessFileLocks.h"
#include "update/AppUpdateManager.h"
#include "update/UpdateDownloader.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

namespace korvel::test {

// The real application update manager with no server configured, for tests of the shell and the
// dashboard: its checks fail at once without a request (no update address) and it never offers an
// update or requires a version.
struct OfflineUpdateManager {
    QTemporaryDir dir;
    QNetworkAccessManager network;
    ServerConnection server { network, ServerAddresses {} };
    UpdateDownloader downloader { network };
    InProcessFileLocks locks;
    PrivateWorkFolder workFolder { dir.filePath(QStringLiteral("work")), locks };
    AppUpdateManager manager { server, downloader, workFolder, nullptr };
};

} // namespace korvel::test
