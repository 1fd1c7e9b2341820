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

// The second half of a firmware update on a dual-mode device, after the files are prepared: the
// firmware operation of the storage coordinator opens, Cmd03 announces the update, the files go
// onto the pinned volume, the volume is flushed, Cmd0C loads the new firmware and the device is
// awaited with the new version. A failure between Cmd03 and Cmd0C calls the update off with Cmd0D
// (after removing update.bin from the pinned volume where it is still there); a stop for a HID
// drop, a wrong version and a device that does not come back end without it. The firmware
// operation closes exactly once on every way out. Runs on the GUI thread; the file work runs on the
// thread pool. Never fails: the outcome is the page's state.
class DualModeUpdateRun {
public:
    using Log = std::function<void(const QString&)>;

    static QCoro::Task<> run(QPointer<FirmwareDashboardModel> page, PreparedFirmwareUpdate update,
        std::shared_ptr<HIDDropMonitor> monitor, Log log);
};

} // namespace korvel
