#pragma once

#include "pagekit/SidebarItem.h"

#include <QList>
#include <QString>

#include <optional>

namespace korvel {

// The sidebar's decisions, as plain functions of the state they read: which rows are listed,
// which may be clicked, which carry a badge or a highlight, and the name in the header.
struct SidebarRules {
    // What the enable rule looks at.
    struct Conditions {
        bool isMediaEditing = false;
        bool isFirmwareOperationInProgress = false;
        bool isSwitchingToStorage = false;
        bool hidConnected = false;
        bool usbConnected = false;
        bool isHIDReady = false;
    };

    // The crop editor is open, a firmware operation runs, or an older device is switching to
    // storage: no row can be clicked.
    static bool isBusy(const Conditions& c);
    static bool isDeviceConnected(const Conditions& c) { return c.hidConnected || c.usbConnected; }
    static bool isRowEnabled(SidebarItem item, const Conditions& c);

    // Every page whose firmware condition the device meets: Theme only from major version 2.
    static QList<SidebarItem> visibleItems(const std::optional<QString>& hidFirmwareVersion);
    static bool isThemeOffered(const std::optional<QString>& hidFirmwareVersion);
    // The volume tracker's word wins; otherwise firmware 3 and later work in dual mode.
    static bool isDualModeDevice(bool usbIsDualMode, const std::optional<QString>& hidFirmwareVersion);

    // A red dot on Device while a firmware update is available, on About while an application
    // update is.
    static bool hasBadge(SidebarItem item, bool firmwareUpdateAvailable, bool appUpdateAvailable);
    static bool isHighlighted(SidebarItem item, SidebarItem selected, std::optional<SidebarItem> hovered, bool enabled);

    // The address up to its first "@" (the whole address without one); empty without a user.
    static QString userName(const std::optional<QString>& email);
};

} // namespace korvel
