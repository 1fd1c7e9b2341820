#pragma once

#include "core/Clock.h"
#include "device/hid/HIDLinkState.h"
#include "device/usb/VolumeLinkState.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace korvel {

class WindowHost;

// What the main window does around its content: at start it wires the storage coordinator to the
// device links and hides the window when Korvel was started at login without a device; it brings
// the window forward when a device link comes up, pairing fails or a second copy asks for it; and
// it follows the window's visibility with the activation policy, the coordinator's window flag and
// the update checks, repeated every four hours while the window stays visible.
class MainWindowContent : public QObject {
    Q_OBJECT

public:
    // A desktop without a dock has no use for the policy: the decision is only logged.
    enum class ActivationPolicy { regular, accessory };

    struct Hooks {
        // StorageAccessCoordinator::attach with the two device links.
        std::function<void()> attachStorage;
        // StorageAccessCoordinator::setWindowVisible.
        std::function<void(bool visible)> setWindowVisible;
        // launchUpdateChecks with the two update managers and the device's firmware version.
        std::function<void(const std::optional<QString>& firmwareVersion)> launchUpdateChecks;
    };

    static constexpr std::chrono::seconds updateHeartbeatPeriod { 14400 };

    // hid and usb are the HID link and the volume tracker. None of the arguments is owned.
    MainWindowContent(WindowHost& host, HIDLinkState* hid, VolumeLinkState* usb, bool launchedAtLogin, Hooks hooks,
        QObject* parent = nullptr);
    ~MainWindowContent() override;

    // The start task, run once when the window content is first shown.
    void start();

    // Brings the main window forward; reason is only logged.
    Q_SLOT void showMainWindow(const QString& reason);

    ActivationPolicy activationPolicy() const { return m_policy; }
    bool hasUpdateHeartbeat() const { return m_heartbeat != 0; }
    bool isObservingVisibility() const { return m_observingVisibility; }

private:
    void installMainWindowObserver();
    void mainWindowVisibilityChanged(bool visible);
    void updateActivationPolicy(bool windowVisible);
    void scheduleHeartbeat();
    void stopHeartbeat();
    std::optional<QString> firmwareVersion() const;

    WindowHost& m_host;
    QPointer<HIDLinkState> m_hid;
    QPointer<VolumeLinkState> m_usb;
    bool m_launchedAtLogin = false;
    Hooks m_hooks;
    bool m_started = false;
    bool m_observingVisibility = false;
    ActivationPolicy m_policy = ActivationPolicy::regular;
    Clock& m_clock;
    Clock::TimerId m_heartbeat = 0;
};

} // namespace korvel
