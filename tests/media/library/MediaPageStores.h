#pragma once

#include "core/PrivateWorkFolder.h"
#include "media/edit/CropStateStore.h"
#include "media/library/ImportHistoryStore.h"
#include "media/library/MediaBrowserModel.h"
#include "support/InProcessFileLocks.h"
#include "support/IsolatedSettings.h"

#include <QTemporaryDir>

namespace korvel::test {

// What a media page keeps beside the device, each in the test's own folders: the import history,
// the crop states and the private work folder; and a folder of the user's files.
struct MediaPageStores {
    // The page keeps its history, crop states and work here instead of the user's.
    void attachTo(MediaBrowserModel& page)
    {
        page.setImportHistory(&history);
        page.setCropStates(&cropStates);
        page.setWorkFolder(&work);
    }

    IsolatedSettings settings;
    CropStateStore cropStates;
    QTemporaryDir historyDir;
    ImportHistoryStore history { historyDir.path() };
    QTemporaryDir workBase;
    InProcessFileLocks locks;
    PrivateWorkFolder work { workBase.filePath(QStringLiteral("tmp")), locks };
    QTemporaryDir user;
};

} // namespace korvel::test
