/*
 * Stands in for the device links, the windows and the login item service, so tests can run without
 * a device or a desktop. Setters change the state before they signal, because a listener may read
 * the new value during the signal. Counters record each request, also one that fails or changes
 * nothing. Public fields can be written directly to prepare a state, but this sends no signal.
 */
#pragma once

#include "app/window/WindowHost.h"
#include "core/LoginItemService.h"
#include "device/hid/HIDLinkState.h"
#include "device/usb/VolumeLinkState.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace korvel::test {

// A HID link whose state the test sets.
class FakeHIDLink : public HIDLinkState {
    Q_OBJECT

public:
    PairingState pairingState() const override { return m_pairingState; }
    bool isConnected() const override { return m_isConnected; }
    std::optional<QString> firmwareVersion() const override { return m_firmwareVersion; }
    bool hasDevice() const override { return m_hasDevice; }

    // Signals real changes only, so setting failed twice is one failure to a listener.
    void setPairingState(PairingState s)
    {
        if (s == m_pairingState)
            return;
        m_pairingState = s;
        Q_EMIT pairingStateChanged();
    }
    void setConnected(bool c)
    {
        if (c == m_isConnected)
            return;
        m_isConnected = c;
        Q_EMIT isConnectedChanged();
    }
    // Unlike the two setters above, this one and setHasDevice() signal even when the value is the
    // same.
    void setFirmwareVersion(std::optional<QString> v)
    {
        m_firmwareVersion = std::move(v);
        Q_EMIT firmwareVersionChanged();
    }
    void setHasDevice(bool d)
    {
        m_hasDevice = d;
        Q_EMIT hasDeviceChanged();
    }

    // What HIDDeviceManager::startPairing does to the state.
    void startPairing() override
    {
        // Counted before the state is set, so a call during pairing shows up here although it
        // sends no signal.
        ++startPairingCalls;
        setPairingState(PairingState::pairing);
    }
    int startPairingCalls = 0;

private:
    PairingState m_pairingState = PairingState::idle;
    bool m_isConnected = false;
    std::optional<QString> m_firmwareVersion;
    bool m_hasDevice = false;
};

class FakeVolumeLink : public VolumeLinkState {
    Q_OBJECT

public:
    bool isConnected() const override { return m_isConnected; }
    void setConnected(bool c)
    {
        if (c == m_isConnected)
            return;
        m_isConnected = c;
        Q_EMIT isConnectedChanged();
    }

private:
    bool m_isConnected = false;
};

// Windows that only record what was done to them.
class FakeWindowHost : public WindowHost {
    Q_OBJECT

public:
    QList<WindowInfo> windows() const override
    {
        // A nameless hidden window comes first, whether or not the main one exists, so callers
        // have to look for "main" by name.
        QList<WindowInfo> list { { QString(), false } };
        if (mainExists)
            list.append({ QStringLiteral("main"), mainVisible });
        return list;
    }
    bool hasMainWindow() const override { return mainExists; }
    bool isMainWindowVisible() const override { return mainExists && mainVisible; }
    void bringMainWindowToFront() override
    {
        ++broughtToFront;
        // Without a main window this changes nothing, yet the request has been counted.
        setVisible(true);
    }
    void orderOutMainWindow() override
    {
        ++orderedOut;
        setVisible(false);
    }
    void openMainWindow() override
    {
        ++opened;
        // Must come first, as setVisible() ignores a window that does not exist. A test that
        // clears mainExists should clear mainVisible too, or opening finds it already visible and
        // sends no signal.
        mainExists = true;
        setVisible(true);
    }
    void activateApplication() override { ++activations; }

    // The user (or the dashboard) hides or shows the window.
    void setVisible(bool visible)
    {
        if (!mainExists || visible == mainVisible)
            return;
        mainVisible = visible;
        Q_EMIT mainWindowVisibleChanged(visible);
    }

    bool mainExists = true;
    bool mainVisible = true;
    int broughtToFront = 0;
    int orderedOut = 0;
    int opened = 0;
    int activations = 0;
};

// A login item whose answers the test sets, counting the requests made of it.
class FakeLoginItemService : public LoginItemService {
public:
    std::expected<void, LoginItemError> registerApp() override
    {
        ++registerCalls;
        // A failure leaves currentStatus as it was, so a test can set beforehand what the manager
        // finds after it.
        if (failRegister)
            return std::unexpected(LoginItemError::writeFailed());
        // Success need not mean enabled: a test can have the item wait for approval or not be
        // found.
        currentStatus = statusAfterRegister;
        return {};
    }
    std::expected<void, LoginItemError> unregisterApp() override
    {
        ++unregisterCalls;
        if (failUnregister)
            return std::unexpected(LoginItemError::removeFailed());
        currentStatus = LoginItemStatus::notRegistered;
        return {};
    }
    LoginItemStatus status() const override { return currentStatus; }
    std::expected<void, LoginItemError> followRunningProgram() override
    {
        ++followCalls;
        return {};
    }

    LoginItemStatus currentStatus = LoginItemStatus::notRegistered;
    LoginItemStatus statusAfterRegister = LoginItemStatus::enabled;
    bool failRegister = false;
    bool failUnregister = false;
    int registerCalls = 0;
    int unregisterCalls = 0;
    int followCalls = 0;
};

} // namespace korvel::test
