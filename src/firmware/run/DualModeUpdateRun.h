#pragma once

#include "firmware/run/FirmwareUpdateRun.h"
#include "firmware/run/PreparedFirmwareUpdate.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace korvel {

// The second half of a firmware update on a dual-mode device, after the files are prepared: the
// firmware operation of the storage coordinator opens, Cmd03 announces the update, the files go
// onto the pinned volume, the volume is flushed, Cmd0C loads the new firmware and the device is
// awaited with the new version. A failure between Cmd03 and Cmd0C calls the update off with Cmd0D
// (after removing update.bin from the pinned volume where it is still there); a stop for a HID
// drop, a wrong version and a device that does not come back end without it. The firmware
// operation closes exactly once on every way out. Runs on the GUI thread; the file work runs on the
// thread pool. The outcome is the run's value.
class DualModeUpdateRun {
public:
    using Log = std::function<void(const QString&)>;

    // run: the update this half belongs to; its progress, HID-drop watch and services.
    static QCoro::Task<FirmwareUpdateRun::Outcome> run(
        QPointer<FirmwareUpdateRun> run, PreparedFirmwareUpdate update, Log log);
};

} // namespace korvel
