#pragma once

#include "pagekit/SidebarItem.h"

#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace korvel {

class AppErrorPresenter;

// The capacity check that every import passes before anything is written: the whole import is
// refused when the folder would hold more than the page's capacity; reaching it is allowed.
class StorageLimitCheck {
public:
    static bool fits(int existing, int adding, int capacity) { return qint64(existing) + adding <= capacity; }

    // Counts the page's folder afresh off the GUI thread (0 without a mount point or when the
    // folder cannot be read). A refusal is logged and shown through the presenter; the caller
    // must then start nothing. Pages outside the capacity table have no limit.
    static QCoro::Task<bool> check(
        SidebarItem item, std::optional<QString> mountPath, int adding, QPointer<AppErrorPresenter> presenter);
};

} // namespace korvel
