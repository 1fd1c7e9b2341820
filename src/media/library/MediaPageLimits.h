#pragma once

#include "pagekit/SidebarItem.h"

#include <QString>

#include <optional>

namespace korvel {

// What each media page shows of the device: its folder under the mount point and how many
// entries the device keeps there.
class MediaPageLimits {
public:
    // "photo", "video", "Ani_bg"; empty for a page that is not a media page.
    static QString folderName(SidebarItem item);
    // 1000, 100, 10; none for a page that is not a media page.
    static std::optional<int> capacity(SidebarItem item);
    // "1000 photos", "100 videos", "10 backgrounds" in the interface language; empty elsewhere.
    static QString capacityText(SidebarItem item);
    // "<count> of <capacity>" in the interface language.
    static QString counterText(int count, int capacity);
};

} // namespace korvel
