#pragma once

#include "core/PrivateWorkFolder.h"
#include "media/edit/CropStateStore.h"
#include "media/library/MediaBrowserModel.h"
#include "media/write/ImportHistoryStore.h"
#include "support/InProcessFileLocks.h"
#include "support/IsolatedSettings.h"
#include "support/SteppedMediaWriter.h"

#include <QTemporaryDir>

namespace korvel::test {

// What a media page keeps beside the device, each in the test's own folders: the import history,
// the crop states and the private work folder; and a folder of the user's files.
struct MediaPageStores {
    // The page keeps its history, crop states and work here instead of the user's, and writes
    // through `writer`; `capacityCheck` replaces the page's own when given.
    void attachTo(MediaBrowserModel& page, MediaPageServices::CapacityCheck capacityCheck = {})
    {
        storeServices = replaceServices(page, [&](MediaPageServices::Objects& objects) {
            objects.history = &history;
            objects.cropStates = &cropStates;
            objects.workFolder = &work;
            objects.writer = &writer;
            if (capacityCheck)
                objects.capacityCheck = std::move(capacityCheck);
        });
    }

    IsolatedSettings settings;
    CropStateStore cropStates;
    QTemporaryDir historyDir;
    ImportHistoryStore history { historyDir.path() };
    QTemporaryDir workBase;
    InProcessFileLocks locks;
    PrivateWorkFolder work { workBase.filePath(QStringLiteral("tmp")), locks };
    QTemporaryDir user;
    SteppedMediaWriter writer { &history };
    std::unique_ptr<MediaPageServices> storeServices;
};

} // namespace korvel::test
