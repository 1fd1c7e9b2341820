#pragma once

#include <QObject>

namespace korvel {

// The application-wide notifications of the server clients. They may be posted from any thread;
// each is delivered on a later turn of the GUI thread's event loop, where this object lives, so a
// receiver connected in the usual way runs on the GUI thread.
class AppNotifications : public QObject {
    Q_OBJECT

public:
    // The one instance, created on first use and owned by the application object.
    static AppNotifications& instance();

    // "AppUpgradeRequired": the server answered 426, the running version is no longer served.
    static void postAppUpgradeRequired();
    // "ServerEnvironmentDidChange": the production/staging setting was written.
    static void postServerEnvironmentDidChange();

Q_SIGNALS:
    void appUpgradeRequired();
    void serverEnvironmentDidChange();

private:
    AppNotifications() = default;
};

} // namespace korvel
