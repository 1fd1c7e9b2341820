#pragma once

#include "core/Files.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <system_error>

// Walking down from an open folder one name at a time, for folders whose content comes from
// outside (the device's volume): no link inside them is ever followed.
namespace korvel::files {

// Opens the folder `relative` (names joined with "/"; empty: the folder itself) below an open
// folder. A link, a file or anything else where a folder should be ends the walk with the system's
// error (ELOOP, ENOTDIR). makeMissing: a missing folder on the way is made (0777 less the umask),
// and its path relative to `folder` is added to `made` when given.
Result<Handle> openFolderBelow(
    const Handle& folder, const QString& relative, bool makeMissing = false, QStringList* made = nullptr);

// Removes the entry `name` of an open folder: a file or a link itself, a folder with everything it
// holds. Returns the first failure; a name that is already gone is no failure.
std::error_code removeAllAt(const Handle& folder, const QByteArray& name);

} // namespace korvel::files
