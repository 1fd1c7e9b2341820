#pragma once

#include <QObject>
#include <QString>

namespace korvel {

class StorageLockDevice;
class WriteGate;

// What the storage coordinator reads of the HID link: its observable state and its storage
// commands. An adapter over HIDDeviceManager in the application, a fake in tests. Notifications
// come on the GUI thread.
class StorageHIDLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isConnected() const = 0;
    // Empty while unknown.
    virtual QString firmwareVersion() const = 0;
    virtual qint64 dualModeSession() const = 0;
    virtual StorageLockDevice* storageLock() = 0;
    // The connected device's serial number; empty while unknown.
    virtual QString serialNumber() const { return {}; }

Q_SIGNALS:
    void isConnectedChanged();
    // The link is going away (the transport saw the device leave): sent at once, before the link
    // has worked through its disconnect.
    void removalNoticed();
    void firmwareVersionChanged();
    void dualModeSessionChanged();
};

// What the storage coordinator reads of the USB volume tracker.
class StorageVolumeLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isDualMode() const = 0;
    // Empty while no volume is mounted.
    virtual QString mountPoint() const = 0;
    // Whether the computer may write to the volume now (the tracker's own marker file waits for it).
    virtual void setStorageWriteAllowed(bool) { }
    // The gate the tracker's own writes pass; given once, when the coordinator attaches.
    virtual void setWriteGate(WriteGate*) { }

Q_SIGNALS:
    void isDualModeChanged();
    void mountPointChanged();
};

} // namespace korvel
