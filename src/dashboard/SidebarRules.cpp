/*
 * Decides what the sidebar lists, enables, marks and highlights, purely from its arguments and the
 * per-item access, badge and minimum-firmware settings. An unknown firmware version meets no
 * version requirement, so whatever depends on one stays off until the version is read.
 */
#include "dashboard/SidebarRules.h"

#include "device/protocol/FirmwareVersion.h"

namespace korvel {

namespace {
bool majorVersionAtLeast(const std::optional<QString>& version, int major)
{
    return version && firmwareMajorVersion(*version) >= major;
}
} // namespace

bool SidebarRules::isBusy(const Conditions& c)
{
    return c.isMediaEditing || c.isFirmwareOperationInProgress || c.isSwitchingToStorage;
}

bool SidebarRules::isRowEnabled(SidebarItem item, const Conditions& c)
{
    // Comes before the access rules, so even pages that are always accessible are blocked while
    // busy.
    if (isBusy(c))
        return false;
    switch (sidebarAccess(item)) {
    case SidebarAccess::always:
        return true;
    // A device on USB alone is enough. Once HID is connected too, the row is disabled until HID is
    // ready, despite the USB link.
    case SidebarAccess::deviceReady:
        // A media page also waits until the dashboard has marked a fresh HID link ready.
        return isDeviceConnected(c) && !(c.hidConnected && !c.isHIDReady);
    case SidebarAccess::deviceConnected:
        return isDeviceConnected(c);
    }
    // The switch has no default, so a compiler can warn about an unhandled case; this line covers
    // values outside the enum.
    return false;
}

QList<SidebarItem> SidebarRules::visibleItems(const std::optional<QString>& hidFirmwareVersion)
{
    QList<SidebarItem> items;
    for (const SidebarItem item : allSidebarItems()) {
        const int major = sidebarMinimumFirmwareMajor(item);
        // A minimum of 0 means no requirement, so such pages are listed even without a device.
        if (major == 0 || majorVersionAtLeast(hidFirmwareVersion, major))
            items.append(item);
    }
    return items;
}

bool SidebarRules::isThemeOffered(const std::optional<QString>& hidFirmwareVersion)
{
    return majorVersionAtLeast(hidFirmwareVersion, sidebarMinimumFirmwareMajor(SidebarItem::theme));
}

bool SidebarRules::isDualModeDevice(bool usbIsDualMode, const std::optional<QString>& hidFirmwareVersion)
{
    // Either source suffices: version 3 counts even when USB does not report dual mode.
    return usbIsDualMode || majorVersionAtLeast(hidFirmwareVersion, 3);
}

bool SidebarRules::hasBadge(SidebarItem item, bool firmwareUpdateAvailable, bool appUpdateAvailable)
{
    switch (sidebarBadge(item)) {
    case SidebarBadge::none:
        return false;
    case SidebarBadge::firmwareUpdate:
        return firmwareUpdateAvailable;
    case SidebarBadge::appUpdate:
        return appUpdateAvailable;
    }
    return false;
}

bool SidebarRules::isHighlighted(
    SidebarItem item, SidebarItem selected, std::optional<SidebarItem> hovered, bool enabled)
{
    // The selected row stays highlighted even while disabled; hovering counts for enabled rows
    // only. An empty hovered equals no item.
    return item == selected || (enabled && hovered == item);
}

QString SidebarRules::userName(const std::optional<QString>& email)
{
    if (!email)
        return {};
    const auto at = email->indexOf(QLatin1Char('@'));
    // An address that starts with "@" gives an empty name.
    return at < 0 ? *email : email->left(at);
}

} // namespace korvel
