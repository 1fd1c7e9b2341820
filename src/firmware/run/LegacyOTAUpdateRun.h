#pragma once

#include "firmware/run/FirmwareUpdateRun.h"
#include "firmware/run/PreparedFirmwareUpdate.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace korvel {

// The second half of a firmware update on an older device, after the files are prepared: the
// device is told over HID to switch to OTA mode (Cmd03, no reply awaited), its volume is awaited
// for up to 20 s and pinned, update.bin and the language pack are copied onto it, the volume is
// flushed and Lang/.done written, the volume is ejected, and the device is awaited over HID for up
// to 180 s. A device that comes back on the firmware it had waits for a tap on its screen before it
// flashes the update: the run asks for the tap (up to 180 s) and waits for the device to come back
// from the flash (up to 180 s more). The device leaves HID on purpose here, so the run's HID-drop
// monitor is released first. GUI thread; the file work runs on the thread pool. The outcome is the
// run's value.
class LegacyOTAUpdateRun {
public:
    using Log = std::function<void(const QString&)>;

    // run: the update this half belongs to; its progress, HID-drop watch and services.
    static QCoro::Task<FirmwareUpdateRun::Outcome> run(
        QPointer<FirmwareUpdateRun> run, PreparedFirmwareUpdate update, Log log);
};

} // namespace korvel
