#pragma once

#include "core/LoginItemService.h"

#include <QString>

namespace korvel {

// The login item of a freedesktop session: the autostart entry korvel.desktop in the user's
// autostart folder ($XDG_CONFIG_HOME/autostart), starting the program with --launched-at-login.
// An entry that the session has been told to skip (Hidden=true, or turned off in the desktop's
// startup settings) counts as not registered.
class XDGAutostartLoginItem final : public LoginItemService {
public:
    // executable: the absolute path of the program to start. The folder is looked up at every call
    // unless given.
    explicit XDGAutostartLoginItem(QString executable, QString autostartFolder = {});

    std::expected<void, LoginItemError> registerApp() override;
    std::expected<void, LoginItemError> unregisterApp() override;
    LoginItemStatus status() const override;
    // Rewrites only the Exec= line of an entry that is on, and only when it starts another path;
    // the rest of the entry stays as the user or the desktop left it.
    std::expected<void, LoginItemError> followRunningProgram() override;

    QString entryPath() const;

    static constexpr const char* entryName = "korvel.desktop";
    static constexpr const char* loginArgument = "--launched-at-login";

    // The entry's text for an executable; empty when the path cannot be written into an entry.
    static QString entryText(const QString& executable);
    // The Exec= value: the path quoted as the desktop-entry format wants, then the login argument.
    static QString execValue(const QString& executable);

private:
    QString m_executable;
    QString m_folder;
};

} // namespace korvel
