#pragma once

#include "device/storage/RunLeftovers.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace korvel {

class DeviceWriteGate;

// Removes what interrupted writes left on the device volume: files whose name is a temporary
// sibling name (see TemporarySibling) directly in "photo", "video" or "Ani_bg", and the temporary
// name of the firmware file "update.bin" at the volume root; and what a firmware run that the
// device's going cut short left (RunLeftovers), when asked to. Nothing else is touched: no other
// name, no folder but an empty one a run made, no link, no other folder of the volume.
class LeftoverSweep {
public:
    // The folders Korvel writes media into.
    static const QStringList& mediaFolders();
    // The one file Korvel writes at the volume root under a temporary name.
    static inline const QString rootFile = QStringLiteral("update.bin");

    struct Outcome {
        // The names removed ("video/.clip.avi.1f2e.tmp").
        QStringList removed;
        // Another write of Korvel was under way (it may own one of those names), so the sweep
        // stood aside before it had looked at every folder: sweep again once that write has ended.
        bool cutShort = false;
    };

    // Sweeps the volume at root inside one write bracket of gate; blocking, any thread. Nothing is
    // removed while the gate is closed, nor while another write of Korvel is under way.
    static Outcome run(const QString& root, DeviceWriteGate& gate, const RunLeftovers::Files& runFiles = {});
    // run() on the thread pool; the gate must outlive it.
    static QCoro::Task<Outcome> runInBackground(QString root, DeviceWriteGate& gate, RunLeftovers::Files runFiles = {});

    // Removes the regular files at these paths below root (an unfinished one only when it does not
    // hold its whole length), then the folders that are left empty, deepest first; the folders are
    // walked without following a link, and a path that climbs out of root is passed over. Blocking;
    // returns what it removed. The caller holds the volume (a write bracket, or a run's pinned
    // volume).
    static QStringList removeRunFiles(const QString& root, const RunLeftovers::Files& runFiles);
};

} // namespace korvel
