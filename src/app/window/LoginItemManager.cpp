/*
 * Registers the program as a login item on the first run and keeps an observable copy of whether
 * it is enabled. The constructor either makes that registration or, once it has taken, updates the
 * entry for the running program, then reads the real state. Later changes pass through setEnabled,
 * which publishes the wanted value before it asks the service.
 */
#include "app/window/LoginItemManager.h"

#include "core/Log.h"

#include <QSettings>

namespace korvel {

LoginItemManager::LoginItemManager(LoginItemService& service, QSettings& settings, Changes changes, QObject* parent)
    : QObject(parent)
    , m_service(service)
    , m_changes(changes)
{
    // Without changes allowed nothing is registered and nothing is marked done, so the first real
    // run still registers.
    if (canChange()) {
        const QString key = QLatin1StringView(configuredKey);
        if (!settings.value(key, false).toBool()) {
            if (auto registered = m_service.registerApp(); !registered)
                log::tagged("LoginItem", QStringLiteral("register failed: %1").arg(registered.error().description()));
            const LoginItemStatus status = m_service.status();
            // The resulting status decides, not the call's result. An entry awaiting approval
            // counts as taken; with another status the key stays unset and the next start
            // registers again.
            if (status == LoginItemStatus::enabled || status == LoginItemStatus::requiresApproval) {
                settings.setValue(key, true);
                settings.sync();
            }
        } else if (auto followed = m_service.followRunningProgram(); !followed) {
            log::tagged("LoginItem", QStringLiteral("update failed: %1").arg(followed.error().description()));
        }
    }
    // An entry that still requires approval shows as off.
    m_isEnabled = m_service.status() == LoginItemStatus::enabled;
}

void LoginItemManager::setEnabled(bool enabled)
{
    if (enabled == m_isEnabled || !canChange())
        return;
    publish(enabled);
    const auto result = enabled ? m_service.registerApp() : m_service.unregisterApp();
    // If registering fails and the service is not enabled, listeners see true and then false
    // again.
    if (!result)
        publish(m_service.status() == LoginItemStatus::enabled);
}

void LoginItemManager::publish(bool enabled)
{
    if (enabled == m_isEnabled)
        return;
    m_isEnabled = enabled;
    Q_EMIT isEnabledChanged();
}

} // namespace korvel
