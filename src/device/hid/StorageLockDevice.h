#pragma once

#include "device/hid/StorageCommandError.h"

#include <QCoro/QCoroTask>

#include <expected>

namespace korvel {

// The HID side of the dual-mode storage hand-over, as the storage coordinator sees it: ask the
// device for its storage volume (Cmd09) and give it back (Cmd0A). HIDDeviceManager implements it
// with its storage command and a 2 s time-out; tests implement it with a scripted fake. Both
// operations run and resume on the GUI thread.
class StorageLockDevice {
public:
    virtual ~StorageLockDevice() = default;

    virtual QCoro::Task<std::expected<void, StorageCommandError>> enterStorageMode() = 0;
    virtual QCoro::Task<std::expected<void, StorageCommandError>> leaveStorageMode() = 0;
};

} // namespace korvel
