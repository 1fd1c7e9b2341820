#pragma once

#include "update/AppUpdateError.h"
#include "update/ReleaseManifest.h"

#include <QString>

#include <expected>
#include <functional>
#include <system_error>

namespace korvel {

// Puts the files of a verified release in place of the installed application: the executable at
// `executablePath` and the resource folder `resourceFolderName` beside it.
//
// The new files are written beside the targets (same folder, so the same file system) under
// fresh names, checked once more against the manifest, and then renamed into place: the resource
// folder is swapped with the old one in one step, then the new executable is renamed over the old
// one, and when that fails the folders are swapped back. A running copy keeps its old file open;
// nothing is ever written through the installed names. The old resource folder and the staging
// names are removed after success and left after a failure; an install cut short by a kill leaves
// them too. removeStagedCopies() takes them away: the application at start, and each install
// before it stages anew.
//   authorizationFailed: the install folder cannot be written (EACCES, EPERM, EROFS); nothing changed;
//   systemFailure: the executable is missing, or another step failed, with the system's words.
// Blocking.
class AppReplacement {
public:
    struct Target {
        QString executablePath;
        QString resourceFolderName = QStringLiteral("resources");
        // The release's name for the executable; it goes to executablePath, whatever that is called.
        QString executableEntry = QStringLiteral("korvel");
    };
    // Renames one path over another (files::rename); tests put a failing one in.
    using Rename = std::function<std::error_code(const QString& from, const QString& to)>;

    AppReplacement(Target target, Rename renameExecutable = {});

    std::expected<void, AppUpdateError> installUpdate(const ReleaseManifest& manifest, const QString& extractedFolder);

    // Removes what earlier installs staged beside the target and left there: entries named
    // ".<executable>.new-<suffix>" (a file) and ".<resource folder>.new-<suffix>" (a folder) that
    // the user owns. No other name, no link, nothing of another user. Returns the names removed.
    static QStringList removeStagedCopies(const Target& target);

private:
    Target m_target;
    Rename m_renameExecutable;
};

} // namespace korvel
