/*
 * Declares the adapter that lets the volume interface be served by the real USB tracker.
 */
#pragma once

#include "device/storage/StorageDeviceLinks.h"

namespace korvel {

class USBDeviceManager;

// USBDeviceManager as the storage coordinator reads it.
class USBDeviceStorageLink final : public StorageVolumeLink {
    Q_OBJECT
public:
    explicit USBDeviceStorageLink(USBDeviceManager& usb, QObject* parent = nullptr);

    bool isDualMode() const override;
    QString mountPoint() const override;
    void setStorageWriteAllowed(bool allowed) override;
    void setWriteGate(WriteGate* gate) override;

private:
    // Not owned: the overrides call through it, so the manager must outlive them.
    USBDeviceManager& m_usb;
};

} // namespace korvel
