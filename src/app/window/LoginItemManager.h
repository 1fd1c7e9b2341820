#pragma once

#include "core/LoginItemService.h"

#include <QObject>

class QSettings;

namespace korvel {

// Whether Korvel starts at login, as the menu's "Launch at Login" toggle shows and changes it. On
// the first run it registers the program once; after that the user's choice stands. While it is
// on, every start points it at the program that runs, so that a moved or deleted copy is never
// what the next login tries to start.
class LoginItemManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY isEnabledChanged)
    Q_PROPERTY(bool canChange READ canChange CONSTANT)

public:
    // Set once the first-run registration has taken; never reset.
    static constexpr const char* configuredKey = "launchAtLoginConfigured";

    // refused: the manager only shows the real state and writes nothing (a run on the simulated
    // device is a demo, and does not change what the user's login starts).
    enum class Changes { allowed, refused };

    // Runs the first-run registration when it has not taken yet. Neither argument is owned; both
    // must outlive the manager.
    LoginItemManager(
        LoginItemService& service, QSettings& settings, Changes changes = Changes::allowed, QObject* parent = nullptr);

    bool isEnabled() const { return m_isEnabled; }
    bool canChange() const { return m_changes == Changes::allowed; }
    // The toggle: registers or unregisters; when that fails the value falls back to the system's
    // real state, without a message.
    void setEnabled(bool enabled);

Q_SIGNALS:
    void isEnabledChanged();

private:
    void publish(bool enabled);

    LoginItemService& m_service;
    Changes m_changes;
    bool m_isEnabled = false;
};

} // namespace korvel
