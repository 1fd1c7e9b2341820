#pragma once

#include "core/Clock.h"
#include "core/TrayHostWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <optional>

class QDBusServiceWatcher;

namespace korvel {

// A tray is there when a StatusNotifier host has registered with the session's
// org.kde.StatusNotifierWatcher, or, in an X11 session, when a window owns the XEmbed tray
// selection (_NET_SYSTEM_TRAY_S<screen>). The watcher's name and its StatusNotifierHostRegistered
// signal are followed on the bus; the X11 selection is looked at every two seconds while waiting.
//
// Qt decides once per process, on the first tray icon or availability question, whether to speak
// StatusNotifierItem or XEmbed, so Korvel asks nothing of QSystemTrayIcon before this says yes.
class LinuxTrayHostWatch final : public TrayHostWatch {
    Q_OBJECT
public:
    static inline const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
    static constexpr Nanos x11PollInterval = std::chrono::seconds(2);

    explicit LinuxTrayHostWatch(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~LinuxTrayHostWatch() override;

    void start() override;

    // Whether an X11 window owns the XEmbed tray selection; false outside X11.
    static bool x11TrayOwned();

private Q_SLOTS:
    void askWatcher();

private:
    static QDBusMessage hostQuestion();
    void pollX11();
    void found();

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_names = nullptr;
    bool m_started = false;
    bool m_found = false;
    std::optional<Clock::TimerId> m_poll;
};

} // namespace korvel
