#pragma once

#include "app/window/LoginItemService.h"

#include <QObject>

class QSettings;

namespace korvel {

// Whether Korvel starts at login, as the menu's "Launch at Login" toggle shows and changes it. On
// the first run it registers the program once; after that the user's choice stands.
class LoginItemManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY isEnabledChanged)

public:
    // Set once the first-run registration has taken; never reset.
    static constexpr const char* configuredKey = "launchAtLoginConfigured";

    // Runs the first-run registration when it has not taken yet. Neither argument is owned; both
    // must outlive the manager.
    LoginItemManager(LoginItemService& service, QSettings& settings, QObject* parent = nullptr);

    bool isEnabled() const { return m_isEnabled; }
    // The toggle: registers or unregisters; when that fails the value falls back to the system's
    // real state, without a message.
    void setEnabled(bool enabled);

Q_SIGNALS:
    void isEnabledChanged();

private:
    void publish(bool enabled);

    LoginItemService& m_service;
    bool m_isEnabled = false;
};

} // namespace korvel
