/*
 * Turns a snapshot of the device's state into what the content area shows. choose() reduces the
 * status flags to one MediaScreen, content() maps that value to a symbol, texts and a button, and
 * emptyFolder() supplies the same kind of content when a folder lists nothing.
 * folderHoldingVolume() computes a target for the button that accessNeeded carries. Nothing is
 * stored between calls: a result depends on the arguments and, for the texts, on the translations
 * installed at that moment.
 */
#include "media/library/MediaStateScreen.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace korvel {

namespace {

// QT_TRANSLATE_NOOP only marks a string for extraction; the lookup happens here. The context must
// equal the one in the macros, or the source text comes back untranslated.
QString screenText(const char* source)
{
    return QCoreApplication::translate("MediaBrowserView", source);
}

} // namespace

MediaScreen MediaStateScreen::choose(const MediaDeviceStatus& s)
{
    if (!s.isConnected)
        return MediaScreen::noDevice;
    // Tested before the mount point: with accessDenied set and no mount point, the page would
    // otherwise say "Mounting…" and offer no button.
    if (s.accessDenied)
        return MediaScreen::accessNeeded;
    if (!s.hasMountPoint)
        return MediaScreen::mounting;
    // A failed state counts only in dual mode, and there it wins even over isStorageReady. Without
    // dual mode it falls through to listing or preparing.
    if (s.storageState == StorageAccessCoordinator::State::failed && s.isDualMode)
        return MediaScreen::deviceNotReady;
    if (s.isStorageReady)
        return MediaScreen::listing;
    return MediaScreen::preparing;
}

StateScreenContent MediaStateScreen::content(MediaScreen screen)
{
    // Without a default label, compilers can warn when a new MediaScreen value has no case here.
    switch (screen) {
    case MediaScreen::noDevice:
        return { QStringLiteral("externaldrive.badge.xmark"),
            screenText(QT_TRANSLATE_NOOP("MediaBrowserView", "No Device")),
            screenText(QT_TRANSLATE_NOOP("MediaBrowserView", "Connect the ombrix device to view files.")), {},
            MediaScreenAction::none };
    case MediaScreen::accessNeeded:
        // On Linux the desktop mounts a removable volume for the user who plugged it in; a volume
        // the user cannot read was mounted some other way.
        return { QStringLiteral("lock.doc"), screenText(QT_TRANSLATE_NOOP("MediaBrowserView", "Access Needed")),
            screenText(QT_TRANSLATE_NOOP("MediaBrowserView",
                "Korvel doesn't have permission to read the device storage. Unmount or unplug the device and "
                "connect it again, so that your desktop mounts it for you.")),
            screenText(QT_TRANSLATE_NOOP("MediaBrowserView", "Show in File Manager")),
            MediaScreenAction::showInFileManager };
    case MediaScreen::mounting:
        return { QStringLiteral("externaldrive.badge.questionmark"),
            screenText(QT_TRANSLATE_NOOP("MediaBrowserView", "Mounting…")),
            screenText(QT_TRANSLATE_NOOP("MediaBrowserView", "Waiting for the volume to become available.")), {},
            MediaScreenAction::none };
    case MediaScreen::deviceNotReady:
        return { QStringLiteral("exclamationmark.triangle"),
            screenText(QT_TRANSLATE_NOOP("MediaBrowserView", "Device Not Ready")),
            screenText(QT_TRANSLATE_NOOP(
                "MediaBrowserView", "The device didn't respond. Make sure it's connected, then try again.")),
            screenText(QT_TRANSLATE_NOOP("MediaBrowserView", "Try Again")), MediaScreenAction::tryAgain };
    case MediaScreen::listing:
        return {};
    case MediaScreen::preparing:
        return { QStringLiteral("hourglass"), screenText(QT_TRANSLATE_NOOP("MediaBrowserView", "Preparing Device…")),
            screenText(QT_TRANSLATE_NOOP("MediaBrowserView", "Waiting for the device to get ready.")), {},
            MediaScreenAction::none };
    }
    return {};
}

StateScreenContent MediaStateScreen::emptyFolder()
{
    return { QStringLiteral("folder"), screenText(QT_TRANSLATE_NOOP("MediaBrowserView", "Empty Folder")),
        screenText(QT_TRANSLATE_NOOP("MediaBrowserView", "No files found on the device.")), {},
        MediaScreenAction::none };
}

QUrl MediaStateScreen::folderHoldingVolume(
    const std::optional<QString>& mountPath, const std::optional<QString>& refusedVolume)
{
    const std::optional<QString>& volume = mountPath ? mountPath : refusedVolume;
    // A path that is present but empty counts as unknown, and an empty mountPath is not replaced
    // by refusedVolume.
    if (!volume || volume->isEmpty())
        return {};
    // path() drops the last component by text alone, without reading the disk: "/media/user/CARD"
    // gives "/media/user". A trailing slash would give the volume itself.
    return QUrl::fromLocalFile(QFileInfo(*volume).path());
}

} // namespace korvel
