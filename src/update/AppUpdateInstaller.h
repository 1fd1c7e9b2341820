#pragma once

#include "update/AppReplacement.h"
#include "update/ReleasePackage.h"
#include "update/UpdateInstaller.h"

#include <functional>

namespace korvel {

class PrivateWorkFolder;

// The installation of a downloaded release: unpacks and checks it in the private work folder,
// puts it in place of the installed application, removes the temporary files and starts the new
// copy. The checks and the file work run on the thread pool.
class AppUpdateInstaller final : public UpdateInstaller {
public:
    // Starts the installed copy at `executable` so that it waits for this process to end, and asks
    // this process to quit; false when it could not be started (this copy keeps running).
    using Relauncher = std::function<bool(const QString& executable)>;

    struct Settings {
        ReleaseRules rules;
        // The installed executable, recorded before anything is replaced: afterwards the kernel
        // names the running process's file as deleted.
        QString executablePath;
        AppReplacement::Rename renameExecutable; // tests only
    };

    AppUpdateInstaller(Settings settings, PrivateWorkFolder& workFolder, Relauncher relaunch);

    QCoro::Task<std::expected<void, AppUpdateError>> install(QString archivePath) override;

    // The extraction folder's name inside the private work folder.
    static constexpr const char* extractionFolderName = "qrt4410_app_update_extracted";
    // The failure text when the new copy does not start.
    static QString relaunchFailedText();

private:
    Settings m_settings;
    PrivateWorkFolder& m_workFolder;
    Relauncher m_relaunch;
};

} // namespace korvel
