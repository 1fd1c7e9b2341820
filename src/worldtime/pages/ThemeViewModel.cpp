/*
 * Tracks the theme the device has and the one the user has picked, and writes the pick to the
 * device. Changes of device, connection or page visibility go through restartPolling(), which
 * keeps at most one timer pending; a new device theme comes back as homeTypeChanged. saveTheme()
 * starts the coroutine runSave(), which waits for the device, presents a failure and hands the
 * outcome back to the page. m_selection and m_lastTheme together decide whether the selection
 * follows the device.
 */
#include "worldtime/pages/ThemeViewModel.h"

#include "core/Log.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/protocol/DeviceTheme.h"
#include "device/protocol/HIDCmd.h"
#include "pagekit/SidebarItem.h"
#include "ui/AppErrorPresenter.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>

#include <algorithm>

namespace korvel {

QString ThemeViewModel::title()
{
    return sidebarPageTitle(SidebarItem::theme);
}

namespace {

int themeOf(std::optional<int> homeType)
{
    // A missing or unknown device value becomes 0, the number for no theme.
    return homeType && deviceTheme::fromRaw(*homeType) ? *homeType : 0;
}

QString caseName(int theme)
{
    switch (theme) {
    case 1:
        return QStringLiteral("light");
    case 2:
        return QStringLiteral("dark");
    default:
        return QStringLiteral("retro");
    }
}

// The switch runs to its end even when the page goes away meanwhile; only the page's own state
// is left alone then.
QCoro::Task<> runSave(
    QPointer<HIDDeviceManager> hid, int theme, QPointer<ThemeViewModel> page, std::function<void(bool)> finished)
{
    if (!hid)
        co_return;
    const HIDDeviceManager::HomeTypeResult result = co_await hid->switchHomeType(theme);
    if (!result) {
        log::tagged(
            "Theme", QStringLiteral("switch to %1 failed: %2").arg(caseName(theme), result.error().description()));
        AppErrorPresenter::shared().present(QCoreApplication::translate(
            "ThemeViewModel", "Couldn't change the theme. Please check the device connection and try again."));
    }
    // The callback uses the page without a check of its own, so this test after the wait keeps it
    // from touching a destroyed page.
    if (page)
        finished(result.has_value());
}

} // namespace

ThemeViewModel::ThemeViewModel(QObject* parent)
    : QObject(parent)
{
}

ThemeViewModel::~ThemeViewModel()
{
    // The pending callback holds a bare `this`, so it must not outlive the object.
    Clock::instance().cancel(m_pollTimer);
}

void ThemeViewModel::setHidManager(HIDDeviceManager* hid)
{
    if (m_hid == hid)
        return;
    for (const auto& c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_hid = hid;
    if (hid) {
        m_connections.append(connect(hid, &HIDDeviceManager::isConnectedChanged, this, [this] {
            Q_EMIT isConnectedChanged();
            restartPolling();
        }));
        m_connections.append(
            connect(hid, &HIDDeviceManager::homeTypeChanged, this, &ThemeViewModel::homeTypeDidChange));
    }
    m_lastTheme = currentTheme();
    Q_EMIT hidManagerChanged();
    Q_EMIT isConnectedChanged();
    Q_EMIT stateChanged();
    restartPolling();
}

bool ThemeViewModel::isConnected() const
{
    return m_hid && m_hid->isConnected();
}

int ThemeViewModel::currentTheme() const
{
    return m_hid ? themeOf(m_hid->homeType()) : 0;
}

bool ThemeViewModel::canSave() const
{
    return m_selection != 0 && m_selection != currentTheme();
}

QStringList ThemeViewModel::themeKeys() const
{
    return { caseName(1), caseName(2), caseName(3) };
}

QStringList ThemeViewModel::themeNames() const
{
    return { tr("Light"), tr("Dark"), tr("Retro") };
}

void ThemeViewModel::appear()
{
    m_isShown = true;
    m_lastTheme = currentTheme();
    setSelection(m_lastTheme);
    restartPolling();
}

void ThemeViewModel::disappear()
{
    m_isShown = false;
    restartPolling();
}

void ThemeViewModel::restartPolling()
{
    Clock::instance().cancel(m_pollTimer);
    m_pollTimer = 0;
    if (m_isShown && isConnected())
        poll();
}

void ThemeViewModel::poll()
{
    m_pollTimer = 0;
    if (!isConnected())
        return;
    // The HID link asks for the theme itself right after pairing.
    if (!m_hid->isPostPairingRunning())
        m_hid->sendRaw(std::span<const std::uint8_t>(HIDCmd::Cmd07), QString(HIDCmd::label::homeTypeQuery));
    // Each round arms the next one. A lost connection ends the chain at the check above, and
    // restartPolling() starts it again.
    m_pollTimer = Clock::instance().callAfter(pollInterval, [this] { poll(); });
}

void ThemeViewModel::homeTypeDidChange()
{
    const int previous = m_lastTheme;
    m_lastTheme = currentTheme();
    // The selection follows the device only if it still equals the device's previous theme. If the
    // device goes from 1 to 2, a selection of 1 becomes 2, but a pick of 3 stays.
    if (m_selection == previous)
        setSelection(m_lastTheme);
    Q_EMIT stateChanged();
}

void ThemeViewModel::setSelection(int theme)
{
    if (m_selection == theme)
        return;
    m_selection = theme;
    Q_EMIT stateChanged();
}

void ThemeViewModel::select(int theme)
{
    if (m_isSaving || !deviceTheme::fromRaw(theme))
        return;
    setSelection(theme);
}

int ThemeViewModel::selectNext(int theme, int step)
{
    // Clamping stops at the ends of the list: theme 3 with step +1 gives 4, clamped back to 3, and
    // theme 1 with step -1 stays 1.
    const int next = std::clamp(theme + step, 1, int(themeKeys().size()));
    if (m_isSaving || !deviceTheme::fromRaw(theme) || !deviceTheme::fromRaw(next))
        return theme;
    setSelection(next);
    return next;
}

void ThemeViewModel::cancel()
{
    if (m_isSaving)
        return;
    // With no device, or a theme it does not know, this sets the selection to 0.
    setSelection(currentTheme());
}

void ThemeViewModel::saveTheme()
{
    if (m_selection == 0 || !canSave() || m_isSaving)
        return;
    // The flag goes up before runSave() because a QCoro task starts running at once, and its
    // callback lowers the flag again.
    m_isSaving = true;
    Q_EMIT stateChanged();
    runSave(m_hid, m_selection, this, [page = QPointer(this)](bool succeeded) {
        if (succeeded)
            page->m_showSavedDialog = true;
        page->m_isSaving = false;
        Q_EMIT page->stateChanged();
    });
}

void ThemeViewModel::confirmNotice()
{
    if (!m_showSavedDialog)
        return;
    m_showSavedDialog = false;
    Q_EMIT stateChanged();
}

} // namespace korvel
