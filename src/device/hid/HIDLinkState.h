#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace korvel {

// What the window follows of the HID link: whether a device is there, the pairing with it and the
// firmware version it reported. HIDDeviceManager is the link; the window's tests stand in for it
// with a link whose state they set.
class HIDLinkState : public QObject {
    Q_OBJECT
    Q_PROPERTY(PairingState pairingState READ pairingState NOTIFY pairingStateChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(QVariant firmwareVersion READ firmwareVersionValue NOTIFY firmwareVersionChanged)
    Q_PROPERTY(bool hasDevice READ hasDevice NOTIFY hasDeviceChanged)

public:
    enum class PairingState { idle, pairing, paired, failed };
    Q_ENUM(PairingState)

    using QObject::QObject;

    virtual PairingState pairingState() const = 0;
    virtual bool isConnected() const = 0;
    virtual std::optional<QString> firmwareVersion() const = 0;
    // A device is being served (matched and not removed); the root view offers the pairing retry
    // only then.
    virtual bool hasDevice() const = 0;
    // Starts (or restarts) pairing with the current device.
    Q_INVOKABLE virtual void startPairing() = 0;

    // For QML: undefined while there is no version.
    QVariant firmwareVersionValue() const
    {
        const auto version = firmwareVersion();
        return version ? QVariant(*version) : QVariant();
    }

Q_SIGNALS:
    void pairingStateChanged();
    void isConnectedChanged();
    void firmwareVersionChanged();
    void hasDeviceChanged();
};

} // namespace korvel
