#pragma once

#include <QString>

namespace korvel {

// The sidebar's storage gauge: whether it shows, how much of its bar is filled and its caption.
struct StorageGauge {
    // Shown once the volume is present and its capacity has been read.
    static bool isShown(bool volumeConnected, qint64 total) { return volumeConnected && total > 0; }
    // The used share of the capacity, within 0 and 1; 0 without a capacity.
    static double fillFraction(qint64 available, qint64 total);
    // "<available> available of <total>" through the shared byte-count formatter.
    static QString caption(qint64 available, qint64 total);
};

} // namespace korvel
