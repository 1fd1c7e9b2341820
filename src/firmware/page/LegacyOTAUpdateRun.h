#pragma once

#include "firmware/page/HIDDropMonitor.h"
#include "firmware/page/PreparedFirmwareUpdate.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace korvel {

class FirmwareDashboardModel;

// The second half of a firmware update on an older device, after the files are prepared: the
// device is told over HID to switch to OTA mode (Cmd03, no reply awaited), its volume is awaited
// for up to 20 s and pinned, update.bin and the language pack are copied onto it, the volume is
// flushed and Lang/.done written, the volume is ejected, and the device is awaited over HID for up
// to 180 s. The device leaves HID on purpose here, so the run's HID-drop monitor is released
// first. GUI thread; the file work runs on the thread pool. Never fails: the outcome is the page's
// state (updateSuccess or updateFailed).
class LegacyOTAUpdateRun {
public:
    using Log = std::function<void(const QString&)>;

    static QCoro::Task<> run(QPointer<FirmwareDashboardModel> page, PreparedFirmwareUpdate update,
        std::shared_ptr<HIDDropMonitor> monitor, Log log);
};

} // namespace korvel
