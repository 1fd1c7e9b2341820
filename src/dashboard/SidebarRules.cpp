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
    if (isBusy(c))
        return false;
    switch (item) {
    case SidebarItem::worldTime:
    case SidebarItem::about:
        return true;
    case SidebarItem::photos:
    case SidebarItem::videos:
    case SidebarItem::background:
        // A media page also waits until the dashboard has marked a fresh HID link ready.
        return isDeviceConnected(c) && !(c.hidConnected && !c.isHIDReady);
    case SidebarItem::theme:
    case SidebarItem::firmware:
    case SidebarItem::feedback:
        return isDeviceConnected(c);
    }
    return false;
}

QList<SidebarItem> SidebarRules::visibleItems(const std::optional<QString>& hidFirmwareVersion)
{
    QList<SidebarItem> items = allSidebarItems();
    if (!isThemeOffered(hidFirmwareVersion))
        items.removeOne(SidebarItem::theme);
    return items;
}

bool SidebarRules::isThemeOffered(const std::optional<QString>& hidFirmwareVersion)
{
    return majorVersionAtLeast(hidFirmwareVersion, 2);
}

bool SidebarRules::isDualModeDevice(bool usbIsDualMode, const std::optional<QString>& hidFirmwareVersion)
{
    return usbIsDualMode || majorVersionAtLeast(hidFirmwareVersion, 3);
}

bool SidebarRules::hasBadge(SidebarItem item, bool firmwareUpdateAvailable, bool appUpdateAvailable)
{
    if (item == SidebarItem::firmware)
        return firmwareUpdateAvailable;
    if (item == SidebarItem::about)
        return appUpdateAvailable;
    return false;
}

bool SidebarRules::isHighlighted(
    SidebarItem item, SidebarItem selected, std::optional<SidebarItem> hovered, bool enabled)
{
    return item == selected || (enabled && hovered == item);
}

QString SidebarRules::userName(const std::optional<QString>& email)
{
    if (!email)
        return {};
    const auto at = email->indexOf(QLatin1Char('@'));
    return at < 0 ? *email : email->left(at);
}

} // namespace korvel
