/*
 * Declares a thin adapter that answers from a borrowed HIDDeviceManager and keeps no copy of its
 * values.
 */
#pragma once

#include "device/storage/StorageDeviceLinks.h"

namespace korvel {

class HIDDeviceManager;

// HIDDeviceManager as the storage coordinator reads it.
class HIDDeviceStorageLink final : public StorageHIDLink {
    Q_OBJECT
public:
    explicit HIDDeviceStorageLink(HIDDeviceManager& hid, QObject* parent = nullptr);

    bool isConnected() const override;
    QString firmwareVersion() const override;
    qint64 dualModeSession() const override;
    StorageLockDevice* storageLock() override;
    QString serialNumber() const override;

private:
    // Not owned: the manager must outlive every call made through this link.
    HIDDeviceManager& m_hid;
};

} // namespace korvel
