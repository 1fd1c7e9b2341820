#pragma once

#include "device/storage/StorageAccessCoordinator.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvel {

namespace mediascreen {
Q_NAMESPACE
QML_NAMED_ELEMENT(MediaScreen)

// What the media page shows in its content area: a state screen, or the folder's listing.
enum class MediaScreen { noDevice, accessNeeded, mounting, deviceNotReady, listing, preparing };
Q_ENUM_NS(MediaScreen)

// What a state screen's button does.
enum class MediaScreenAction { none, showInFileManager, tryAgain };
Q_ENUM_NS(MediaScreenAction)
} // namespace mediascreen

using mediascreen::MediaScreen;
using mediascreen::MediaScreenAction;

// What the media page knows of the device when it picks its screen.
struct MediaDeviceStatus {
    bool isConnected = false;
    bool accessDenied = false;
    bool hasMountPoint = false;
    StorageAccessCoordinator::State storageState = StorageAccessCoordinator::State::inactive;
    bool isDualMode = false;
    bool isStorageReady = false;
};

// The symbol, texts and button of one state screen (the texts in the interface language).
struct StateScreenContent {
    QString symbol;
    QString title;
    QString message;
    QString buttonTitle;
    MediaScreenAction action = MediaScreenAction::none;
};

class MediaStateScreen {
public:
    // The first case that applies: no device, access refused, no volume yet, a dual-mode device
    // that did not hand its storage over, the listing once the storage is ready, else waiting.
    static MediaScreen choose(const MediaDeviceStatus& status);
    // Empty for the listing.
    static StateScreenContent content(MediaScreen screen);
    // The listing of an empty folder.
    static StateScreenContent emptyFolder();
    // Where "Show in File Manager" leads: the folder that holds the device's volume, where the
    // user sees it and can unmount it. The volume is the mounted one or, when it could not be
    // read, the refused one; empty when neither is known.
    static QUrl folderHoldingVolume(
        const std::optional<QString>& mountPath, const std::optional<QString>& refusedVolume);
};

} // namespace korvel
